"""Scenarios: data files that change what the stand-in does for chosen argument lists.

A scenario holds options for the default behaviour, catalogue entries to add, and rules. The
first rule (in FAKEBREW_SCENARIO order, then file order) whose pattern matches the arguments
replaces the default behaviour with its steps; a "default" step runs the default behaviour at
that point, so rules can also wrap it.
"""

import fnmatch
import os
import re
import signal
import time

from . import catalogue as cat
from .downloads import Download, play_classic, play_queue
from .errors import Exit, FakebrewError
from .state import clear_flag, flag_is_set, load_json, set_flag

SCENARIO_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                            "scenarios")
TOP_KEYS = {"description", "options", "catalogue", "generate", "rules"}
RULE_KEYS = {"description", "match", "has", "unless", "unless_flag", "steps"}
STEP_KINDS = {"stdout", "stderr", "sleep", "stream", "ignore_signals", "ask", "sudo", "download",
              "default", "set_flag", "clear_flag", "exit"}
OPTION_KEYS = {"ask", "download_seconds", "download_style", "untrusted_taps"}
SIGNALS = {"INT": signal.SIGINT, "TERM": signal.SIGTERM, "HUP": signal.SIGHUP,
           "QUIT": signal.SIGQUIT}
SIZE = re.compile(r"^\s*([\d.]+)\s*([KMG]?B)\s*$")


class Scenarios:
    """The scenarios named in FAKEBREW_SCENARIO, merged."""

    def __init__(self, names_text):
        self.names = [name.strip() for name in names_text.split(",") if name.strip()]
        self.options = {}
        self.overlay = {"formulae": [], "casks": []}
        self.rules = []
        self.generate = {}  # sizes of a generated installation (fakebrew/generated.py)
        for name in self.names:
            path = name if ("/" in name or name.endswith(".json")) else os.path.join(
                SCENARIO_DIR, name + ".json")
            if not os.path.isfile(path):
                raise FakebrewError(f'unknown scenario "{name}" (no file {path})')
            data = load_json(path, "scenario")
            validate(data, path)
            self.options.update(data.get("options", {}))
            self.generate.update(data.get("generate", {}))
            for section in ("formulae", "casks"):
                self.overlay[section] += data.get("catalogue", {}).get(section, [])
            self.rules += data.get("rules", [])

    def rule_for(self, ctx):
        document = None
        for rule in self.rules:
            if not pattern_matches(rule.get("match", []), ctx.argv):
                continue
            if not all(any(fnmatch.fnmatchcase(a, glob) for a in ctx.argv)
                       for glob in rule.get("has", [])):
                continue
            if any(fnmatch.fnmatchcase(a, glob) for a in ctx.argv for glob in rule.get("unless", [])):
                continue
            if "unless_flag" in rule:
                document = document if document is not None else ctx.store.read()
                if flag_is_set(document, expand(ctx, rule["unless_flag"])):
                    continue
            return rule
        return None


def validate(data, path):
    def fail(message):
        raise FakebrewError(f"scenario {path}: {message}")

    if not isinstance(data, dict):
        fail("the top level must be an object")
    for key in data:
        if key not in TOP_KEYS:
            fail(f'unknown key "{key}" (known: {", ".join(sorted(TOP_KEYS))})')
    from .generated import KEYS as GENERATE_KEYS

    for key, value in data.get("generate", {}).items():
        if key not in GENERATE_KEYS or not isinstance(value, int) or value < 0:
            fail(f'"generate" takes counts ({", ".join(sorted(GENERATE_KEYS))}); got "{key}"')
    for key in data.get("options", {}):
        if key not in OPTION_KEYS:
            fail(f'unknown option "{key}" (known: {", ".join(sorted(OPTION_KEYS))})')
    for index, rule in enumerate(data.get("rules", [])):
        if not isinstance(rule, dict) or not isinstance(rule.get("match"), list):
            fail(f"rule {index + 1} needs a \"match\" list")
        for key in rule:
            if key not in RULE_KEYS:
                fail(f'rule {index + 1}: unknown key "{key}"')
        if not isinstance(rule.get("steps"), list):
            fail(f"rule {index + 1} needs a \"steps\" list")
        for step in rule["steps"]:
            if not isinstance(step, dict) or len(step) != 1 or next(iter(step)) not in STEP_KINDS:
                fail(f"rule {index + 1}: each step is an object with one key of "
                     f"{', '.join(sorted(STEP_KINDS))}; got {step!r}")


def pattern_matches(pattern, args):
    """Globs matched one argument each; "**" takes any number; "$" at the end anchors.

    Without "$" the pattern only has to match the start of the arguments.
    """
    anchored = bool(pattern) and pattern[-1] == "$"
    elements = pattern[:-1] if anchored else pattern

    def match(i, j):
        if i == len(elements):
            return j == len(args) or not anchored
        element = elements[i]
        if element == "**":
            return any(match(i + 1, k) for k in range(j, len(args) + 1))
        if j >= len(args):
            return False
        choices = element if isinstance(element, list) else [element]
        return any(fnmatch.fnmatchcase(args[j], glob) for glob in choices) and match(i + 1, j + 1)

    return match(0, 0)


# -- text -----------------------------------------------------------------------------------------


def first_name(argv):
    for arg in argv[1:]:
        if not arg.startswith("-"):
            return arg
    return ""


def placeholders(ctx):
    if "placeholders" in ctx.cache:
        return ctx.cache["placeholders"]
    name = first_name(ctx.argv)
    values = {"name": name, "version": "", "app": f"{name.replace('-', ' ').title()}.app",
              "url": "", "prefix": ctx.platform.prefix, "cellar": ctx.platform.cellar,
              "caskroom": ctx.platform.caskroom, "cache": ctx.platform.cache}
    if name:
        catalogue = ctx.catalogue()
        cask = None if "--formula" in ctx.argv else catalogue.cask(name)
        formula = None if "--cask" in ctx.argv else catalogue.formula(name)
        if cask is not None and (formula is None or "--cask" in ctx.argv):
            values.update(version=cask["version"], app=cat.cask_app(cask), url=cat.cask_url(cask))
        elif formula is not None:
            values.update(version=cat.pkg_version(formula),
                          url=cat.bottle_url(formula, ctx.platform.bottle_tag))
    ctx.cache["placeholders"] = values
    return values


def expand(ctx, text):
    """Fills {name}, {version}, {app}, {url}, {prefix}, {cellar}, {caskroom} and {cache}, and
    turns "ESC[" and "ESC]" into the escape character as the example transcripts write it."""
    text = str(text).replace("ESC[", "\x1b[").replace("ESC]", "\x1b]")
    for key, value in placeholders(ctx).items():
        text = text.replace("{" + key + "}", value)
    return text


def parse_size(value):
    if isinstance(value, (int, float)):
        return int(value)
    match = SIZE.match(str(value))
    if not match:
        raise FakebrewError(f'size "{value}" is neither a byte count nor like "45.6MB"')
    factor = {"B": 1, "KB": 1000, "MB": 1000 ** 2, "GB": 1000 ** 3}[match.group(2)]
    return int(float(match.group(1)) * factor)


# -- steps --------------------------------------------------------------------------------------


def run_rule(ctx, rule, run_default):
    """Runs the steps; the status is the last default's, unless an exit step gives one.

    A default that fails ends the rule with its status: what wraps it is not run.
    """
    status = 0
    for step in rule["steps"]:
        kind, value = next(iter(step.items()))
        if kind == "default":
            status = step_default(ctx, value, run_default)
            if status != 0:
                break
        elif kind == "exit":
            raise Exit(int(value))
        else:
            if STEP_RUNNERS[kind](ctx, value):
                status = 1
    raise Exit(status)


def step_default(ctx, value, run_default):
    options = value if isinstance(value, dict) else {}
    truncate = options.get("truncate")
    if truncate is not None:
        ctx.out.begin_capture(fds=(1,))
    try:
        status = run_default(options.get("phases"))
    finally:
        if truncate is not None:
            chunks = ctx.out.end_capture()
            data = "".join(text for _fd, text in chunks).encode("utf-8")
            ctx.out.write_raw(data[: int(truncate)], 1)
    return status


def step_write(fd):
    def write(ctx, value):
        ctx.out.write(expand(ctx, value), fd)

    return write


def step_sleep(ctx, value):
    time.sleep(float(value))


def step_stream(ctx, value):
    """Lines spread evenly over `seconds`: {"lines": [...]} or {"count": n, "text": "...{i}..."}."""
    lines = value.get("lines")
    if lines is None:
        text = value.get("text", "Line {i}")
        lines = [text.replace("{i}", str(i + 1)) for i in range(int(value.get("count", 10)))]
    fd = 2 if value.get("to") == "stderr" else 1
    interval = float(value.get("seconds", 3.0)) / max(len(lines), 1)
    started = time.monotonic()
    for index, line in enumerate(lines):
        ctx.out.puts(expand(ctx, line), fd)
        delay = started + (index + 1) * interval - time.monotonic()
        if delay > 0:
            time.sleep(delay)


def step_ignore_signals(ctx, value):
    for name in value:
        if name not in SIGNALS:
            raise FakebrewError(f'cannot ignore signal "{name}" (known: {", ".join(SIGNALS)})')
        signal.signal(SIGNALS[name], signal.SIG_IGN)


def step_ask(ctx, value):
    """{"action": "installation", "plan": true}: the question, after the default's plan lines."""
    from . import packages
    from .context import Args

    options = value if isinstance(value, dict) else {}
    command = ctx.argv[0] if ctx.argv else ""
    plan = None
    if options.get("plan") and command in packages.PLANNERS:
        plan = packages.current_plan(ctx, command, Args(ctx.argv[1:]))
    if plan is not None:
        packages.ask(ctx, plan, options.get("action"))
    else:
        from .prompt import confirm
        confirm(ctx.out, options.get("action", "installation"))


def step_sudo(ctx, value):
    """Runs `sudo -A -k -- <command>` (without -A when SUDO_ASKPASS is unset), as Homebrew runs
    installers. -k ignores cached credentials so that the password path is always taken."""
    import shutil  # only this step runs a program
    import subprocess

    options = value if isinstance(value, dict) else {"command": value}
    command = [expand(ctx, part) for part in options.get("command", ["true"])]
    sudo = shutil.which("sudo", path=ctx.env.get("PATH")) or "/usr/bin/sudo"
    argv = [sudo]
    if ctx.env.get("SUDO_ASKPASS"):
        argv.append("-A")
    if options.get("fresh", True):
        argv.append("-k")
    argv += ["--"] + command
    try:
        status = subprocess.call(argv, env=ctx.env)
    except OSError as error:
        ctx.out.puts(f"sudo: {error.strerror}", 2)
        status = 1
    if status != 0:
        shown = " ".join(argv)
        ctx.ofail(f"Failure while executing; `{shown}` exited with {status}.")
        raise Exit(1)


def step_download(ctx, value):
    """A download display described by rows: {"style", "heading", "seconds", "rows": [...]}.

    "stall_at" (the queue only) stops the display at that fraction of its duration, rows still
    running, and goes on with the next step."""
    from .packages import download_style

    rows = []
    for row in value.get("rows", []):
        kind = row.get("type", "Bottle")
        name = expand(ctx, row.get("name", "{name}"))
        version = expand(ctx, row.get("version", "{version}"))
        url = expand(ctx, row.get("url", f"https://ghcr.io/v2/homebrew/core/{name}/blobs/sha256:"
                                         f"{cat.digest(name, version)}"))
        rows.append(Download(kind, name, version, parse_size(row.get("size", 1_000_000)), url=url,
                             redirect=expand(ctx, row["redirect"]) if row.get("redirect") else None,
                             cached=ctx.platform.cached_download(url, url.rsplit("/", 1)[-1]),
                             start=row.get("start"), end=row.get("end"),
                             fail=expand(ctx, row["fail"]) if row.get("fail") else None,
                             fail_at=float(row.get("fail_at", 0.5)),
                             tail=expand(ctx, row["tail"]) if "tail" in row else None))
    style = value.get("style", "auto")
    if style == "auto":
        style = download_style(ctx)
    seconds = float(value.get("seconds", ctx.options.get("download_seconds", 1.0)))
    heading = expand(ctx, value.get("heading", "Fetching downloads for: {name}"))
    if style == "classic":
        if value.get("heading") is not None:
            ctx.out.oh1(heading)
        errors = play_classic(ctx.out, rows, seconds, float(value.get("interval", 0.1)))
    else:
        stall_at = value.get("stall_at")
        errors = play_queue(ctx.out, heading, rows, seconds, ctx.env,
                            float(value.get("interval", 0.05)),
                            None if stall_at is None else float(stall_at))
    return bool(errors)


def step_set_flag(ctx, value):
    with ctx.store.transaction() as document:
        set_flag(document, expand(ctx, value))


def step_clear_flag(ctx, value):
    with ctx.store.transaction() as document:
        clear_flag(document, expand(ctx, value))


STEP_RUNNERS = {"stdout": step_write(1), "stderr": step_write(2), "sleep": step_sleep,
                "stream": step_stream, "ignore_signals": step_ignore_signals, "ask": step_ask,
                "sudo": step_sudo, "download": step_download, "set_flag": step_set_flag,
                "clear_flag": step_clear_flag}
