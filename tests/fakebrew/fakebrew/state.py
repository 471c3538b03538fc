"""The stand-in's persistent state: one JSON document in the folder named by FAKEBREW_STATE.

Every command reads the document under a shared lock and changes it under an exclusive lock
(fcntl), replacing the file atomically, so a background `brew outdated` and a foreground install
can run at the same time and always see a whole document. Without FAKEBREW_STATE the seed is
used in memory only and changes last for the one invocation.
"""

import contextlib
import copy
import fcntl
import fnmatch
import json
import os

from .errors import FakebrewError

DATA_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data")
STATE_FILE = "state.json"
LOCK_FILE = ".lock"


def load_json(path, what):
    try:
        with open(path, encoding="utf-8") as handle:
            return json.load(handle)
    except OSError as error:
        raise FakebrewError(f"cannot read {what} {path}: {error.strerror}") from error
    except ValueError as error:
        raise FakebrewError(f"{what} {path} is not valid JSON: {error}") from error


def seed_document():
    """A fresh state: the installed set of data/state.json plus the catalogue it draws on."""
    document = load_json(os.path.join(DATA_DIR, "state.json"), "seed state")
    document["catalogue"] = load_json(os.path.join(DATA_DIR, "catalogue.json"), "catalogue")
    return document


class StateStore:
    def __init__(self, folder):
        self.folder = folder or None
        self._memory = None if self.folder else seed_document()
        self._active = None  # the document of the transaction this process is inside, if any

    @contextlib.contextmanager
    def _locked(self, mode):
        try:
            os.makedirs(self.folder, exist_ok=True)
            fd = os.open(os.path.join(self.folder, LOCK_FILE),
                         os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
        except OSError as error:
            raise FakebrewError(f"cannot use the state folder {self.folder}: "
                                f"{error.strerror}") from error
        try:
            fcntl.flock(fd, mode)
            yield
        finally:
            os.close(fd)  # closing releases the lock

    def _path(self):
        return os.path.join(self.folder, STATE_FILE)

    def _load_locked(self):
        if not os.path.exists(self._path()):
            return None
        return load_json(self._path(), "state file")

    def _save_locked(self, document):
        temporary = self._path() + ".tmp"
        try:
            with open(temporary, "w", encoding="utf-8") as handle:
                json.dump(document, handle, indent=1, ensure_ascii=False)
                handle.write("\n")
                handle.flush()
                os.fsync(handle.fileno())
            os.replace(temporary, self._path())
        except OSError as error:
            raise FakebrewError(f"cannot save the state in {self.folder}: "
                                f"{error.strerror}") from error

    def read(self):
        """A snapshot of the state (seeding the folder on first use)."""
        if self._active is not None:
            return copy.deepcopy(self._active)
        if self._memory is not None:
            return copy.deepcopy(self._memory)
        with self._locked(fcntl.LOCK_SH):
            document = self._load_locked()
        if document is None:
            with self.transaction() as document:
                pass
        return document

    @contextlib.contextmanager
    def transaction(self):
        """Yields the current state for changing; saves it when the block ends without error.

        Reads and transactions inside a transaction see and change the same document instead of
        waiting for the lock this process already holds.
        """
        if self._active is not None:
            yield self._active
            return
        if self._memory is not None:
            document = copy.deepcopy(self._memory)
            self._active = document
            try:
                yield document
            finally:
                self._active = None
            self._memory = document
            return
        with self._locked(fcntl.LOCK_EX):
            document = self._load_locked()
            if document is None:
                document = seed_document()
            self._active = document
            try:
                yield document
            finally:
                self._active = None
            self._save_locked(document)


def flag_is_set(document, name):
    """A flag is set when stored as is, or when a stored pattern such as "clean:*" covers it."""
    return any(fnmatch.fnmatchcase(name, stored) for stored in document.get("flags", []))


def set_flag(document, name):
    flags = document.setdefault("flags", [])
    if name not in flags:
        flags.append(name)


def clear_flag(document, name):
    document["flags"] = [flag for flag in document.get("flags", []) if flag != name]
