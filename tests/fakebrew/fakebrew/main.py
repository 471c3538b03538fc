"""Entry point: log the call, pick a scenario rule or the default command, report the status."""

import json
import os
import signal
import sys

from . import bundle, generated, maintenance, packages, queries
from .context import Args, Context
from .errors import Abort, Exit, FakebrewError
from .scenario import Scenarios, run_rule

HELP = """Example usage:
  brew search TEXT|/REGEX/
  brew info [FORMULA|CASK...]
  brew install FORMULA|CASK...
  brew update
  brew upgrade [FORMULA|CASK...]
  brew uninstall FORMULA|CASK...
  brew list [FORMULA|CASK...]

Troubleshooting:
  brew config
  brew doctor
  brew install --verbose --debug FORMULA|CASK

Contributing:
  brew create URL [--no-fetch]
  brew edit [FORMULA|CASK...]

Further help:
  brew commands
  brew help [COMMAND]
  man brew
  https://docs.brew.sh
"""

# name -> (handler, flags that take a separate value)
COMMANDS = {
    "install": (packages.cmd_install, ()),
    "reinstall": (packages.cmd_reinstall, ()),
    "upgrade": (packages.cmd_upgrade, ()),
    "uninstall": (packages.cmd_uninstall, ()),
    "fetch": (packages.cmd_fetch, ()),
    "info": (queries.cmd_info, ()),
    "search": (queries.cmd_search, ()),
    "outdated": (queries.cmd_outdated, ()),
    "list": (queries.cmd_list, ()),
    "deps": (queries.cmd_deps, ()),
    "uses": (queries.cmd_uses, ()),
    "leaves": (queries.cmd_leaves, ()),
    "desc": (queries.cmd_desc, ()),
    "home": (queries.cmd_home, ()),
    "cat": (queries.cmd_cat, ()),
    "options": (queries.cmd_options, ()),
    "which": (queries.cmd_which, ()),
    "which-formula": (queries.cmd_which, ()),
    "formulae": (queries.cmd_formulae, ()),
    "casks": (queries.cmd_casks, ()),
    "tap-info": (queries.cmd_tap_info, ()),
    "config": (queries.cmd_config, ()),
    "doctor": (queries.cmd_doctor, ()),
    "shellenv": (queries.cmd_shellenv, ()),
    "analytics": (queries.cmd_analytics, ()),
    "--version": (queries.cmd_version, ()),
    "--prefix": (queries.cmd_prefix, ()),
    "--cellar": (queries.cmd_cellar, ()),
    "--caskroom": (queries.cmd_caskroom, ()),
    "--cache": (queries.cmd_cache, ()),
    "--repository": (queries.cmd_repository, ()),
    "update": (maintenance.cmd_update, ()),
    "cleanup": (maintenance.cmd_cleanup, ()),
    "autoremove": (maintenance.cmd_autoremove, ()),
    "pin": (maintenance.cmd_pin, ()),
    "unpin": (maintenance.cmd_unpin, ()),
    "link": (maintenance.cmd_link, ()),
    "unlink": (maintenance.cmd_unlink, ()),
    "postinstall": (maintenance.cmd_postinstall, ()),
    "tap": (maintenance.cmd_tap, ()),
    "untap": (maintenance.cmd_untap, ()),
    "services": (maintenance.cmd_services, ()),
    "bundle": (bundle.cmd_bundle, ("--file",)),
}
ALIASES = {"ls": "list", "abv": "info", "dr": "doctor", "rm": "uninstall", "remove": "uninstall",
           "-v": "--version", "homepage": "home", "up": "update", "ln": "link", "--config": "config",
           "--repo": "--repository", "-S": "search", "instal": "install", "uninstal": "uninstall",
           "post_install": "postinstall"}


def cmd_help(ctx, args, phases=None):
    topic = args.named[0] if args.named else None
    if topic is None:
        ctx.out.write(HELP)
        return
    name = ALIASES.get(topic, topic)
    if name not in COMMANDS:
        ctx.odie(f"Unknown command: {topic}")
    ctx.out.puts(f"Usage: brew {name} [options] ...")
    ctx.out.puts()
    ctx.out.puts(f"See `man brew` or https://docs.brew.sh/Manpage#{name.lstrip('-')} for the "
                 "options of this command.")


def cmd_commands(ctx, args, phases=None):
    names = sorted(name for name in COMMANDS if not name.startswith("-")) + ["commands", "help"]
    if args.has("--quiet", "-q"):
        ctx.out.write("".join(name + "\n" for name in sorted(names)))
        return
    ctx.out.ohai("Built-in commands", ctx.out.columns(sorted(names)))


PHASED = {packages.cmd_install, packages.cmd_upgrade, packages.cmd_reinstall, packages.cmd_fetch}
COMMANDS["help"] = (cmd_help, ())
COMMANDS["commands"] = (cmd_commands, ())


def log_call(env, argv):
    """FAKEBREW_LOG: one JSON array per call, appended in one write so calls never interleave."""
    path = env.get("FAKEBREW_LOG")
    if not path:
        return
    line = (json.dumps(argv, ensure_ascii=False) + "\n").encode("utf-8", "surrogateescape")
    fd = os.open(path, os.O_WRONLY | os.O_APPEND | os.O_CREAT | os.O_CLOEXEC, 0o600)
    try:
        os.write(fd, line)
    finally:
        os.close(fd)


def command_for(argv):
    if not argv:
        return None, []
    first = argv[0]
    if first in ("--help", "-h"):
        return "help", argv[1:]
    name = ALIASES.get(first, first)
    if name in COMMANDS and ("--help" in argv[1:] or "-h" in argv[1:]):
        return "help", [name]
    return name, argv[1:]


def run(argv, env):
    log_call(env, argv)
    ctx = Context(argv, env, Scenarios(env.get("FAKEBREW_SCENARIO", "")))
    generated.apply(ctx)
    name, rest = command_for(argv)
    handler, value_flags = COMMANDS.get(name, (None, ()))
    args = Args(rest, value_flags)

    def run_default(phases=None):
        try:
            if name is None:
                ctx.out.write(HELP)
                return 1
            if handler is None:
                ctx.odie(f"Unknown command: {argv[0]}")
            if phases and handler not in PHASED and "install" not in phases:
                return 0  # a command without phases does all its work in "install"
            handler(ctx, args, tuple(phases) if phases else packages.PHASES)
            return 1 if ctx.failed else 0
        except Abort:
            raise
        except Exit as stop:
            return stop.status

    try:
        rule = ctx.scenarios.rule_for(ctx)
        if rule is not None:
            run_rule(ctx, rule, run_default)
        return run_default()
    except Exit as stop:
        return stop.status


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    env = dict(os.environ)
    try:
        status = run(sys.argv[1:], env)
    except KeyboardInterrupt:
        status = 130  # Homebrew's status when interrupted
    except FakebrewError as error:
        os.write(2, f"fakebrew: {error}\n".encode("utf-8", "replace"))
        status = 2
    sys.exit(status)
