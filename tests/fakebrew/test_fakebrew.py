"""Self-tests of the Homebrew stand-in: run `brew` in a temporary state folder and check what it
prints against Homebrew's formats in the shared examples and captures."""

import fcntl
import json
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BREW = os.path.join(HERE, "brew")
FIXTURES = os.path.join(HERE, "fixtures")  # Homebrew's documents and curl's bytes, as published

sys.path.insert(0, HERE)
from fakebrew.downloads import Download, curl_bar, queue_line  # noqa: E402

QUEUE_CHECK = "\u2714\ufe0e".encode()


def example(name):
    with open(os.path.join(FIXTURES, name), "rb") as handle:
        return handle.read()


class Brew:
    """Runs the stand-in with a private state folder, log and home."""

    def __init__(self, root):
        self.root = root
        self.state = os.path.join(root, "state")
        self.log = os.path.join(root, "calls.log")
        self.env = {"PATH": "/usr/bin:/bin", "HOME": root, "LC_ALL": "C.UTF-8", "TERM": "xterm",
                    "FAKEBREW_STATE": self.state, "FAKEBREW_LOG": self.log,
                    "HOMEBREW_NO_ENV_HINTS": "1"}

    def environment(self, scenario=None, extra=None, colour=False):
        env = dict(self.env)
        if not colour:
            env["NO_COLOR"] = "1"
            env["HOMEBREW_NO_COLOR"] = "1"
        if scenario:
            env["FAKEBREW_SCENARIO"] = scenario
        env.update(extra or {})
        return env

    def run(self, *args, scenario=None, extra=None):
        return subprocess.run([BREW, *args], env=self.environment(scenario, extra),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)

    def run_all(self, calls):
        """Runs independent argument lists at the same time; returns (status, stdout, stderr)s."""
        processes = [subprocess.Popen([BREW, *args], env=self.environment(),
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE) for args in calls]
        results = []
        for process in processes:
            out, err = process.communicate(timeout=60)
            results.append((process.returncode, out, err))
        return results

    def json(self, *args, scenario=None):
        result = self.run(*args, scenario=scenario)
        if result.returncode != 0:
            raise AssertionError(result.stderr.decode())
        return json.loads(result.stdout)

    def pty(self, *args, scenario=None, extra=None, colour=False, keys=(), timeout=30):
        """Runs on an 80 x 24 pseudo-terminal; sends the next of `keys` at each question.

        Returns (all output bytes, exit status)."""
        env = self.environment(scenario, extra, colour)
        if not keys:
            # Homebrew 6 asks by default; a run that answers nothing turns the question off as
            # a user would.
            env.setdefault("HOMEBREW_NO_ASK", "1")
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
            os.execve(BREW, [BREW, *args], env)
        output = b""
        pending = list(keys)
        answered = 0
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
                questions = output.count(b"[y/n]") + output.count(b"Invalid input.")
                if pending and questions > answered:
                    os.write(fd, pending.pop(0))
                    answered += 1
            else:
                os.kill(pid, signal.SIGKILL)
                raise AssertionError(f"brew {' '.join(args)} did not finish: {output!r}")
        finally:
            os.close(fd)
            _, status = os.waitpid(pid, 0)
        return output, os.waitstatus_to_exitcode(status)

    def installed(self):
        document = self.json("info", "--json=v2", "--installed")
        return ({f["full_name"]: [k["version"] for k in f["installed"]] for f in document["formulae"]},
                {c["full_token"]: c["installed"] for c in document["casks"]})

    def outdated(self):
        document = self.json("outdated", "--json=v2")
        return ({f["name"]: f["current_version"] for f in document["formulae"]},
                {c["name"]: c["current_version"] for c in document["casks"]})


def key_paths(value, prefix=""):
    """Every key path of a JSON value in document order, list elements merged."""
    paths = []
    if isinstance(value, dict):
        for key, item in value.items():
            paths.append(prefix + key)
            for path in key_paths(item, prefix + key + "."):
                if path not in paths:
                    paths.append(path)
    elif isinstance(value, list):
        for item in value:
            for path in key_paths(item, prefix + "[]."):
                if path not in paths:
                    paths.append(path)
    return paths


class FakebrewTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="fakebrew-test-")
        self.brew = Brew(self.folder.name)
        # Listed after a shipped scenario, this shortens its downloads to keep the tests quick.
        self.fast = self.write_scenario("fast", {"options": {"download_seconds": 0.4}})

    def tearDown(self):
        self.folder.cleanup()

    def write_scenario(self, name, document):
        path = os.path.join(self.folder.name, name + ".json")
        with open(path, "w", encoding="utf-8") as handle:
            json.dump(document, handle)
        return path

    # -- JSON ------------------------------------------------------------------------------------

    def test_info_json_has_the_keys_of_homebrews_documents(self):
        expected = json.loads(example("info_v2_installed.example.json"))
        for args in (["info", "--json=v2", "--installed"],
                     ["info", "--json=v2", "wget", "openssl@3", "firefox", "docker-desktop"]):
            with self.subTest(args=args):
                document = self.brew.json(*args)
                self.assertEqual(list(document), ["formulae", "casks"])
                # Key order of every formula and cask is Homebrew's; `installed` entries too.
                formula_keys = list(expected["formulae"][0])
                cask_keys = list(expected["casks"][0])
                for formula in document["formulae"]:
                    self.assertEqual(list(formula), formula_keys, formula["name"])
                for cask in document["casks"]:
                    self.assertEqual(list(cask), cask_keys, cask["token"])
                openssl = next(f for f in document["formulae"] if f["name"] == "openssl@3")
                self.assertEqual(key_paths(openssl), key_paths(expected["formulae"][0]))
                firefox = next(c for c in document["casks"] if c["token"] == "firefox")
                self.assertEqual(key_paths(firefox), key_paths(expected["casks"][0]))

        installed = self.brew.json("info", "--json=v2", "--installed")
        casks = {c["token"]: c for c in installed["casks"]}
        self.assertEqual(casks["firefox"]["installed"], "145.0")  # a string, not a list
        formulae = {f["full_name"]: f for f in installed["formulae"]}
        self.assertIn("python@3.12", formulae)
        self.assertEqual(formulae["someuser/tools/foo"]["name"], "foo")
        self.assertEqual([k["version"] for k in formulae["someuser/tools/foo"]["installed"]],
                         ["0.9", "1.0"])
        self.assertIsNone(formulae["wget"]["caveats"])
        self.assertNotIn("installed_size", json.dumps(installed))

        named = self.brew.json("info", "--json=v2", "docker-desktop", "jq")
        self.assertEqual(named["formulae"][0]["installed"], [])
        self.assertIsNone(named["casks"][0]["installed"])
        self.assertEqual(named["casks"][0]["version"], "4.44.3,202357")
        self.assertEqual(self.brew.json("info", "--json=v2", "--cask", "firefox")["formulae"], [])

    def test_a_keg_reports_its_size_only_when_its_record_has_one(self):
        scenario = "details-variety"
        installed = self.brew.run("install", "--formula", "fulltool", scenario=scenario,
                                  extra={"HOMEBREW_NO_ASK": "1"})
        self.assertEqual(installed.returncode, 0, installed.stderr.decode())
        document = self.brew.json("info", "--json=v2", "fulltool", "wget", scenario=scenario)
        kegs = {f["name"]: f["installed"] for f in document["formulae"]}
        self.assertEqual([k.get("installed_size") for k in kegs["fulltool"]], [1572864])
        self.assertNotIn("installed_size", json.dumps(kegs["wget"]))

    def test_outdated_json_matches_homebrews_example(self):
        expected = json.loads(example("outdated_v2.example.json"))
        document = self.brew.json("outdated", "--json=v2")
        by_name = lambda entries: sorted(entries, key=lambda e: e["name"])  # noqa: E731
        self.assertEqual(by_name(document["formulae"]), by_name(expected["formulae"]))
        self.assertEqual(document["casks"], expected["casks"])
        # Once everything is upgraded the output is Homebrew's, byte for byte.
        self.assertEqual(self.brew.run("unpin", "someuser/tools/foo").returncode, 0)
        self.assertEqual(self.brew.run("upgrade").returncode, 0)
        self.assertEqual(self.brew.run("outdated", "--json=v2").stdout,
                         example("outdated_v2_nothing.example.json"))

    def test_large_installation_is_generated_once_in_homebrews_shapes(self):
        expected = json.loads(example("info_v2_installed.example.json"))
        installed = self.brew.json("info", "--json=v2", "--installed", scenario="large")
        self.assertEqual(len(installed["formulae"]) + len(installed["casks"]), 5000)
        self.assertEqual(len(installed["casks"]), 800)
        for formula in installed["formulae"]:
            self.assertEqual(list(formula), list(expected["formulae"][0]), formula["name"])
        for cask in installed["casks"]:
            self.assertEqual(list(cask), list(expected["casks"][0]), cask["token"])
        names = [f["full_name"] for f in installed["formulae"]] + [c["full_token"]
                                                                   for c in installed["casks"]]
        self.assertEqual(len(set(names)), 5000)
        self.assertIn("wget", names)  # the seeded packages count towards the size
        generated = next(f for f in installed["formulae"] if f["name"].startswith("lib"))
        self.assertTrue(generated["desc"])
        self.assertRegex(generated["installed"][0]["version"], r"^\d+\.\d+\.\d+$")

        outdated = self.brew.json("outdated", "--json=v2", scenario="large")
        entries = outdated["formulae"] + outdated["casks"]
        self.assertEqual(len(entries), 300)
        self.assertEqual(sum(1 for e in entries if e["pinned"]), 20)
        self.assertTrue(outdated["casks"])
        pinned = next(e for e in entries if e["pinned"])
        self.assertEqual(pinned["pinned_version"], pinned["installed_versions"][-1])

        # The packages are in the state now: an uninstall removes one, and the next call does
        # not generate it again.
        target = next(f["name"] for f in installed["formulae"]
                      if f["name"].endswith("-cli") and not f["outdated"])
        self.assertEqual(self.brew.run("uninstall", target, scenario="large").returncode, 0)
        listed = self.brew.run("list", "--full-name", scenario="large").stdout.decode().split()
        self.assertEqual(len(listed), 4999)
        self.assertNotIn(target, listed)

    def test_unknown_names_fail_like_homebrew(self):
        for args, message in (
                (["info", "--json=v2", "nope"], 'Error: No available formula or cask with the name "nope".'),
                (["info", "--json=v2", "--cask", "nope"],
                 "Error: Cask 'nope' is unavailable: No Cask with this name exists."),
                (["install", "--formula", "nope"], 'Error: No available formula with the name "nope".'),
                (["frobnicate"], "Error: Unknown command: frobnicate"),
                (["search", "zzzzzz"], 'Error: No formulae or casks found for "zzzzzz".')):
            with self.subTest(args=args):
                result = self.brew.run(*args)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode().strip(), message)

    # -- state -----------------------------------------------------------------------------------

    def test_state_stays_consistent_across_changes(self):
        formulae, casks = self.brew.outdated()
        self.assertEqual(formulae, {"someuser/tools/foo": "1.1", "wget": "1.25.0_1"})
        self.assertEqual(casks, {"firefox": "146.0.1"})

        self.assertEqual(self.brew.run("install", "--formula", "jq").returncode, 0)
        installed, _ = self.brew.installed()
        self.assertEqual(installed["jq"], ["1.8.1"])
        self.assertEqual(installed["oniguruma"], ["6.9.10"])  # its dependency came along

        upgrade = self.brew.run("upgrade")
        self.assertEqual(upgrade.returncode, 0, upgrade.stderr)
        self.assertIn(b"Not upgrading 1 pinned package", upgrade.stderr)
        formulae, casks = self.brew.outdated()
        self.assertEqual((formulae, casks), ({"someuser/tools/foo": "1.1"}, {}))  # pinned stays
        installed, installed_casks = self.brew.installed()
        self.assertEqual(installed["wget"], ["1.25.0_1"])
        self.assertEqual(installed_casks["firefox"], "146.0.1")

        self.assertEqual(self.brew.run("uninstall", "--formula", "jq").returncode, 0)
        self.assertNotIn("jq", self.brew.installed()[0])
        refused = self.brew.run("uninstall", "--formula", "openssl@3")
        self.assertEqual(refused.returncode, 1)
        self.assertIn(b"because it is required by", refused.stderr)

        first = self.brew.run("update")
        self.assertEqual(first.returncode, 0)
        self.assertIn(b"==> Outdated Formulae\ngit\nredis\n", first.stdout)
        formulae, casks = self.brew.outdated()
        self.assertEqual(set(formulae), {"someuser/tools/foo", "git", "redis"})
        self.assertEqual(casks, {"iterm2": "3.5.15"})
        self.assertEqual(self.brew.run("update").stdout, b"Already up-to-date.\n")
        self.assertIn("zizmor", self.brew.run("search", "zizmor").stdout.decode())

        self.assertEqual(self.brew.run("pin", "redis").returncode, 0)
        self.brew.run("upgrade")
        self.assertEqual(self.brew.installed()[0]["redis"], ["8.2.1"])
        self.assertEqual(self.brew.run("unpin", "redis").returncode, 0)
        self.brew.run("upgrade", "--formula", "redis")
        self.assertEqual(self.brew.installed()[0]["redis"], ["8.2.2"])

    def test_concurrent_commands_lose_no_change(self):
        names = ["jq", "tree", "htop", "node"]
        processes = [subprocess.Popen([BREW, "install", "--formula", name],
                                      env=self.brew.environment(), stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                     for name in names]
        readers = [subprocess.Popen([BREW, "outdated", "--json=v2"], env=self.brew.environment(),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL) for _ in range(3)]
        self.assertEqual([p.wait(timeout=60) for p in processes], [0] * len(names))
        for reader in readers:
            output, _ = reader.communicate(timeout=60)
            self.assertIn("wget", [f["name"] for f in json.loads(output)["formulae"]])
        installed, _ = self.brew.installed()
        for name in names:
            self.assertIn(name, installed)

    def test_log_records_each_argument_list(self):
        path = os.path.join(self.folder.name, "my backups", "Brewfile")
        self.brew.run("--version")
        self.brew.run("bundle", "dump", "--force", f"--file={path}")
        with open(self.brew.log, encoding="utf-8") as handle:
            calls = [json.loads(line) for line in handle]
        self.assertEqual(calls, [["--version"], ["bundle", "dump", "--force", f"--file={path}"]])

    # -- search ----------------------------------------------------------------------------------

    def test_search_output_shapes(self):
        piped = self.brew.run("search", "git")
        self.assertEqual(piped.returncode, 0)
        self.assertEqual(piped.stdout, example("search_piped.example.txt"))

        lines = example("search_tty.example.txt").decode().splitlines()
        expected = "".join(line.replace("ESC", "\x1b") + "\r\n" for line in lines
                           if not line.startswith("#"))
        output, status = self.brew.pty("search", "git", colour=True)
        self.assertEqual(status, 0)
        self.assertEqual(output.decode(), expected)

        only_casks = self.brew.run("search", "--cask", "git")
        self.assertEqual(only_casks.stdout, b"github\ngitkraken\n")
        sixty = self.brew.run("search", "lua", scenario="search-60")
        names = [n for n in sixty.stdout.decode().splitlines() if n]
        self.assertEqual(len(names), 60)
        details = self.brew.json("info", "--json=v2", *names[:40], scenario="search-60")
        self.assertEqual(len(details["formulae"]) + len(details["casks"]), 40)

    # -- the question ------------------------------------------------------------------------------

    def test_question_on_a_terminal(self):
        # Declined first: only the last answer installs.
        for keys, status, installed in (((b"n",), 1, False), ((b"x", b"n"), 1, False),
                                        ((b"\x03",), 1, False), ((b"y",), 0, True)):
            with self.subTest(keys=keys):
                output, code = self.brew.pty("install", "--formula", "htop", keys=keys,
                                             scenario=f"ask,{self.fast}")
                text = output.decode()
                self.assertEqual(code, status, text)
                self.assertIn("==> Would install 1 formula:\r\nhtop\r\n"
                              "==> Do you want to proceed with the installation? [y/n]\r\n", text)
                self.assertEqual(text.count("Invalid input. Please press 'y' to proceed, or 'n' "
                                            "to abort."), keys.count(b"x"))
                self.assertEqual("==> Proceeding..." in text, installed)
                self.assertEqual("htop" in self.brew.installed()[0], installed)
        # Off a terminal Homebrew never asks.
        piped = self.brew.run("install", "--formula", "tree", scenario="ask")
        self.assertEqual(piped.returncode, 0)
        self.assertNotIn(b"[y/n]", piped.stdout)

    def test_untap_of_a_used_tap_asks_first(self):
        # Homebrew 6 offers to uninstall the tap's formulae; "n", or no terminal, refuses.
        refusal = ("Refusing to untap someuser/tools because it contains the following installed "
                   "formulae:")
        piped = self.brew.run("untap", "someuser/tools")
        self.assertEqual(piped.returncode, 1)
        self.assertIn(refusal, piped.stderr.decode())
        for keys, status in (((b"n",), 1), ((b"y",), 0)):
            with self.subTest(keys=keys):
                output, code = self.brew.pty("untap", "someuser/tools", keys=keys)
                text = output.decode()
                self.assertEqual(code, status, text)
                self.assertIn("==> Would untap someuser/tools after uninstalling the following "
                              "formulae:\r\nsomeuser/tools/foo\r\n==> Do you want to proceed "
                              "with the changes? [y/n]", text)
                self.assertEqual(refusal in text, status == 1)
                self.assertEqual("someuser/tools/foo" in self.brew.installed()[0], status == 1)
        taps = [t["name"] for t in self.brew.json("tap-info", "--json", "--installed")]
        self.assertNotIn("someuser/tools", taps)

    def test_untrusted_tap(self):
        # Homebrew 6: the lists drop an untrusted tap's formulae and exit 0, an upgrade refuses.
        listed = self.brew.json("info", "--json=v2", "--installed", scenario="untrusted-tap")
        self.assertNotIn("someuser/tools/foo", [f["full_name"] for f in listed["formulae"]])
        self.assertIn("git", [f["name"] for f in listed["formulae"]])
        outdated = self.brew.json("outdated", "--json=v2", scenario="untrusted-tap")
        self.assertNotIn("someuser/tools/foo", [f["name"] for f in outdated["formulae"]])
        refused = self.brew.run("upgrade", "foo", scenario="untrusted-tap")
        self.assertEqual(refused.returncode, 1)
        self.assertEqual(refused.stderr.decode(),
                         "Error: Refusing to load formula someuser/tools/foo from untrusted tap "
                         "someuser/tools.\nRun `brew trust --formula someuser/tools/foo` or "
                         "`brew trust someuser/tools` to trust it.\n")
        # A search that matches one of its formulae stops at it, as Homebrew 6's does.
        searched = self.brew.run("search", "foo", scenario="untrusted-tap")
        self.assertEqual(searched.returncode, 1)
        self.assertTrue(searched.stderr.decode().startswith(
            "Error: Refusing to load formula someuser/tools/foo from untrusted tap "
            "someuser/tools.\n"))
        self.assertEqual(self.brew.run("search", "htop", scenario="untrusted-tap").returncode, 0)
        taps = self.brew.json("tap-info", "--json", "--installed", scenario="untrusted-tap")
        self.assertEqual([t["trusted"] for t in taps if t["name"] == "someuser/tools"], [False])
        trusted = self.brew.json("tap-info", "--json", "--installed")
        self.assertEqual([t["trusted"] for t in trusted if t["name"] == "someuser/tools"], [True])

    def test_default_ask_mode_is_homebrews(self):
        # Homebrew 6 asks before any upgrade, even of one name, and NONINTERACTIVE does not
        # stop it; HOMEBREW_NO_ASK does.
        output, code = self.brew.pty("upgrade", "wget", keys=(b"n",), scenario=self.fast,
                                     extra={"NONINTERACTIVE": "1"})
        self.assertEqual(code, 1)
        self.assertIn("==> Would upgrade 1 outdated package\r\nwget 1.25.0 -> 1.25.0_1\r\n"
                      "==> Do you want to proceed with the upgrade? [y/n]", output.decode())
        output, code = self.brew.pty("upgrade", "wget", scenario=self.fast,
                                     extra={"HOMEBREW_NO_ASK": "1"})
        self.assertEqual(code, 0, output)
        self.assertNotIn(b"[y/n]", output)
        # An install asks only when the plan holds more than the named formula.
        output, code = self.brew.pty("install", "htop", scenario=self.fast,
                                     extra={"HOMEBREW_NO_ASK": ""})
        self.assertEqual(code, 0, output)
        self.assertNotIn(b"[y/n]", output)

    # -- downloads -------------------------------------------------------------------------------

    def test_queue_lines_match_homebrews_layout(self):
        wget = Download("Bottle", "wget", "1.25.0", 1_600_000)
        libidn2 = Download("Bottle", "libidn2", "2.3.8", 268_000)
        self.assertEqual(queue_line(libidn2, 61_400, 80, 22, False),
                         "Bottle libidn2 (2.3.8) ######                     Downloading  61.4KB/268.0KB")
        self.assertEqual(queue_line(wget, 1_200_000, 80, 22, False),
                         "Bottle wget (1.25.0)   ####################       Downloading   1.2MB/  1.6MB")
        self.assertEqual(queue_line(wget, 1_600_000, 80, 22, True),
                         "Bottle wget (1.25.0)                              Downloaded    1.6MB/  1.6MB")
        self.assertEqual(queue_line(wget, None, 80, 22, False), "Bottle wget (1.25.0)")
        # After the bytes: a formula source verifies, a cask extracts with its total unknown.
        source = Download("Formula", "tinyslow", "1.0", 6_000_000)
        self.assertEqual(queue_line(source, 6_000_000, 80, 24, False),
                         "Formula tinyslow (1.0)                            Verifying     6.0MB/  6.0MB")
        self.assertEqual(queue_line(source, 6_000_000, 80, 24, True),
                         "Formula tinyslow (1.0)                            Verified      6.0MB/  6.0MB")
        cask = Download("Cask", "tinycask", "1.0", 160)
        self.assertEqual(queue_line(cask, 160, 80, 24, False),
                         "Cask tinycask (1.0)                               Extracting  160.0 B/-------")

    def test_queue_display_redraws_in_place(self):
        output, status = self.brew.pty("install", "--formula", "jq",
                                       scenario=f"download-grid,{self.fast}")
        self.assertEqual(status, 0)
        text = output.decode()
        self.assertIn("==> Fetching downloads for: wget\r\n\x1b[?25l\x1b[?2026h", text)
        for label in ("Bottle Manifest wget (1.25.0)", "Bottle libidn2 (2.3.8)",
                      "Cask firefox (146.0.1)"):
            self.assertRegex(text, re.escape(f"\u2714\ufe0e {label}") + r" +Downloaded ")
        # As Homebrew 6.0.18: a formula source ends "Verified" after "Verifying", a cask
        # extracts with its total unknown.
        self.assertRegex(text, re.escape("\u2714\ufe0e Formula foo (1.1)") + r" +Verified ")
        self.assertRegex(text, r"Formula foo \(1\.1\) +Verifying ")
        self.assertIn("Downloaded   91.2MB/ 91.2MB", text)
        self.assertRegex(text, r"Downloading +\d+\.\dKB/268\.0KB\r\n\x1b\[K")
        self.assertRegex(text, r"\x1b\[\d+F\x1b\[\?2026l")
        self.assertGreater(text.count("\x1b[?2026h"), 5)
        self.assertIn("\x1b[?2026l\x1b[?25h", text)
        self.assertIn("jq", self.brew.installed()[0])  # the usual install still ran

        piped = self.brew.run("install", "--formula", "tree")
        self.assertNotIn(b"\x1b", piped.stdout + piped.stderr)
        self.assertIn(QUEUE_CHECK + b" Bottle tree (2.2.1)\n", piped.stderr)

    def test_stalled_queue_keeps_its_rows_and_goes_on(self):
        # Two downloads end at once; two would take ten seconds. The display stops at a fifth of
        # a second, as over a connection that hangs, and the next step's text follows the rows.
        rows = [{"name": "early", "version": "1", "size": "1.0MB", "start": 0, "end": 0.01},
                {"name": "soon", "version": "1", "size": "1.0MB", "start": 0, "end": 0.01},
                {"name": "slow", "version": "1", "size": "6.0MB", "start": 0, "end": 1},
                {"name": "slower", "version": "1", "size": "6.0MB", "start": 0, "end": 1}]
        stall = self.write_scenario("stall", {"rules": [{"match": ["config", "$"], "steps": [
            {"download": {"style": "queue", "heading": "Fetching downloads for: slow",
                          "seconds": 10, "stall_at": 0.02, "rows": rows}},
            {"stdout": "After the rows.\n"}]}]})
        started = time.monotonic()
        output, status = self.brew.pty("config", scenario=stall)
        self.assertLess(time.monotonic() - started, 20)
        self.assertEqual(status, 0)
        text = output.decode()
        for name in ("early", "soon"):
            self.assertRegex(text, re.escape(f"\u2714\ufe0e Bottle {name} (1)") + r" +Downloaded ")
        # The running rows stay as drawn: never ended, never reported.
        for name in ("slow", "slower"):
            self.assertRegex(text, re.escape(f"Bottle {name} (1)") + r" +#* *Downloading ")
            self.assertNotRegex(text, re.escape(f"Bottle {name} (1)") + r" +Downloaded ")
        # The last cycle ends, and the next text starts on the line below both running rows.
        self.assertTrue(text.endswith("\x1b[1F\x1b[?2026l\x1b[?2026l\x1b[?25h\r\n\r\n"
                                      "After the rows.\r\n"), repr(text[-120:]))

        piped = self.brew.run("config", scenario=stall)
        self.assertEqual(piped.returncode, 0)
        self.assertIn(QUEUE_CHECK + b" Bottle early (1)\n", piped.stderr)
        self.assertNotIn(b"Bottle slow", piped.stderr)
        self.assertEqual(piped.stdout, b"After the rows.\n")

    def test_curl_bar_frames_are_curls_bytes(self):
        capture = example("curl-7.88.1_progress-bar_stderr-pipe_COLUMNS80.raw")
        percents = [float(p) for p in re.findall(rb"(\d+\.\d)%", capture)]
        replay = "".join(f"\r{curl_bar(p, 80)}" for p in percents) + "\n"
        self.assertEqual(replay.encode(), capture)

    def test_classic_display_on_a_terminal(self):
        output, status = self.brew.pty("install", "--formula", "jq",
                                       scenario=f"download-classic,{self.fast}")
        self.assertEqual(status, 0)
        text = output.decode()
        self.assertIn("==> Downloading https://ghcr.io/v2/homebrew/core/wget/blobs/sha256:", text)
        self.assertIn("==> Downloading from https://pkg-containers.githubusercontent.com/", text)
        self.assertRegex(text, r"\r#{73} 100\.0%\r\n")
        self.assertRegex(text, r"\r#+ +\d+\.\d%\r")
        self.assertIn("Downloaded to: ", text)

    # -- failures and their remedies ---------------------------------------------------------------

    def test_resume_failure_until_cleanup(self):
        args = ("upgrade", "--cask", "--force", "firefox")
        output, status = self.brew.pty(*args, scenario="resume-error")
        text = output.decode()
        self.assertEqual(status, 1)
        self.assertRegex(text, r"100\.0%curl: \(33\) HTTP server doesn't seem to support byte "
                               r"ranges\. Cannot resume\.\r\n")
        self.assertIn("Error: Download failed on Cask 'firefox' with message: Download failed: "
                      "https://download.example.com/firefox/146.0.1/firefox-146.0.1.dmg\r\n", text)
        self.assertEqual(self.brew.run(*args, scenario="resume-error").returncode, 1)
        self.assertEqual(self.brew.run("cleanup", "firefox", scenario="resume-error").returncode, 0)
        self.assertEqual(self.brew.run(*args, scenario="resume-error").returncode, 0)
        self.assertEqual(self.brew.installed()[1]["firefox"], "146.0.1")

        formula = self.brew.run("install", "--formula", "jq", scenario="resume-error")
        self.assertEqual(formula.returncode, 1)
        self.assertIn(b'Error: Failed to download resource "jq (1.8.1)"', formula.stderr)
        self.brew.run("cleanup", scenario="resume-error")
        self.assertEqual(self.brew.run("install", "--formula", "jq",
                                       scenario="resume-error").returncode, 0)

    def test_existing_app_fails_until_forced(self):
        failed = self.brew.run("install", "--cask", "rectangle", scenario="app-exists")
        self.assertEqual(failed.returncode, 1)
        self.assertIn(b"Error: rectangle: It seems there is already an App at "
                      b"'/Applications/Rectangle.app'.\n", failed.stderr)
        self.assertNotIn("rectangle", self.brew.installed()[1])
        forced = self.brew.run("install", "--cask", "rectangle", "--force", scenario="app-exists")
        self.assertEqual(forced.returncode, 0)
        self.assertIn(b"; overwriting.", forced.stderr)
        self.assertIn(b"rectangle was successfully installed!", forced.stdout)

    def test_scenario_exit_status_and_data_failures(self):
        self.assertEqual(self.brew.run("--version", scenario="exit-status").returncode, 3)
        failing = self.brew.run("outdated", "--json=v2", scenario="outdated-fails")
        self.assertEqual((failing.returncode, failing.stdout), (1, b""))
        self.assertTrue(failing.stderr.startswith(b"Error: "))
        for scenario in ("json-garbage", "json-truncated"):
            with self.subTest(scenario=scenario):
                result = self.brew.run("outdated", "--json=v2", scenario=scenario)
                self.assertEqual(result.returncode, 0)
                with self.assertRaises(ValueError):
                    json.loads(result.stdout)
        unknown = self.brew.run("--version", scenario="no-such-scenario")
        self.assertEqual(unknown.returncode, 2)
        self.assertIn(b'unknown scenario "no-such-scenario"', unknown.stderr)
        broken = self.write_scenario("broken", {"rules": [{"match": ["**"], "steps": [{"nap": 1}]}]})
        self.assertEqual(self.brew.run("--version", scenario=broken).returncode, 2)

    def test_sudo_step_uses_the_askpass_helper(self):
        bin_dir = os.path.join(self.folder.name, "bin")
        os.mkdir(bin_dir)
        record = os.path.join(self.folder.name, "sudo-args")
        fake_sudo = os.path.join(bin_dir, "sudo")
        with open(fake_sudo, "w", encoding="utf-8") as handle:
            handle.write(f'#!/bin/sh\necho "$@" "$SUDO_ASKPASS" > "{record}"\nexit "$SUDO_EXIT"\n')
        os.chmod(fake_sudo, 0o755)
        extra = {"PATH": f"{bin_dir}:/usr/bin:/bin", "SUDO_ASKPASS": "/tmp/helper", "SUDO_EXIT": "0"}
        done = self.brew.run("install", "--cask", "zoom", scenario="sudo", extra=extra)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(record, encoding="utf-8") as handle:
            self.assertEqual(handle.read(), "-A -k -- true /tmp/helper\n")
        refused = self.brew.run("uninstall", "--cask", "zoom", scenario="sudo",
                                extra={**extra, "SUDO_EXIT": "1"})
        self.assertEqual(refused.returncode, 1)
        self.assertIn(b"Error: Failure while executing; ", refused.stderr)
        self.assertIn("zoom", self.brew.installed()[1])  # nothing was uninstalled

    def test_interrupt_handling_follows_the_scenario(self):
        for scenario, survives_term in (("ignore-sigint", False), ("ignore-sigint-sigterm", True)):
            with self.subTest(scenario=scenario):
                process = subprocess.Popen([BREW, "update"], env=self.brew.environment(scenario),
                                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                           stderr=subprocess.DEVNULL)
                try:
                    self.assertTrue(process.stdout.readline().startswith(b"Ignoring"))
                    process.send_signal(signal.SIGINT)
                    with self.assertRaises(subprocess.TimeoutExpired):
                        process.wait(timeout=0.5)
                    process.send_signal(signal.SIGTERM)
                    if survives_term:
                        with self.assertRaises(subprocess.TimeoutExpired):
                            process.wait(timeout=0.5)
                        process.kill()
                    self.assertEqual(process.wait(timeout=10),
                                     -signal.SIGKILL if survives_term else -signal.SIGTERM)
                finally:
                    process.kill()
                    process.wait()
                    process.stdout.close()
        plain = subprocess.Popen([BREW, "update"], env=self.brew.environment("slow-output"),
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
        self.assertTrue(plain.stdout.readline().startswith(b"Still working"))
        plain.send_signal(signal.SIGINT)
        self.assertEqual(plain.wait(timeout=10), 130)
        plain.stdout.close()

    # -- Brewfiles -------------------------------------------------------------------------------

    def test_brewfile_round_trip_with_spaces_in_the_path(self):
        folder = os.path.join(self.folder.name, "my backups")
        os.mkdir(folder)
        path = os.path.join(folder, "Brew file")
        dump = self.brew.run("bundle", "dump", "--force", f"--file={path}")
        self.assertEqual((dump.returncode, dump.stdout, dump.stderr), (0, b"", b""))
        with open(path, encoding="utf-8") as handle:
            brewfile = handle.read()
        self.assertTrue(brewfile.startswith('tap "someuser/tools"\n'))
        self.assertIn('# Internet file retriever\nbrew "wget"\n', brewfile)
        self.assertIn('brew "postgresql@17", restart_service: :changed\n', brewfile)
        self.assertIn('brew "someuser/tools/foo"\n', brewfile)
        self.assertIn('cask "firefox"\n', brewfile)
        self.assertNotIn('brew "openssl@3"', brewfile)  # only what was installed on request
        again = self.brew.run("bundle", "dump", f"--file={path}")
        self.assertEqual(again.returncode, 1)
        self.assertEqual(again.stderr.decode(), f"Error: {path} already exists\n")

        fresh = Brew(os.path.join(self.folder.name, "other"))
        os.mkdir(fresh.root)
        for name in ("wget", "git", "python@3.12", "postgresql@17", "redis"):
            fresh.run("uninstall", "--formula", "--ignore-dependencies", name)
        fresh.run("uninstall", "--cask", "firefox")
        restore = fresh.run("bundle", "install", f"--file={path}")
        self.assertEqual(restore.returncode, 0, restore.stderr)
        text = restore.stdout.decode()
        self.assertIn("Using someuser/tools\n", text)
        self.assertIn("Installing wget\n", text)
        self.assertIn("Using iterm2\n", text)
        self.assertTrue(text.endswith("`brew bundle` complete! 10 Brewfile dependencies now "
                                      "installed.\n"))
        self.assertEqual([set(names) for names in self.brew.installed()],
                         [set(names) for names in fresh.installed()])
        self.assertEqual(fresh.run("bundle", "check", f"--file={path}").returncode, 0)

        bad = os.path.join(folder, "Bad Brewfile")
        with open(bad, "w", encoding="utf-8") as handle:
            handle.write('brew "no-such-formula"\n')
        failed = fresh.run("bundle", "install", f"--file={bad}")
        self.assertEqual(failed.returncode, 1)
        self.assertIn(b"`brew bundle` failed! 1 Brewfile dependency failed to install", failed.stderr)

    # -- other commands --------------------------------------------------------------------------

    def test_maintenance_and_read_only_commands_answer(self):
        self.brew.run("--version")  # seeds the state before the parallel readers
        calls = [["doctor"], ["leaves"], ["services", "list"], ["config"], ["list"],
                 ["deps", "wget"], ["uses", "--installed", "openssl@3"], ["desc", "wget"],
                 ["home", "wget"], ["cat", "wget"], ["options", "wget"], ["which", "wget"],
                 ["tap-info", "someuser/tools"], ["analytics"], ["shellenv"], ["casks"],
                 ["formulae"], ["commands"], ["help"], ["--version"], ["-v"],
                 ["info", "--formula", "wget"], ["info", "--cask", "firefox"], ["outdated"],
                 ["ls"], ["abv", "git"], ["dr"], ["homepage", "git"], ["autoremove", "--dry-run"],
                 ["cleanup", "--dry-run"]]
        results = dict(zip(map(tuple, calls), self.brew.run_all(calls)))
        for args, (status, _out, err) in results.items():
            with self.subTest(args=args):
                self.assertEqual(status, 0, err)
                self.assertNotIn(b"Traceback", err)
        self.assertEqual(results[("leaves",)][1].decode().split(),
                         ["git", "postgresql@17", "python@3.12", "redis", "someuser/tools/foo", "wget"])
        self.assertEqual(results[("deps", "wget")][1].decode().split(),
                         ["ca-certificates", "libidn2", "libunistring", "openssl@3"])
        self.assertEqual(results[("services", "list")][1].decode().splitlines()[0],
                         "Name          Status User File")
        self.assertEqual(results[("doctor",)][1], b"Your system is ready to brew.\n")
        self.assertEqual(results[("-v",)][1], b"Homebrew 6.0.18\n")
        self.assertIn(b"Would remove: ", results[("cleanup", "--dry-run")][1])

        for args in (["cleanup"], ["autoremove"], ["pin", "git"]):
            self.assertEqual(self.brew.run(*args).returncode, 0)
        self.assertEqual(self.brew.run("cleanup", "--dry-run").stdout, b"")
        self.assertEqual(self.brew.run("unpin", "git").returncode, 0)
        self.assertIn(b"git not pinned", self.brew.run("unpin", "git").stderr)


if __name__ == "__main__":
    unittest.main()
