"""Terminal output in Homebrew's shapes: streams, colours, headings, columns and sizes."""

import errno
import os
import re

ESC = "\x1b"
CHECK = "\u2714"  # search and info marks
CROSS = "\u2718"
QUEUE_CHECK = "\u2714\ufe0e"  # the download queue's mark carries a text-style selector

_ANSI = re.compile(r"\x1b\[\d+(;\d+)*m")

_COLORS = {"red": 31, "green": 32, "yellow": 33, "blue": 34, "default": 39, "reset": 0, "bold": 1,
           "underline": 4, "no_underline": 24}


def strip_ansi(text):
    return _ANSI.sub("", text)


def env_set(env, name):
    return bool(env.get(name, ""))


class Output:
    """Writes to the real descriptors unbuffered, so stdout and stderr interleave as written.

    Capturing (for `brew bundle`, which hides the output of what it runs, and for scenarios that
    cut the default output short) collects text instead of writing it.
    """

    def __init__(self, env):
        self.env = env
        self.tty = {fd: os.isatty(fd) for fd in (0, 1, 2)}
        self._captures = []
        self._broken = set()

    # -- streams -------------------------------------------------------------------------------

    def write(self, text, fd=1):
        if not text:
            return
        if self._captures and fd in self._captures[-1]["fds"]:
            self._captures[-1]["chunks"].append((fd, text))
            return
        self.write_raw(text.encode("utf-8", "surrogateescape"), fd)

    def write_raw(self, data, fd=1):
        if fd in self._broken:
            return
        view = memoryview(data)
        while view:
            try:
                written = os.write(fd, view)
            except InterruptedError:
                continue
            except OSError as error:
                if error.errno in (errno.EPIPE, errno.EBADF, errno.EIO):
                    self._broken.add(fd)
                    return
                raise
            view = view[written:]

    def begin_capture(self, fds=(1, 2)):
        self._captures.append({"fds": set(fds), "chunks": []})

    def end_capture(self):
        """Stops the innermost capture and returns its (fd, text) chunks."""
        return self._captures.pop()["chunks"]

    def puts(self, text="", fd=1):
        """Ruby's puts: one line feed unless the text already ends with one."""
        text = str(text)
        self.write(text if text.endswith("\n") else text + "\n", fd)

    # -- terminal facts ------------------------------------------------------------------------

    def is_tty(self, fd=1):
        return self.tty.get(fd, False)

    def cursor_capable(self):
        """The download queue redraws in place only on a real terminal that is not TERM=dumb."""
        return self.is_tty(1) and self.env.get("TERM") != "dumb"

    def colour(self, fd=1):
        if env_set(self.env, "HOMEBREW_NO_COLOR"):
            return False
        no_color = self.env.get("NO_COLOR", "")
        if no_color and no_color != "0":
            return False
        if env_set(self.env, "HOMEBREW_COLOR"):
            return True
        return self.is_tty(fd)

    def emoji(self):
        return not env_set(self.env, "HOMEBREW_NO_EMOJI")

    def hints(self):
        return not env_set(self.env, "HOMEBREW_NO_ENV_HINTS")

    def size(self):
        """(rows, columns) of the terminal, or Homebrew's fallback of 40 x 80."""
        if self.is_tty(1):
            try:
                size = os.get_terminal_size(1)
                if size.columns > 0 and size.lines > 0:
                    return size.lines, size.columns
            except OSError:
                pass
        columns = self.env.get("COLUMNS", "")
        lines = self.env.get("LINES", "")
        return (int(lines) if lines.isdigit() and int(lines) > 0 else 40,
                int(columns) if columns.isdigit() and int(columns) > 0 else 80)

    def width(self):
        return self.size()[1]

    def height(self):
        return self.size()[0]

    # -- Homebrew's formatting helpers ---------------------------------------------------------

    def sgr(self, name, fd=1):
        return f"{ESC}[{_COLORS[name]}m" if self.colour(fd) else ""

    def identifier(self, text, fd=1):
        return f"{self.sgr('green', fd)}{text}{self.sgr('default', fd)}"

    def bold(self, text, fd=1):
        return f"{self.sgr('bold', fd)}{text}{self.sgr('reset', fd)}"

    def success(self, text, fd=1):
        return f"{self.sgr('green', fd)}{text}{self.sgr('reset', fd)}"

    def failure(self, text, fd=1):
        return f"{self.sgr('red', fd)}{text}{self.sgr('reset', fd)}"

    def headline(self, title, colour, fd=1):
        if self.is_tty(1) and not env_set(self.env, "HOMEBREW_VERBOSE"):
            title = title[: max(self.width() - 4, 0)]
        return f"{self.sgr(colour, fd)}==>{self.sgr('reset', fd)} {self.bold(title, fd)}"

    def ohai(self, title, *body, fd=1):
        self.puts(self.headline(title, "blue", fd), fd)
        for text in body:
            self.puts(text, fd)

    def oh1(self, title, fd=1):
        self.puts(self.headline(title, "green", fd), fd)

    def opoo(self, message):
        self.puts(f"{self.sgr('yellow', 2)}Warning{self.sgr('reset', 2)}: {message}", 2)

    def onoe(self, message):
        self.puts(f"{self.sgr('red', 2)}Error{self.sgr('reset', 2)}: {message}", 2)

    def pretty_installed(self, name):
        if not self.is_tty(1):
            return name
        if not self.emoji():
            return self.success(f"{self.sgr('bold')}{name} (installed){self.sgr('reset')}")
        return f"{self.sgr('bold')}{name} {self.success(CHECK)}{self.sgr('reset')}"

    def pretty_uninstalled(self, name):
        if not self.is_tty(1):
            return name
        if not self.emoji():
            return self.failure(f"{self.sgr('bold')}{name} (uninstalled){self.sgr('reset')}")
        return f"{self.sgr('bold')}{name} {self.failure(CROSS)}{self.sgr('reset')}"

    def columns(self, items, gap=2):
        """Formatter.columns: column-major layout fitted to the terminal, one per line off a tty."""
        items = [str(item) for item in items]
        if not items or not self.is_tty(1):
            return "\n".join(items) + "\n"
        width = self.width()
        lengths = [len(strip_ansi(item)) for item in items]
        cols = (width + gap) // (max(lengths) + gap)
        if cols < 2:
            return "\n".join(items) + "\n"
        rows = (len(items) + cols - 1) // cols
        cols = (len(items) + rows - 1) // rows
        col_width = (width + gap) // cols - gap
        lines = []
        for row in range(rows):
            indices = list(range(row, len(items), rows))
            cells = [items[i] + " " * (col_width - lengths[i]) for i in indices[:-1]]
            cells.append(items[indices[-1]])
            lines.append((" " * gap).join(cells))
        return "\n".join(lines) + "\n"


def disk_usage_readable(size):
    """Formatter.disk_usage_readable: decimal units, no trailing .0 (4.5MB, 92KB, 512B)."""
    value = float(size)
    unit = "B"
    for next_unit in ("KB", "MB", "GB"):
        if abs(value) < 1000:
            break
        value /= 1000.0
        unit = next_unit
    if int(value * 10) % 10 == 0:
        return f"{int(value)}{unit}"
    return f"{value:.1f}{unit}"


def size_unit(size):
    """Formatter.disk_usage_readable_size_unit with one decimal of precision."""
    value = float(size)
    unit = "B"
    for next_unit in ("KB", "MB", "GB"):
        if round(abs(value), 1) < 1000:
            break
        value /= 1000.0
        unit = next_unit
    return value, unit


def number_readable(number):
    return f"{int(number):,}"


_PLURALS = {"formula": "formulae", "dependency": "dependencies", "package": "packages",
            "cask": "casks", "keg": "kegs", "file": "files", "tap": "taps", "try": "tries"}


def pluralize(word, count, include_count=False):
    text = word if count == 1 else _PLURALS.get(word, word + "s")
    return f"{count} {text}" if include_count else text


def to_sentence(items):
    """Array#to_sentence as Homebrew extends it: no Oxford comma."""
    items = list(items)
    if not items:
        return ""
    if len(items) == 1:
        return items[0]
    return ", ".join(items[:-1]) + " and " + items[-1]
