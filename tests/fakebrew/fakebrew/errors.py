"""Failures of the stand-in itself (bad scenario, unreadable state), as opposed to brew errors."""


class FakebrewError(Exception):
    """Reported as "fakebrew: <message>" on stderr with exit status 2."""


class Exit(Exception):
    """Ends the command with `status` after the output written so far."""

    def __init__(self, status):
        super().__init__(status)
        self.status = status


class Abort(Exit):
    """The user declined Homebrew's question: ends the command even inside a scenario's steps."""

    def __init__(self):
        super().__init__(1)
