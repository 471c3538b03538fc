"""Homebrew's only question: "==> Do you want to proceed with the <action>? [y/n]"."""

import os
import termios

from .errors import Abort

ABORT_KEYS = ("n", "\x1b", "\x03", "\x04")  # n, Escape, Ctrl-C, Ctrl-D


def can_ask(out):
    """Homebrew asks only when both standard input and standard output are terminals."""
    return out.is_tty(0) and out.is_tty(1)


def read_key():
    """One character (all bytes of a UTF-8 sequence) from standard input; None at end of file."""
    first = os.read(0, 1)
    if not first:
        return None
    lead = first[0]
    extra = 3 if lead >= 0xF0 else 2 if lead >= 0xE0 else 1 if lead >= 0xC0 else 0
    data = first
    while extra and len(data) < 1 + extra:
        more = os.read(0, 1)
        if not more:
            break
        data += more
    return data.decode("utf-8", "replace")


def confirm(out, action):
    """Asks and reads single keys until y (returns) or an abort key (exits 1)."""
    if not can_ask(out):
        return
    saved = termios.tcgetattr(0)
    single_key = termios.tcgetattr(0)
    # One key at a time, unechoed, Ctrl-C as a key; output processing stays on. Switching with
    # TCSANOW keeps a key that was typed before the switch instead of flushing it.
    single_key[0] &= ~(termios.ICRNL | termios.IXON)
    single_key[3] &= ~(termios.ICANON | termios.ECHO | termios.ISIG | termios.IEXTEN)
    single_key[6][termios.VMIN] = 1
    single_key[6][termios.VTIME] = 0
    termios.tcsetattr(0, termios.TCSANOW, single_key)
    try:
        out.ohai(f"Do you want to proceed with the {action}? [y/n]")
        while True:
            key = read_key()
            if key is None:
                raise Abort()
            key = key.rstrip("\r\n").strip().lower()
            if key == "y":
                out.ohai("Proceeding...")
                return
            if key in ABORT_KEYS:
                raise Abort()
            out.puts("Invalid input. Please press 'y' to proceed, or 'n' to abort.")
    finally:
        termios.tcsetattr(0, termios.TCSANOW, saved)
