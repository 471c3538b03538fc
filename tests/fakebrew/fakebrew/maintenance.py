"""Commands that change Homebrew itself or its bookkeeping: update, cleanup, autoremove, pin,
services, taps and links."""

from . import catalogue as cat
from .downloads import Download, play_classic
from .errors import Abort
from .packages import named_or_usage, resolve, uninstall_formula
from .prompt import can_ask, confirm
from .queries import print_json
from .terminal import disk_usage_readable, pluralize, to_sentence

TAP_FILES = 42
TAP_SIZE = 131_000


# -- update ---------------------------------------------------------------------------------------


def apply_pending(document):
    """Applies the catalogue changes waiting for `brew update`; returns what changed."""
    changes = {"formulae": [], "casks": [], "new_formulae": [], "new_casks": [], "taps": set()}
    catalogue = document["catalogue"]
    for item in document.get("pending", []):
        if "new_formula" in item:
            catalogue.setdefault("formulae", []).append(item["new_formula"])
            changes["new_formulae"].append(item["new_formula"])
            changes["taps"].add(item["new_formula"].get("tap", cat.CORE_TAP))
        elif "new_cask" in item:
            catalogue.setdefault("casks", []).append(item["new_cask"])
            changes["new_casks"].append(item["new_cask"])
            changes["taps"].add(item["new_cask"].get("tap", cat.CASK_TAP))
        elif "formula" in item:
            for record in catalogue.get("formulae", []):
                if item["formula"] in (record["name"], cat.full_name(record)):
                    record["version"] = item["version"]
                    record["revision"] = item.get("revision", 0)
                    changes["formulae"].append(cat.full_name(record))
                    changes["taps"].add(record.get("tap", cat.CORE_TAP))
        elif "cask" in item:
            for record in catalogue.get("casks", []):
                if item["cask"] in (record["token"], cat.full_token(record)):
                    record["version"] = item["version"]
                    changes["casks"].append(cat.full_token(record))
                    changes["taps"].add(record.get("tap", cat.CASK_TAP))
    document["pending"] = []
    return changes


def cmd_update(ctx, args, phases=None):
    ctx.out.ohai("Updating Homebrew...", fd=2)
    if not ctx.store.read().get("pending"):
        ctx.out.puts("Already up-to-date.")
        return
    if ctx.out.is_tty(1):
        url = f"https://formulae.brew.sh/api/internal/packages.{ctx.platform.bottle_tag}.jws.json"
        play_classic(ctx.out, [Download("JSON API", "packages", "", 9_400_000, url=url)],
                     float(ctx.options.get("download_seconds", 1.0)) * 0.5, report=False)
    with ctx.store.transaction() as document:
        changes = apply_pending(document)
    catalogue = ctx.catalogue()
    taps = sorted(changes["taps"], key=lambda t: (t != cat.CORE_TAP, t != cat.CASK_TAP, t))
    ctx.out.puts(f"Updated {pluralize('tap', len(taps), True)} ({to_sentence(taps)}).")
    if changes["new_formulae"]:
        ctx.out.ohai("New Formulae", *[f"{cat.full_name(r)}: {r.get('desc')}"
                                       for r in changes["new_formulae"]])
    if changes["new_casks"]:
        ctx.out.ohai("New Casks", *[f"{cat.full_token(r)}: {r.get('desc')}"
                                    for r in changes["new_casks"]])
    formulae, casks = catalogue.outdated()
    changed_formulae = [cat.full_name(r) for r, _ in formulae if cat.full_name(r) in
                        changes["formulae"]]
    changed_casks = [cat.full_token(r) for r, _ in casks if cat.full_token(r) in changes["casks"]]
    if changed_formulae:
        ctx.out.ohai("Outdated Formulae", ctx.out.columns(changed_formulae))
    if changed_casks:
        ctx.out.ohai("Outdated Casks", ctx.out.columns(changed_casks))
    counts = []
    if formulae:
        counts.append(f"{len(formulae)} outdated {pluralize('formula', len(formulae))}")
    if casks:
        counts.append(f"{len(casks)} outdated {pluralize('cask', len(casks))}")
    if counts:
        ctx.out.puts()
        ctx.out.puts(f"You have {' and '.join(counts)} installed.")
        ctx.out.puts("You can upgrade them with brew upgrade\nor list them with brew outdated.")


# -- cleanup and autoremove --------------------------------------------------------------------


def cmd_cleanup(ctx, args, phases=None):
    dry = args.has("--dry-run", "-n")
    catalogue = ctx.catalogue()
    names = set()
    for name in args.named:
        kind, record = resolve(ctx, catalogue, args, name)
        names.add(record["name"] if kind == "formula" else record["token"])
    removals = []  # (line, size)
    for record, entry in catalogue.installed_formulae():
        if (names and record["name"] not in names) or entry.get("pinned"):
            continue
        for version in catalogue.keg_versions(entry)[:-1]:
            removals.append((f"{ctx.platform.cellar}/{record['name']}/{version}... "
                             f"({cat.formula_files(record)} files, "
                             f"{disk_usage_readable(cat.formula_size(record))})",
                             cat.formula_size(record)))
    cached = [item for item in catalogue.document.get("cache", [])
              if not names or item.get("name") in names]
    for item in cached:
        path = ctx.platform.cached_download(item["url"], item["file"])
        removals.append((f"{path}... ({disk_usage_readable(item['size'])})", item["size"]))
    for line, _ in removals:
        ctx.out.puts(f"{'Would remove' if dry else 'Removing'}: {line}")
    total = sum(size for _, size in removals)
    if total:
        verb = "would free" if dry else "has freed"
        ctx.out.ohai(f"This operation {verb} approximately {disk_usage_readable(total)} of "
                     "disk space.")
    if dry or not removals:
        return
    with ctx.store.transaction() as document:
        for key, entry in document.get("formulae", {}).items():
            short = key.rsplit("/", 1)[-1]
            if (not names or short in names) and not entry.get("pinned"):
                entry["kegs"] = entry["kegs"][-1:]
        urls = {item["url"] for item in cached}
        document["cache"] = [i for i in document.get("cache", []) if i["url"] not in urls]


def cmd_autoremove(ctx, args, phases=None):
    catalogue = ctx.catalogue()
    unneeded = sorted(catalogue.unneeded(), key=cat.full_name)
    if not unneeded:
        return
    dry = args.has("--dry-run", "-n")
    title = "Would autoremove" if dry else "Autoremoving"
    ctx.out.ohai(f"{title} {len(unneeded)} unneeded {pluralize('formula', len(unneeded))}:",
                 "\n".join(cat.full_name(r) for r in unneeded))
    if dry:
        return
    for record in unneeded:
        entry = catalogue.installed_formula(record)
        for version in catalogue.keg_versions(entry):
            ctx.out.puts(f"Uninstalling {ctx.platform.cellar}/{record['name']}/{version}... "
                         f"({cat.formula_files(record)} files, "
                         f"{disk_usage_readable(cat.formula_size(record))})")
    with ctx.store.transaction() as document:
        for record in unneeded:
            document.get("formulae", {}).pop(cat.full_name(record), None)


# -- pins and links ---------------------------------------------------------------------------


def installed_entry(document, catalogue, name):
    """("formula" | "cask", key, record) of an installed package, or None."""
    record = catalogue.formula(name)
    if record is not None and cat.full_name(record) in document.get("formulae", {}):
        return "formula", cat.full_name(record), record
    record = catalogue.cask(name)
    if record is not None and cat.full_token(record) in document.get("casks", {}):
        return "cask", cat.full_token(record), record
    return None


def cmd_pin(ctx, args, phases=None, pin=True):
    named_or_usage(ctx, args, "installed formula or cask")
    with ctx.store.transaction() as document:
        catalogue = ctx.catalogue(document)
        for name in args.named:
            found = installed_entry(document, catalogue, name)
            if found is None:
                ctx.ofail(f"{name} not installed")
                continue
            kind, key, _record = found
            entry = document["formulae" if kind == "formula" else "casks"][key]
            if pin:
                entry["pinned"] = True
                entry["pinned_version"] = (entry["kegs"][-1]["version"] if kind == "formula"
                                           else entry["version"])
            elif not entry.get("pinned"):
                ctx.out.opoo(f"{name} not pinned")
            else:
                entry["pinned"] = False
                entry.pop("pinned_version", None)


def cmd_unpin(ctx, args, phases=None):
    cmd_pin(ctx, args, phases, pin=False)


def cmd_link(ctx, args, phases=None, link=True):
    named_or_usage(ctx, args, "installed formula")
    with ctx.store.transaction() as document:
        catalogue = ctx.catalogue(document)
        for name in args.named:
            found = installed_entry(document, catalogue, name)
            if found is None or found[0] != "formula":
                ctx.ofail(f"No such keg: {ctx.platform.cellar}/{name}")
                continue
            _kind, key, record = found
            entry = document["formulae"][key]
            version = entry["kegs"][-1]["version"]
            links = cat.spread(record["name"] + "links", 2, 60)
            keg = f"{ctx.platform.cellar}/{record['name']}/{version}"
            if link and record.get("keg_only") and not args.has("--force", "-f"):
                ctx.out.opoo(f"{record['name']} is keg-only and must be linked with `--force`.")
            elif link:
                entry["linked"] = version
                ctx.out.puts(f"Linking {keg}... {links} symlinks created.")
            else:
                entry["linked"] = None
                ctx.out.puts(f"Unlinking {keg}... {links} symlinks removed.")


def cmd_unlink(ctx, args, phases=None):
    cmd_link(ctx, args, phases, link=False)


def cmd_postinstall(ctx, args, phases=None):
    named_or_usage(ctx, args, "installed formula")
    catalogue = ctx.catalogue()
    for name in args.named:
        found = installed_entry(catalogue.document, catalogue, name)
        if found is None or found[0] != "formula":
            ctx.ofail(f"No such keg: {ctx.platform.cellar}/{name}")
            continue
        ctx.out.ohai(f"Postinstalling {found[1]}")


# -- taps -------------------------------------------------------------------------------------


def tap_path(ctx, tap):
    user, repo = tap.split("/", 1)
    return f"{ctx.platform.repository}/Library/Taps/{user}/homebrew-{repo}"


def valid_tap(name):
    parts = name.split("/")
    return len(parts) == 2 and all(parts)


def cmd_tap(ctx, args, phases=None):
    document = ctx.store.read()
    if not args.named:
        for tap in sorted(document.get("taps", [])):
            ctx.out.puts(tap)
        return
    tap = args.named[0].lower()
    if not valid_tap(tap):
        ctx.odie(f"Invalid tap name: '{args.named[0]}'")
    if tap in document.get("taps", []):
        return
    catalogue = ctx.catalogue(document)
    formulae = [r for r in catalogue.formulae.values() if r.get("tap") == tap]
    casks = [r for r in catalogue.casks.values() if r.get("tap") == tap]
    ctx.out.ohai(f"Tapping {tap}")
    ctx.out.puts(f"Cloning into '{tap_path(ctx, tap)}'...")
    if not formulae and not casks:
        user, repo = tap.split("/", 1)
        ctx.out.puts("fatal: could not read Username for 'https://github.com': terminal prompts "
                     "disabled", 2)
        ctx.odie(f"Failure while executing; `git clone https://github.com/{user}/homebrew-{repo} "
                 f"{tap_path(ctx, tap)} --origin=origin --template= --config "
                 "core.fsmonitor=false` exited with 128.")
    counts = [pluralize("formula", len(formulae), True)]
    if casks:
        counts.append(pluralize("cask", len(casks), True))
    ctx.out.puts(f"Tapped {' and '.join(counts)} ({TAP_FILES} files, "
                 f"{disk_usage_readable(TAP_SIZE)}).")
    with ctx.store.transaction() as changed:
        changed.setdefault("taps", []).append(tap)


def untap_installed(ctx, catalogue, tap, installed, args):
    """Homebrew 6's ask mode: on a terminal it offers to uninstall the tap's formulae first; a
    "no", or no terminal, ends in the refusal."""
    names = [cat.full_name(record) for record in installed]
    refusal = (f"Refusing to untap {tap} because it contains the following installed "
               f"formulae:\n" + "\n".join(names))
    if not can_ask(ctx.out) or ctx.env.get("HOMEBREW_NO_ASK"):
        ctx.odie(refusal)
    ctx.out.ohai(f"Would untap {tap} after uninstalling the following formulae:")
    for name in names:
        ctx.out.puts(name)
    try:
        confirm(ctx.out, "changes")
    except Abort:
        ctx.odie(refusal)
    for record in installed:
        uninstall_formula(ctx, catalogue, record, args)


def cmd_untap(ctx, args, phases=None):
    named_or_usage(ctx, args, "tap")
    for name in args.named:
        tap = name.lower()
        document = ctx.store.read()
        if tap not in document.get("taps", []):
            ctx.odie(f"No available tap {tap}.")
        catalogue = ctx.catalogue(document)
        installed = [record for record, _ in catalogue.installed_formulae()
                     if record.get("tap") == tap]
        if installed and not args.has("--force", "-f"):
            untap_installed(ctx, catalogue, tap, installed, args)
        formulae = [r for r in ctx.catalogue(document).formulae.values() if r.get("tap") == tap]
        ctx.out.puts(f"Untapping {tap}...")
        ctx.out.puts(f"Untapped {pluralize('formula', len(formulae), True)} ({TAP_FILES} files, "
                     f"{disk_usage_readable(TAP_SIZE)}).")
        with ctx.store.transaction() as changed:
            changed["taps"] = [t for t in changed.get("taps", []) if t != tap]


# -- services ---------------------------------------------------------------------------------


def service_rows(ctx):
    catalogue = ctx.catalogue()
    services = catalogue.document.get("services", {})
    rows = []
    for record, _entry in catalogue.installed_formulae():
        if not record.get("service"):
            continue
        state = services.get(cat.full_name(record), {})
        status = state.get("status", "none")
        loaded = status in ("started", "scheduled", "error")
        rows.append({"name": record["name"], "status": status,
                     "user": ctx.platform.user if loaded else None,
                     "file": ctx.platform.service_file(record["name"]) if loaded else None,
                     "exit_code": state.get("exit_code") if status == "error" else None,
                     "key": cat.full_name(record)})
    return rows


def print_services_table(ctx, rows):
    out = ctx.out

    def status_text(row):
        colours = {"started": "green", "scheduled": "green", "stopped": "default",
                   "none": "default", "error": "red", "unknown": "yellow", "other": "yellow"}
        word = "error  " if row["status"] == "error" else row["status"]
        text = f"{out.sgr(colours.get(row['status'], 'default'))}{word}{out.sgr('reset')}"
        if row["status"] == "error":
            text += str(row["exit_code"])
        return text

    statuses = [status_text(row) for row in rows]
    name_width = max([len(r["name"]) for r in rows] + [4])
    status_width = max([len(s) for s in statuses] + [15])
    user_width = max([len(r["user"]) for r in rows if r["user"]] + [4])
    header_status = status_width - 9
    out.puts(f"{out.sgr('bold')}{'Name'[:name_width]:<{name_width}} "
             f"{'Status'[:header_status]:<{header_status}} {'User'[:user_width]:<{user_width}} "
             f"File{out.sgr('reset')}")
    for row, status in zip(rows, statuses):
        out.puts(f"{row['name'][:name_width]:<{name_width}} {status[:status_width]:<{status_width}} "
                 f"{(row['user'] or '')[:user_width]:<{user_width}} {row['file'] or ''}")


def cmd_services(ctx, args, phases=None):
    subcommand = args.named[0] if args.named else "list"
    names = args.named[1:]
    if subcommand in ("list", "ls"):
        rows = service_rows(ctx)
        if not rows:
            if ctx.out.is_tty(2):
                ctx.out.opoo("No services available to control with `brew services`")
            if args.has("--json"):
                ctx.out.puts("[]")
            return
        if args.has("--json"):
            print_json(ctx, [{key: row[key] for key in ("name", "status", "user", "file",
                                                        "exit_code")} for row in rows])
        else:
            print_services_table(ctx, rows)
        return
    if subcommand not in ("start", "stop", "restart", "run", "kill", "info", "cleanup"):
        ctx.usage_error(f"unknown subcommand: {subcommand}")
    if subcommand == "cleanup":
        return
    rows = {row["name"]: row for row in service_rows(ctx)}
    if args.has("--all"):
        names = list(rows)
    if not names:
        ctx.usage_error("Formula(e) missing, please provide a formula name or use `--all`.")
    for name in names:
        record = ctx.catalogue().formula(name)
        if record is None:
            ctx.odie(f'No available formula with the name "{name}".')
        if not record.get("service"):
            ctx.odie(f"Formula `{record['name']}` has not implemented #plist, #service or "
                     "provided a locatable service file")
        row = rows.get(record["name"])
        if row is None:
            ctx.odie(f"Formula `{record['name']}` is not installed.")
        change_service(ctx, subcommand, record, row)


def change_service(ctx, subcommand, record, row):
    name = record["name"]
    label = ctx.platform.service_label(name)
    started = row["status"] in ("started", "scheduled")
    if subcommand == "info":
        ctx.out.puts(f"{name} ({label})")
        ctx.out.puts(f"Running: {'true' if started else 'false'}")
        ctx.out.puts(f"Loaded: {'true' if row['file'] else 'false'}")
        ctx.out.puts("Schedulable: false")
        return
    new_status = None
    if subcommand in ("stop", "kill", "restart"):
        if started or subcommand == "restart":
            ctx.out.puts(f"Stopping `{name}`... (might take a while)")
            ctx.out.ohai(f"Successfully stopped `{name}` (label: {label})")
            new_status = "none"
        elif subcommand != "restart":
            ctx.out.opoo(f"Service `{name}` is not started.")
    if subcommand in ("start", "run", "restart"):
        if started and subcommand != "restart":
            ctx.out.ohai(f"Service `{name}` already started, use `brew services restart {name}` "
                         "to restart.")
        else:
            ctx.out.ohai(f"Successfully {'ran' if subcommand == 'run' else 'started'} `{name}` "
                         f"(label: {label})")
            new_status = "started"
    if new_status is not None:
        with ctx.store.transaction() as document:
            document.setdefault("services", {})[row["key"]] = {"status": new_status}
