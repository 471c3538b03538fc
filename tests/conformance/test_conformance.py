"""The stand-in (tests/fakebrew) against the real Homebrew: the same short list of commands, and
the shapes the app's parsers and detectors depend on compared (JSON keys and name forms, row
phases, question texts, exit statuses).

The real Homebrew is the fixture installed by ../shared/realbrew/install (Homebrew 6.0.18 for the
user `brewuser`, tap local/test). Without it, or without the rights to run as that user, the test
says in one line that it was skipped and why. Every use of the shared install holds
/tmp/realbrew.lock, and the installed state is put back with `reset` afterwards.
"""

import fcntl
import json
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FAKEBREW = os.path.join(HERE, "..", "fakebrew", "brew")
REALBREW_DIR = os.environ.get("CELLARIX_REALBREW_DIR", "/work/shared/realbrew")
REAL_BREW = "/home/linuxbrew/.linuxbrew/bin/brew"
LOCK = "/tmp/realbrew.lock"
REAL_ENV = ["HOME=/home/brewuser", "USER=brewuser", "LOGNAME=brewuser", "PATH=/usr/bin:/bin",
            "LANG=C.UTF-8", "TERM=xterm-256color", "HOMEBREW_NO_AUTO_UPDATE=1",
            "HOMEBREW_NO_INSTALL_FROM_API=1", "HOMEBREW_NO_ANALYTICS=1",
            "HOMEBREW_NO_ENV_HINTS=1", "HOMEBREW_NO_COLOR=1", "NO_COLOR=1", "NONINTERACTIVE=1"]
QUESTION = re.compile(r"==> Do you want to proceed with the (\w+)\? \[y/n\]")


def skip_reason():
    if not os.path.exists(REAL_BREW) or not os.path.exists(os.path.join(REALBREW_DIR, "reset")):
        return "the real-Homebrew fixture is not installed (run ../shared/realbrew/install)"
    if os.geteuid() != 0 or not shutil.which("runuser"):
        return "running as the fixture's user brewuser needs root and runuser"
    return None


def run_on_pty(argv, env, answer=None, timeout=120):
    """Runs argv on an 80x24 pseudo-terminal; answers the first question with `answer`."""
    pid, fd = pty.fork()
    if pid == 0:
        # Homebrew draws a row's phase and sizes only on a terminal with a width.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        os.execve(argv[0], argv, env)
    output, answered = b"", False
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    break
                if not data:
                    break
                output += data
            if answer and not answered and b"[y/n]" in output:
                os.write(fd, answer)
                answered = True
        else:
            os.kill(pid, 9)
    finally:
        os.close(fd)
        _, status = os.waitpid(pid, 0)
    return output.decode("utf-8", "replace"), os.waitstatus_to_exitcode(status)


class Brew:
    def pipe(self, *args):
        raise NotImplementedError

    def tty(self, *args, answer=None):
        raise NotImplementedError


class RealBrew(Brew):
    def command(self, args):
        return ["/usr/sbin/runuser", "-u", "brewuser", "--", "/usr/bin/env", "-i", *REAL_ENV,
                REAL_BREW, *args]

    def pipe(self, *args):
        result = subprocess.run(self.command(args), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=300)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def tty(self, *args, answer=None):
        return run_on_pty(self.command(args), dict(os.environ), answer)


class FakeBrew(Brew):
    def __init__(self, state):
        self.env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                    "HOME": state, "TERM": "xterm-256color", "FAKEBREW_STATE": state,
                    "HOMEBREW_NO_COLOR": "1", "NO_COLOR": "1", "NONINTERACTIVE": "1"}

    def pipe(self, *args):
        result = subprocess.run([FAKEBREW, *args], env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=120)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def tty(self, *args, answer=None):
        return run_on_pty([FAKEBREW, *args], self.env, answer)


def finished_rows(text):
    """(kind, phase) of every row drawn with Homebrew's check mark."""
    return {(kind, phase) for kind, phase in
            re.findall(r"\u2714\ufe0e? (Formula|Bottle|Cask) \S+ \([^)]*\)\s.*?"
                       r"(Downloaded|Verified)\s", text)}


def keys_of(document, kind):
    """The keys of the first record of `kind` in an info or outdated document."""
    records = document.get(kind) or []
    return set(records[0]) if records else set()


def name_form(name):
    """'short' for a bare name, 'full' for user/tap/name."""
    return "full" if name.count("/") == 2 else "short"


class ConformanceTest(unittest.TestCase):
    """Each real package has a stand-in counterpart of the same sort: tinyhello (a tap formula,
    installed) ↔ someuser/tools/foo; tinyapp (needs tinylib) ↔ jq (needs oniguruma)."""

    @classmethod
    def setUpClass(cls):
        reason = skip_reason()
        if reason:
            print(f"realbrew conformance skipped: {reason}", file=sys.stderr)
            raise unittest.SkipTest(reason)
        cls.state = tempfile.mkdtemp(prefix="conformance-")
        cls.fake = FakeBrew(cls.state)
        cls.lock = open(LOCK, "w")
        fcntl.flock(cls.lock, fcntl.LOCK_EX)
        cls.real = RealBrew()
        subprocess.run([os.path.join(REALBREW_DIR, "reset")], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        try:
            subprocess.run([os.path.join(REALBREW_DIR, "bump"), "--undo"], capture_output=True)
            subprocess.run([os.path.join(REALBREW_DIR, "reset")], capture_output=True)
        finally:
            fcntl.flock(cls.lock, fcntl.LOCK_UN)
            cls.lock.close()
            shutil.rmtree(cls.state, ignore_errors=True)

    def test_installed_json_keys_and_names(self):
        status, out, _ = self.real.pipe("info", "--json=v2", "--installed")
        fstatus, fout, _ = self.fake.pipe("info", "--json=v2", "--installed")
        self.assertEqual((status, fstatus), (0, 0))
        real, fake = json.loads(out), json.loads(fout)
        self.assertEqual(set(real), set(fake))
        missing = keys_of(real, "formulae") - keys_of(fake, "formulae")
        self.assertFalse({"name", "full_name", "tap", "installed", "desc", "pinned"} & missing,
                         missing)
        real_tap = next(f for f in real["formulae"] if f["tap"] == "local/test")
        fake_tap = next(f for f in fake["formulae"] if "/" in f["full_name"]
                        and not f["full_name"].startswith("homebrew/"))
        # Installed lists: bare name, full name with the tap.
        self.assertEqual(name_form(real_tap["name"]), name_form(fake_tap["name"]))
        self.assertEqual(name_form(real_tap["full_name"]), name_form(fake_tap["full_name"]))

    def test_outdated_json_names(self):
        subprocess.run([os.path.join(REALBREW_DIR, "bump")], check=True, capture_output=True)
        try:
            status, out, _ = self.real.pipe("outdated", "--json=v2")
        finally:
            subprocess.run([os.path.join(REALBREW_DIR, "bump"), "--undo"], capture_output=True)
        fstatus, fout, _ = self.fake.pipe("outdated", "--json=v2")
        self.assertEqual((status, fstatus), (0, 0))
        real, fake = json.loads(out), json.loads(fout)
        self.assertEqual(set(real), set(fake))
        self.assertTrue({"name", "installed_versions", "current_version", "pinned"}
                        <= keys_of(fake, "formulae") & keys_of(real, "formulae"))
        real_tap = next(f for f in real["formulae"] if "tinyhello" in f["name"])
        fake_tap = next(f for f in fake["formulae"] if f["name"].endswith("/foo"))
        # Outdated lists a tap's formula by its full name only.
        self.assertEqual(name_form(real_tap["name"]), "full")
        self.assertEqual(name_form(fake_tap["name"]), "full")

    def test_question_rows_and_status_of_an_install_with_a_dependency(self):
        output, status = self.real.tty("install", "tinyapp", answer=b"y")
        foutput, fstatus = self.fake.tty("install", "jq", answer=b"y")
        self.assertEqual((status, fstatus), (0, 0), output + foutput)
        self.assertEqual(QUESTION.findall(output), ["installation"])
        self.assertEqual(QUESTION.findall(foutput), QUESTION.findall(output))
        # A finished row ends "Verified" for a formula source, "Downloaded" for a bottle or a
        # cask, in both.
        real_done, fake_done = finished_rows(output), finished_rows(foutput)
        self.assertTrue(real_done)
        self.assertTrue(fake_done)
        for kind, phase in real_done | fake_done:
            self.assertEqual(phase, "Verified" if kind == "Formula" else "Downloaded")

    def test_upgrade_of_one_name_asks_and_a_no_exits_1(self):
        subprocess.run([os.path.join(REALBREW_DIR, "bump")], check=True, capture_output=True)
        try:
            output, status = self.real.tty("upgrade", "tinyhello", answer=b"n")
        finally:
            subprocess.run([os.path.join(REALBREW_DIR, "bump"), "--undo"], capture_output=True)
        foutput, fstatus = self.fake.tty("upgrade", "wget", answer=b"n")
        self.assertEqual(QUESTION.findall(output), ["upgrade"])
        self.assertEqual(QUESTION.findall(foutput), ["upgrade"])
        self.assertEqual((status, fstatus), (1, 1))
        self.assertIn("==> Would upgrade 1 outdated package\r\n", output)
        self.assertIn("==> Would upgrade 1 outdated package\r\n", foutput)

    def test_untap_of_a_used_tap_asks_and_a_no_refuses(self):
        output, status = self.real.tty("untap", "local/test", answer=b"n")
        foutput, fstatus = self.fake.tty("untap", "someuser/tools", answer=b"n")
        self.assertEqual((status, fstatus), (1, 1), output + foutput)
        self.assertEqual(QUESTION.findall(output), ["changes"])
        self.assertEqual(QUESTION.findall(foutput), ["changes"])
        for text, tap in ((output, "local/test"), (foutput, "someuser/tools")):
            self.assertIn(f"Would untap {tap} after uninstalling the following formulae:", text)
            self.assertIn(f"Refusing to untap {tap} because it contains the following installed "
                          "formulae:", text)

    def test_unknown_formula_texts_and_status(self):
        status, _, err = self.real.pipe("install", "nosuchformula")
        fstatus, _, ferr = self.fake.pipe("install", "nosuchformula")
        self.assertEqual((status, fstatus), (1, 1))
        for text in (err, ferr):
            self.assertIn('Warning: No available formula with the name "nosuchformula".', text)
            self.assertIn("Error: No formulae or casks found for nosuchformula.", text)


if __name__ == "__main__":
    unittest.main()
