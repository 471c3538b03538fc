"""Homebrew's two download displays, replayed over time.

The default concurrent queue redraws one line per download in place (cursor movement inside a
synchronized update); with HOMEBREW_DOWNLOAD_CONCURRENCY=1 each download gets a "==> Downloading"
header and curl's own "#" bar, redrawn with carriage returns on stderr.
"""

import os
import time

from .catalogue import sha256
from .terminal import ESC, QUEUE_CHECK, CROSS, size_unit

SPINNER = "⠋⠙⠚⠞⠖⠦⠴⠲⠳⠓"
PHASE_WIDTH = 11


class Download:
    """One download: what the queue line calls it, how big it is, and how it ends."""

    def __init__(self, kind, name, version, size, url="", redirect=None, cached="",
                 start=None, end=None, fail=None, fail_at=0.5, tail=None):
        self.kind = kind
        self.name = name
        self.version = version
        self.size = max(int(size), 1)
        self.url = url
        self.redirect = redirect
        self.cached = cached
        self.start = start  # fractions of the display's duration; None = scheduled automatically
        self.end = end
        self.fail = fail  # the error message reported when this download fails
        self.fail_at = fail_at
        self.tail = tail  # text glued to curl's last bar frame (classic display)

    @property
    def label(self):
        return f"{self.kind} {self.name} ({self.version})"


def concurrency(env):
    value = env.get("HOMEBREW_DOWNLOAD_CONCURRENCY", "auto")
    if value.isdigit() and int(value) > 0:
        return int(value)
    return max((os.cpu_count() or 1) * 2, 2)


def schedule(downloads):
    """Gives every download a (start, end) window within [0, 1] of the display's duration."""
    largest = max(d.size for d in downloads)
    windows = []
    for index, download in enumerate(downloads):
        start = download.start if download.start is not None else min(index * 0.08, 0.5)
        share = max(0.25, download.size / largest)
        end = download.end if download.end is not None else start + (1.0 - start) * share
        windows.append((start, max(end, start + 0.01)))
    return windows


def formatted_size(size):
    value, unit = size_unit(size)
    return f"{value:5.1f}{unit:>2}"


# The share of a download's window spent fetching; Homebrew 6.0.18 then shows the row as
# "Verifying" (formula sources) or "Extracting" (casks) until it is done.
FETCH_SHARE = 0.85


def finished_phase(download):
    """The phase of a successful row: sources are verified, bottles and casks downloaded."""
    return "Verified" if download.kind == "Formula" else "Downloaded"


def after_fetch_phase(download):
    return {"Formula": "Verifying", "Cask": "Extracting"}.get(download.kind)


def queue_line(download, fetched, width, label_width, finished):
    """download_queue.rb's message_with_progress."""
    message = download.label
    available = width - 3
    if fetched is None:
        return message[:available]
    fetched_text = formatted_size(fetched)
    total_text = fetched_text if finished and not download.fail else formatted_size(download.size)
    phase = "Downloading"
    if finished and not download.fail:
        phase = finished_phase(download)
    elif fetched >= download.size and after_fetch_phase(download):
        phase = after_fetch_phase(download)
        if phase == "Extracting":
            total_text = "-" * 7  # Homebrew no longer knows the size while it extracts
    progress = f" {phase:<{PHASE_WIDTH}} {fetched_text}/{total_text}"
    if phase == "Downloading":
        bar_length = max(4, available - len(progress) - label_width - 1)
        used = round(min(max(fetched / download.size, 0.0), 1.0) * bar_length)
        progress = f" {'#' * used}{' ' * (bar_length - used)}{progress}"
    message_length = available - len(progress)
    if message_length <= 0:
        return message[:available]
    return message[:message_length].ljust(message_length) + progress


def wait_until(moment):
    delay = moment - time.monotonic()
    if delay > 0:
        time.sleep(delay)


def play_queue(out, heading, downloads, seconds, env, interval=0.05, stall_at=None):
    """The concurrent queue. Returns the error messages of failed downloads (already printed).

    With `stall_at` (a fraction of the duration) the display stops there, as over a connection
    that hangs: the rows keep what they show, nothing more is drawn or reported, and the cursor
    is left below them for whatever comes next.
    """
    if not downloads:
        return []
    windows = schedule(downloads)
    if not out.cursor_capable():
        # Off a terminal nothing moves: one line per download on stderr as each one ends.
        out.puts(out.headline(heading, "green", 2), 2)
        ended = [i for i in range(len(downloads)) if stall_at is None or windows[i][1] <= stall_at]
        for _, index in sorted((windows[i][1], i) for i in ended):
            download = downloads[index]
            mark = CROSS if download.fail else QUEUE_CHECK
            colour = "red" if download.fail else "green"
            out.puts(f"{out.sgr(colour) if out.is_tty(1) else ''}{mark}"
                     f"{out.sgr('reset') if out.is_tty(1) else ''} {download.label}", 2)
            if download.fail:
                out.onoe(download.fail)
        return [downloads[i].fail for i in ended if downloads[i].fail]
    out.puts(out.headline(heading, "green"))
    out.write(f"{ESC}[?25l")
    display = QueueDisplay(out, downloads, windows, seconds, env)
    try:
        stalled_rows = display.play(interval, stall_at)
    finally:
        # Also when interrupted: end the synchronized update and show the cursor again.
        out.write(f"{ESC}[?2026l{ESC}[?25h")
    if stalled_rows is not None:
        # The last cycle left the cursor on its first running row.
        out.write("\n" * stalled_rows)
        return []
    errors = [d.fail for d in downloads if d.fail]
    for message in errors:
        out.onoe(message)
    return errors


class QueueDisplay:
    """The redraw cycles of the queue on a terminal, as download_queue.rb writes them."""

    def __init__(self, out, downloads, windows, seconds, env):
        self.out = out
        self.downloads = downloads
        self.windows = windows
        self.seconds = seconds
        self.width = out.width()
        self.label_width = max(len(d.label) for d in downloads)
        self.max_lines = max(min(concurrency(env), out.height()), 1)
        self.finished = set()
        self.done_mark = f"{out.sgr('green')}{QUEUE_CHECK}{out.sgr('reset')}"
        self.fail_mark = f"{out.sgr('red')}{CROSS}{out.sgr('reset')}"

    def fetched(self, index, moment, ending):
        """Bytes fetched at `moment`; None before the download has started."""
        start, end = self.windows[index]
        download = self.downloads[index]
        if moment <= start * self.seconds and not ending:
            return None
        if ending and download.fail:
            return int(download.size * download.fail_at)
        span = (end - start) * self.seconds * FETCH_SHARE
        fraction = 1.0 if span <= 0 else (moment - start * self.seconds) / span
        fraction = min(max(fraction, 0.0), 1.0)
        if download.fail:
            fraction = min(fraction, download.fail_at)
        return int(download.size * fraction)

    def cycle(self, moment):
        chunks = [f"{ESC}[?2026h"]
        for index, download in enumerate(self.downloads):
            if index not in self.finished and self.windows[index][1] * self.seconds <= moment:
                self.finished.add(index)
                line = queue_line(download, self.fetched(index, moment, True), self.width,
                                  self.label_width, True)
                mark = self.fail_mark if download.fail else self.done_mark
                chunks.append(f"{mark} {line}\n{ESC}[K")
        pending = self.pending()
        spinner = SPINNER[int(moment / 0.1) % len(SPINNER)]
        for position, index in enumerate(pending):
            line = queue_line(self.downloads[index], self.fetched(index, moment, False),
                              self.width, self.label_width, False)
            ending = "" if position == len(pending) - 1 else "\n"
            chunks.append(f"{self.out.sgr('blue')}{spinner}{self.out.sgr('reset')} {line}"
                          f"{ending}{ESC}[K")
        if len(pending) == 1:
            chunks.append(f"{ESC}[0G")
        elif len(pending) > 1:
            chunks.append(f"{ESC}[{len(pending) - 1}F")
        chunks.append(f"{ESC}[?2026l")
        return "".join(chunks)

    def play(self, interval, stall_at=None):
        """Draws until every download has ended; None then. With `stall_at`, stops at that
        fraction of the duration instead while rows still run, and returns how many are drawn."""
        started = time.monotonic()
        frame = 0
        while len(self.finished) < len(self.downloads):
            moment = frame * interval
            if stall_at is not None and moment > stall_at * self.seconds:
                return len(self.pending()) if frame else 0
            self.out.write(self.cycle(moment))
            frame += 1
            if len(self.finished) < len(self.downloads):
                wait_until(started + frame * interval)
        return None

    def pending(self):
        """The downloads not yet ended that the display has room for, in order."""
        return [i for i in range(len(self.downloads)) if i not in self.finished][:self.max_lines]


def curl_bar(percent, width):
    """One frame of curl's --progress-bar as curl 7.88 draws it: `width` columns in all."""
    cells = max(width - 7, 1)
    used = min(int(cells * percent / 100.0), cells)
    return "#" * used + " " * (cells - used) + " " + f"{percent:5.1f}%"


def play_classic(out, downloads, seconds, interval=0.1, report=True):
    """Serial downloads, each with its headers and curl's bar. Returns the failures' messages.

    `report` adds the "Downloaded to:" and "SHA-256:" lines that downloads through the queue's
    serial mode print; Homebrew's own API download does not print them.
    """
    errors = []
    if not downloads:
        return errors
    total = sum(d.size for d in downloads)
    width = out.width()
    for download in downloads:
        out.ohai(f"Downloading {download.url}")
        if download.redirect:
            out.ohai(f"Downloading from {download.redirect}")
        share = seconds * download.size / total
        stop = 100.0 * (download.fail_at if download.fail and download.tail is None else 1.0)
        if out.is_tty(1):
            steps = max(int(share / interval), 1)
            started = time.monotonic()
            for step in range(1, steps + 1):
                percent = round(stop * step / steps, 1)
                out.write(f"\r{curl_bar(percent, width)}", 2)
                wait_until(started + step * interval)
            out.write(download.tail if download.tail is not None else "\n", 2)
        elif download.tail is not None:
            out.write(download.tail, 2)
        if download.fail:
            errors.append(download.fail)
            out.onoe(download.fail)
            break
        if not report:
            continue
        out.puts(f"Downloaded to: {download.cached}")
        out.puts(f"SHA-256: {sha256(('file' + download.url).encode()).hexdigest()}")
    return errors
