"""`brew bundle`: dump the installed set to a Brewfile, install from one, check, list."""

import os
import re

from . import catalogue as cat
from . import maintenance, packages
from .context import Args
from .errors import Exit
from .terminal import pluralize

ENTRY = re.compile(r"""^(\w+)\s+["']([^"']+)["']""")


def brewfile_path(ctx, args):
    if args.has("--global"):
        return os.path.join(ctx.platform.home, ".Brewfile")
    return args.value("--file") or ctx.env.get("HOMEBREW_BUNDLE_FILE") or "Brewfile"


def cmd_bundle(ctx, args, phases=None):
    subcommand = args.named[0] if args.named else "install"
    handlers = {"dump": dump, "install": install, "check": check, "list": list_entries}
    if subcommand not in handlers:
        ctx.usage_error(f"unknown subcommand: {subcommand}")
    handlers[subcommand](ctx, args)


# -- dump ---------------------------------------------------------------------------------------


def brewfile_text(ctx, describe):
    catalogue = ctx.catalogue()
    document = catalogue.document
    lines = [f'tap "{tap}"' for tap in sorted(document.get("taps", []))]
    services = document.get("services", {})
    for record, entry in sorted(catalogue.installed_formulae(), key=lambda p: cat.full_name(p[0])):
        if not any(keg.get("on_request") for keg in entry.get("kegs", [])):
            continue
        if describe and record.get("desc"):
            lines.append(f"# {record['desc']}")
        line = f'brew "{cat.full_name(record)}"'
        if services.get(cat.full_name(record), {}).get("status") == "started":
            line += ", restart_service: :changed"
        if "linked" in entry and entry["linked"] is None and not record.get("keg_only"):
            line += ", link: false"
        lines.append(line)
    for record, _entry in catalogue.installed_casks():
        if describe and record.get("desc"):
            lines.append(f"# {record['desc']}")
        lines.append(f'cask "{cat.full_token(record)}"')
    return "".join(line + "\n" for line in lines)


def dump(ctx, args):
    path = brewfile_path(ctx, args)
    describe = not (args.has("--no-describe") or ctx.env.get("HOMEBREW_BUNDLE_NO_DESCRIBE"))
    text = brewfile_text(ctx, describe)
    if path == "-":
        ctx.out.write(text)
        return
    if os.path.exists(path) and not args.has("--force", "-f"):
        ctx.odie(f"{path} already exists")
    try:
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text)
    except OSError as error:
        ctx.odie(f"{error.strerror} @ rb_sysopen - {path}")


# -- reading a Brewfile -------------------------------------------------------------------------


def read_entries(ctx, args):
    """[(type, name)] of a Brewfile, or Homebrew's error for a missing or invalid one."""
    path = brewfile_path(ctx, args)
    try:
        if path == "-":
            text = os.read(0, 1 << 20).decode("utf-8", "replace")
        else:
            with open(path, encoding="utf-8") as handle:
                text = handle.read()
    except OSError:
        ctx.odie("No Brewfile found")
    entries = []
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        match = ENTRY.match(line)
        kind = match.group(1) if match else line.split()[0]
        if not match or kind not in ("tap", "brew", "cask"):
            ctx.odie(f"Invalid Brewfile: undefined method '{kind}' for an instance of "
                     "Homebrew::Bundle::Dsl")
        entries.append((kind, match.group(2)))
    return entries


def entry_state(ctx, kind, name):
    """"using", "upgrade", "install" or "unknown" for one Brewfile entry."""
    catalogue = ctx.catalogue()
    if kind == "tap":
        return "using" if name in catalogue.document.get("taps", []) else "install"
    record = catalogue.formula(name) if kind == "brew" else catalogue.cask(name)
    if record is None:
        return "unknown"
    if kind == "brew":
        entry = catalogue.installed_formula(record)
        outdated = catalogue.formula_outdated(record, entry)
    else:
        entry = catalogue.installed_cask(record)
        outdated = catalogue.cask_outdated(record, entry)
    if not entry:
        return "install"
    return "upgrade" if outdated and not entry.get("pinned") else "using"


def run_quietly(ctx, command, argv):
    """Runs another command with its output captured, as brew bundle runs `brew install`."""
    saved_cache, saved_failed, saved_tty = ctx.cache, ctx.failed, ctx.out.tty
    ctx.cache, ctx.failed = {}, False
    ctx.out.tty = {0: False, 1: False, 2: False}
    ctx.out.begin_capture()
    status = 0
    try:
        command(ctx, Args(argv))
        status = 1 if ctx.failed else 0
    except Exit as stop:
        status = stop.status
    finally:
        chunks = ctx.out.end_capture()
        ctx.cache, ctx.failed, ctx.out.tty = saved_cache, saved_failed, saved_tty
    return status, "".join(text for _fd, text in chunks)


def install(ctx, args):
    entries = read_entries(ctx, args)
    eol = "\r\n" if ctx.out.is_tty(1) else "\n"
    states = [entry_state(ctx, kind, name) for kind, name in entries]
    fetching = [name for (kind, name), state in zip(entries, states)
                if kind != "tap" and state in ("install", "upgrade")]
    if fetching:
        ctx.out.write(ctx.out.success(f"Fetching {', '.join(fetching)}") + eol)
    failures = 0
    for (kind, name), state in zip(entries, states):
        if state == "using":
            ctx.out.write(f"Using {name}{eol}")
            continue
        verb = {"install": "Tapping" if kind == "tap" else "Installing",
                "upgrade": "Upgrading", "unknown": "Installing"}[state]
        ctx.out.write(ctx.out.success(f"{verb} {name}") + eol)
        if kind == "tap":
            status, log = run_quietly(ctx, maintenance.cmd_tap, [name])
        elif state == "upgrade":
            flag = "--formula" if kind == "brew" else "--cask"
            status, log = run_quietly(ctx, packages.cmd_upgrade, [flag, name])
        else:
            flag = "--formula" if kind == "brew" else "--cask"
            status, log = run_quietly(ctx, packages.cmd_install, ["--yes", flag, name])
        if status != 0:
            failures += 1
            ctx.out.write(log)
            ctx.out.puts(ctx.out.failure(f"{verb} {name} has failed!", 2), 2)
    if failures:
        ctx.out.puts(ctx.out.failure(
            f"`brew bundle` failed! {failures} Brewfile "
            f"{pluralize('dependency', failures)} failed to install", 2), 2)
        raise Exit(1)
    ctx.out.write(ctx.out.success(
        f"`brew bundle` complete! {len(entries)} Brewfile "
        f"{pluralize('dependency', len(entries))} now installed.") + eol)


def check(ctx, args):
    entries = read_entries(ctx, args)
    if all(entry_state(ctx, kind, name) == "using" for kind, name in entries):
        ctx.out.puts("The Brewfile's dependencies are satisfied.")
        return
    ctx.out.puts("brew bundle can't satisfy your Brewfile's dependencies.", 2)
    ctx.out.puts("Satisfy missing dependencies with `brew bundle install`.", 2)
    raise Exit(1)


def list_entries(ctx, args):
    wanted = {"brew"}
    if args.has("--all"):
        wanted = {"tap", "brew", "cask"}
    for kind, flag in (("tap", "--tap"), ("cask", "--cask"), ("brew", "--formula")):
        if args.has(flag):
            wanted.add(kind)
    for kind, name in read_entries(ctx, args):
        if kind in wanted:
            ctx.out.puts(name)
