"""install, upgrade, reinstall, fetch and uninstall: plan, downloads, then the changes.

Installing runs in three phases that scenarios can run separately: "plan" (the upgrade list and
Homebrew's optional question), "fetch" (the download display) and "install" (pouring, moving
apps, and recording the result in the state).
"""

import time

from . import catalogue as cat
from .downloads import Download, play_classic, play_queue
from .errors import Exit
from .prompt import can_ask, confirm
from .terminal import disk_usage_readable, pluralize, to_sentence

ACTION_WORDS = {"install": "installation", "upgrade": "upgrade", "reinstall": "reinstallation"}
PHASES = ("plan", "fetch", "install")


class Plan:
    def __init__(self, command):
        self.command = command
        self.formulae = []  # (record, "install" | "upgrade" | "reinstall")
        self.dependencies = []  # (record, name of the formula that needs it)
        self.casks = []  # (record, "install" | "upgrade" | "reinstall")
        self.named = []  # display names for the headings

    def empty(self):
        return not (self.formulae or self.dependencies or self.casks)


# -- resolving names --------------------------------------------------------------------------------


def unavailable_message(name, formula_only, cask_only):
    if cask_only:
        return f"Cask '{name}' is unavailable: No Cask with this name exists."
    if formula_only:
        return f'No available formula with the name "{name}".'
    return f'No available formula or cask with the name "{name}".'


def untrusted(ctx, record):
    """Homebrew 6's tap trust: a tap listed in the scenario option `untrusted_taps`."""
    return record.get("tap", cat.CORE_TAP) in ctx.options.get("untrusted_taps", [])


def refuse_untrusted(ctx, record):
    """Homebrew 6's refusal to load a formula of an untrusted tap (exit 1)."""
    tap, full = record.get("tap", cat.CORE_TAP), cat.full_name(record)
    ctx.odie(f"Refusing to load formula {full} from untrusted tap {tap}.\n"
             f"Run `brew trust --formula {full}` or `brew trust {tap}` to trust it.")


def resolve(ctx, catalogue, args, name):
    """("formula" | "cask", record) for a name, or stops with Homebrew's error."""
    if not args.cask_only:
        record = catalogue.formula(name)
        if record is not None:
            if untrusted(ctx, record) and ctx.argv[:1] in (["install"], ["upgrade"],
                                                           ["reinstall"]):
                refuse_untrusted(ctx, record)
            return "formula", record
    if not args.formula_only:
        record = catalogue.cask(name)
        if record is not None:
            return "cask", record
    if ctx.argv[:1] in (["install"], ["reinstall"]) and not (args.cask_only or args.formula_only):
        # Homebrew 6.0.18's install: a warning, a search for similar names, then the error.
        ctx.out.opoo(f'No available formula with the name "{name}".')
        ctx.out.ohai("Searching for similarly named formulae and casks...")
        ctx.odie(f"No formulae or casks found for {name}.")
    ctx.odie(unavailable_message(name, args.formula_only, args.cask_only))
    return None  # not reached


def named_or_usage(ctx, args, what):
    if not args.named:
        ctx.usage_error(f"This command requires at least 1 {what} argument.")


def require_names(ctx, args):
    named_or_usage(ctx, args, "formula or cask")


def add_missing_dependencies(catalogue, plan, record, planned):
    for dependency in catalogue.dependency_order(record):
        key = cat.full_name(dependency)
        if key in planned or catalogue.installed_formula(dependency):
            continue
        planned.add(key)
        plan.dependencies.append((dependency, cat.full_name(record)))


def plan_install(ctx, args, command="install"):
    catalogue = ctx.catalogue()
    require_names(ctx, args)
    plan = Plan(command)
    planned = set()
    resolved = [resolve(ctx, catalogue, args, name) for name in args.named]
    for kind, record in resolved:
        if kind == "formula":
            entry = catalogue.installed_formula(record)
            key = cat.full_name(record)
            if key in planned:
                continue
            if entry and command == "install" and not args.has("--force", "-f"):
                latest = catalogue.latest_keg(entry)
                if not catalogue.formula_outdated(record, entry):
                    ctx.out.opoo(f"{key} {latest} is already installed and up-to-date.\n"
                                 f"To reinstall {latest}, run:\n  brew reinstall {record['name']}")
                    continue
                if entry.get("pinned"):
                    ctx.out.opoo(f"{key} {latest} is pinned. You must unpin it to upgrade it.")
                    continue
                plan.formulae.append((record, "upgrade"))
            else:
                plan.formulae.append((record, "reinstall" if entry else "install"))
            planned.add(key)
            plan.named.append(key)
            add_missing_dependencies(catalogue, plan, record, planned)
        else:
            entry = catalogue.installed_cask(record)
            token = record["token"]
            if entry and command == "install" and not args.has("--force", "-f"):
                ctx.out.opoo(f"Cask '{token}' is already installed.\n\nTo re-install {token}, "
                             f"run:\n  brew reinstall --cask {token}")
                continue
            plan.casks.append((record, "reinstall" if entry else "install"))
            plan.named.append(token)
            for dependency in catalogue.cask_formula_dependencies(record):
                if not catalogue.installed_formula(dependency) and \
                        cat.full_name(dependency) not in planned:
                    planned.add(cat.full_name(dependency))
                    plan.dependencies.append((dependency, token))
    return plan


def plan_upgrade(ctx, args):
    catalogue = ctx.catalogue()
    plan = Plan("upgrade")
    greedy = args.has("--greedy", "--greedy-latest", "--greedy-auto-updates", "-g")
    if args.named:
        pinned = []
        for name in args.named:
            kind, record = resolve(ctx, catalogue, args, name)
            if kind == "formula":
                entry = catalogue.installed_formula(record)
                if not entry:
                    ctx.odie(f"{name} not installed")
                if not catalogue.formula_outdated(record, entry):
                    ctx.out.opoo(f"{cat.full_name(record)} {catalogue.latest_keg(entry)} "
                                 "already installed")
                elif entry.get("pinned"):
                    pinned.append(f"{cat.full_name(record)} {catalogue.latest_keg(entry)}")
                else:
                    plan.formulae.append((record, "upgrade"))
            else:
                entry = catalogue.installed_cask(record)
                if not entry:
                    ctx.odie(f"Cask '{record['token']}' is not installed.")
                if entry.get("pinned") and catalogue.cask_outdated(record, entry, True):
                    pinned.append(f"{record['token']} {entry['version']}")
                elif not catalogue.cask_outdated(record, entry, greedy=True):
                    ctx.out.opoo(f"Not upgrading {record['token']}, the latest version is "
                                 "already installed")
                else:
                    plan.casks.append((record, "upgrade"))
        if pinned:
            ctx.ofail(f"Not upgrading {pluralize('pinned package', len(pinned), True)}:")
            ctx.out.puts(", ".join(pinned))
    else:
        formulae, casks = catalogue.outdated(greedy)
        if args.cask_only:
            formulae = []
        if args.formula_only:
            casks = []
        pinned = [f"{cat.full_name(r)} {catalogue.latest_keg(e)}" for r, e in formulae
                  if e.get("pinned")]
        pinned += [f"{r['token']} {e['version']}" for r, e in casks if e.get("pinned")]
        if pinned:
            ctx.out.opoo(f"Not upgrading {pluralize('pinned package', len(pinned), True)}:\n"
                         + ", ".join(pinned))
        plan.formulae = [(r, "upgrade") for r, e in formulae if not e.get("pinned")]
        plan.casks = [(r, "upgrade") for r, e in casks if not e.get("pinned")]
    planned = {cat.full_name(r) for r, _ in plan.formulae}
    for record, _ in plan.formulae:
        add_missing_dependencies(catalogue, plan, record, planned)
    plan.named = [cat.full_name(r) for r, _ in plan.formulae] + [r["token"] for r, _ in plan.casks]
    return plan


def plan_reinstall(ctx, args):
    return plan_install(ctx, args, command="reinstall")


PLANNERS = {"install": plan_install, "upgrade": plan_upgrade, "reinstall": plan_reinstall}


def current_plan(ctx, command, args):
    """The plan of this invocation, made once (making it may already print warnings)."""
    if "plan" not in ctx.cache:
        ctx.cache["plan"] = PLANNERS[command](ctx, args)
    return ctx.cache["plan"]


# -- the question -------------------------------------------------------------------------------


def plan_lines(ctx, plan):
    """What Homebrew's ask mode prints before its question."""
    catalogue = ctx.catalogue()
    lines = []
    verb = "upgrade" if plan.command == "upgrade" else "install"
    for how in ("install", "reinstall", "upgrade"):
        records = [r for r, h in plan.formulae if h == how]
        if not records:
            continue
        if how == "upgrade":
            # Homebrew 6.0.18: "==> Would upgrade 1 outdated package", then "name old -> new".
            lines.append(ctx.out.headline(
                f"Would upgrade {pluralize('outdated package', len(records), True)}", "blue"))
            for record in records:
                old = catalogue.latest_keg(catalogue.installed_formula(record))
                lines.append(f"{cat.full_name(record)} {old} -> {cat.pkg_version(record)}")
            continue
        lines.append(ctx.out.headline(
            f"Would {how} {pluralize('formula', len(records), True)}:", "blue"))
        lines += [cat.full_name(r) for r in records]
    if plan.dependencies:
        owners = to_sentence(dict.fromkeys(owner for _, owner in plan.dependencies))
        lines.append(ctx.out.headline(
            f"Would install {pluralize('dependency', len(plan.dependencies), True)} for "
            f"{owners}:", "blue"))
        lines += sorted(cat.full_name(r) for r, _ in plan.dependencies)
    if plan.casks:
        lines.append(ctx.out.headline(
            f"Would {verb} {pluralize('cask', len(plan.casks), True)}:", "blue"))
        lines += [r["token"] for r, _ in plan.casks]
    return lines


def ask(ctx, plan, action=None, show_plan=True):
    if not can_ask(ctx.out):
        return
    if show_plan:
        for line in plan_lines(ctx, plan):
            ctx.out.puts(line)
    confirm(ctx.out, action or ACTION_WORDS.get(plan.command, "installation"))


def ask_mode(ctx, args, plan):
    """Whether the default behaviour asks. Homebrew 6's ask mode is on unless HOMEBREW_NO_ASK
    (NONINTERACTIVE does not turn it off): `upgrade` always asks, `install` and `reinstall` when
    the plan holds more than the named packages. Scenarios may choose another mode."""
    if args.has("--yes", "-y", "--no-ask") or ctx.env.get("HOMEBREW_NO_ASK"):
        return False
    mode = ctx.options.get("ask", "homebrew")
    if mode == "homebrew":
        mode = "always" if plan.command == "upgrade" else "dependencies"
    return mode == "always" or (mode == "dependencies" and bool(plan.dependencies))


def phase_plan(ctx, args, plan):
    if plan.command == "upgrade" and (plan.formulae or plan.casks):
        catalogue = ctx.catalogue()
        count = len(plan.formulae) + len(plan.casks)
        ctx.out.oh1(f"Upgrading {pluralize('outdated package', count, True)}:")
        for record, _ in plan.formulae:
            old = catalogue.latest_keg(catalogue.installed_formula(record))
            ctx.out.puts(f"{cat.full_name(record)} {old} -> {cat.pkg_version(record)}")
        for record, _ in plan.casks:
            ctx.out.puts(f"{record['token']} {catalogue.installed_cask(record)['version']} -> "
                         f"{record['version']}")
    if not plan.empty() and ask_mode(ctx, args, plan):
        ask(ctx, plan)


# -- downloads ----------------------------------------------------------------------------------


def formula_download(ctx, record):
    tag = ctx.platform.bottle_tag
    if cat.bottled(record):
        url = cat.bottle_url(record, tag)
        sha = url.rsplit(":", 1)[-1]
        redirect = (f"https://pkg-containers.githubusercontent.com/ghcr1/blobs/sha256:{sha}"
                    "?se=2026-08-22T12%3A40%3A00Z&sig=c2lnbmF0dXJl&sp=r&spr=https&sr=b&sv=2019-12-12")
        basename = f"{record['name']}--{cat.pkg_version(record)}.{tag}.bottle.tar.gz"
        return Download("Bottle", record["name"], cat.pkg_version(record), cat.bottle_size(record),
                        url=url, redirect=redirect,
                        cached=ctx.platform.cached_download(url, basename))
    url = cat.source_url(record)
    return Download("Formula", record["name"], record["version"], cat.bottle_size(record),
                    url=url, cached=ctx.platform.cached_download(url, url.rsplit("/", 1)[-1]))


def manifest_download(ctx, record):
    url = f"https://ghcr.io/v2/homebrew/core/{record['name']}/manifests/{cat.pkg_version(record)}"
    basename = f"{record['name']}-{cat.pkg_version(record)}.bottle_manifest.json"
    return Download("Bottle Manifest", record["name"], cat.pkg_version(record),
                    cat.spread(record["name"] + "manifest", 6_000, 40_000), url=url,
                    cached=ctx.platform.cached_download(url, basename))


def cask_download(ctx, record):
    url = cat.cask_url(record)
    return Download("Cask", record["token"], record["version"], cat.cask_size(record), url=url,
                    cached=ctx.platform.cached_download(url, url.rsplit("/", 1)[-1]))


def download_style(ctx):
    style = ctx.options.get("download_style", "auto")
    if style == "auto":
        return "classic" if ctx.env.get("HOMEBREW_DOWNLOAD_CONCURRENCY") == "1" else "queue"
    return style


def play(ctx, heading, downloads, seconds):
    """Plays one download display in the configured style; returns the failures' messages."""
    if download_style(ctx) == "classic":
        if downloads:
            ctx.out.oh1(heading)
        return play_classic(ctx.out, downloads, seconds)
    return play_queue(ctx.out, heading, downloads, seconds, ctx.env)


def phase_fetch(ctx, plan):
    seconds = float(ctx.options.get("download_seconds", 1.0))
    formulae = [r for r, _ in plan.dependencies] + [r for r, _ in plan.formulae]
    manifests = [manifest_download(ctx, r) for r in formulae if cat.bottled(r)]
    play(ctx, "Downloading bottle manifests", manifests, seconds * 0.2)
    downloads = [formula_download(ctx, r) for r in formulae]
    downloads += [cask_download(ctx, r) for r, _ in plan.casks]
    names = [ctx.out.identifier(name) for name in plan.named]
    errors = play(ctx, f"Fetching downloads for: {to_sentence(names)}", downloads, seconds)
    if errors:
        raise Exit(1)
    with ctx.store.transaction() as document:
        cache = document.setdefault("cache", [])
        for download in downloads:
            basename = download.cached.split("/downloads/", 1)[-1].split("--", 1)[-1]
            if not any(item.get("url") == download.url for item in cache):
                cache.append({"name": download.name, "url": download.url, "file": basename,
                              "size": download.size})


# -- installing -----------------------------------------------------------------------------------


def summary_line(ctx, text):
    badge = ctx.env.get("HOMEBREW_INSTALL_BADGE", "🍺") if ctx.out.emoji() else ""
    ctx.out.puts(f"{badge}  {text}" if badge else text)


def keg_summary(ctx, record, version):
    return (f"{ctx.platform.cellar}/{record['name']}/{version}: "
            f"{cat.formula_files(record)} files, {disk_usage_readable(cat.formula_size(record))}")


def caveats_text(ctx, record):
    text = record.get("caveats")
    if not text:
        return None
    return (text.replace("$HOMEBREW_PREFIX", ctx.platform.prefix)
            .replace("$HOMEBREW_CELLAR", ctx.platform.cellar))


def pour(ctx, record):
    if cat.bottled(record):
        ctx.out.ohai(f"Pouring {cat.bottle_file(record, ctx.platform.bottle_tag)}")
        summary_line(ctx, keg_summary(ctx, record, cat.pkg_version(record)))
    else:
        cellar = f"{ctx.platform.cellar}/{record['name']}/{cat.pkg_version(record)}"
        ctx.out.ohai(f"./configure --disable-silent-rules --prefix={cellar}")
        ctx.out.ohai("make install")
        summary_line(ctx, keg_summary(ctx, record, cat.pkg_version(record))
                     + f", built in {cat.spread(record['name'], 3, 40)} seconds")


def record_keg(ctx, record, on_request, replace):
    with ctx.store.transaction() as document:
        catalogue = ctx.catalogue(document)
        catalogue.ensure_recorded("formula", record)
        installed = document.setdefault("formulae", {})
        entry = installed.get(cat.full_name(record))
        keg = {"version": cat.pkg_version(record), "time": int(time.time()),
               "on_request": on_request or bool(entry and any(
                   k.get("on_request") for k in entry.get("kegs", [])))}
        if entry is None:
            installed[cat.full_name(record)] = {"kegs": [keg], "pinned": False}
        elif replace:
            entry["kegs"] = [keg]
            entry.pop("linked", None)
        else:
            kegs = [k for k in entry["kegs"] if k["version"] != keg["version"]]
            entry["kegs"] = kegs + [keg]
            entry.pop("linked", None)


def cleanup_after(ctx, record, old_versions):
    if ctx.env.get("HOMEBREW_NO_INSTALL_CLEANUP"):
        return
    ctx.out.ohai(f"Running `brew cleanup {record['name']}`...")
    if ctx.out.hints():
        ctx.out.puts("Disable this behaviour by setting `HOMEBREW_NO_INSTALL_CLEANUP=1`.")
        ctx.out.puts("Hide these hints with `HOMEBREW_NO_ENV_HINTS=1` (see `man brew`).")
    for version in old_versions:
        ctx.out.puts(f"Removing: {ctx.platform.cellar}/{record['name']}/{version}... "
                     f"({cat.formula_files(record)} files, "
                     f"{disk_usage_readable(cat.formula_size(record))})")


def install_formula(ctx, record, how, on_request):
    catalogue = ctx.catalogue()
    entry = catalogue.installed_formula(record)
    old_versions = [v for v in catalogue.keg_versions(entry) if v != cat.pkg_version(record)] \
        if entry else []
    name = cat.full_name(record)
    if how == "upgrade":
        ctx.out.ohai(f"Upgrading {name}")
        ctx.out.puts(f"  {catalogue.latest_keg(entry)} -> {cat.pkg_version(record)}")
    elif how == "reinstall":
        ctx.out.ohai(f"Reinstalling {name}")
    else:
        ctx.out.ohai(f"Installing {name}")
    pour(ctx, record)
    cleanup = how == "upgrade" and not ctx.env.get("HOMEBREW_NO_INSTALL_CLEANUP")
    record_keg(ctx, record, on_request, replace=cleanup or how == "reinstall")
    caveats = caveats_text(ctx, record)
    if caveats:
        ctx.out.ohai("Caveats", caveats.rstrip("\n"))
    cleanup_after(ctx, record, old_versions if how == "upgrade" else [])


def app_target(ctx, record):
    return f"/Applications/{cat.cask_app(record)}"


def install_cask(ctx, record, how):
    catalogue = ctx.catalogue()
    token = record["token"]
    app = cat.cask_app(record)
    entry = catalogue.installed_cask(record)
    pkgs = [a["pkg"][0] for a in cat.cask_artifacts(record) if "pkg" in a]
    if how == "upgrade":
        ctx.out.ohai(f"Upgrading {token}")
    else:
        ctx.out.ohai(f"Installing Cask {ctx.out.identifier(token)}")
    if entry and how in ("upgrade", "reinstall") and not pkgs:
        ctx.out.ohai(f"Backing App '{app}' up to "
                     f"'{ctx.platform.caskroom}/{token}/{entry['version']}/{app}'")
        ctx.out.ohai(f"Removing App '{app_target(ctx, record)}'")
    if pkgs:
        ctx.out.ohai(f"Running installer for {token} with `sudo` (which may request your "
                     "password)...")
        ctx.out.puts(f"installer: Package name is {(record.get('name') or [token])[0]}")
        ctx.out.puts("installer: Installing at base path /")
        ctx.out.puts("installer: The install was successful.")
    else:
        ctx.out.ohai(f"Moving App '{app}' to '{app_target(ctx, record)}'")
    if entry and how in ("upgrade", "reinstall"):
        ctx.out.ohai(f"Purging files for version {entry['version']} of Cask {token}")
    with ctx.store.transaction() as document:
        ctx.catalogue(document).ensure_recorded("cask", record)
        casks = document.setdefault("casks", {})
        old = casks.get(cat.full_token(record), {})
        casks[cat.full_token(record)] = {"version": record["version"], "time": int(time.time()),
                                         "pinned": bool(old.get("pinned")),
                                         **({"pinned_version": old["pinned_version"]}
                                            if old.get("pinned_version") else {})}
    caveats = caveats_text(ctx, record)
    if caveats:
        ctx.out.ohai("Caveats", caveats.rstrip("\n"))
    word = {"upgrade": "upgraded", "reinstall": "reinstalled"}.get(how, "installed")
    summary_line(ctx, f"{token} was successfully {word}!")


def phase_install(ctx, plan):
    by_owner = {}
    for record, owner in plan.dependencies:
        by_owner.setdefault(owner, []).append(record)
    for record, how in plan.formulae:
        owner = cat.full_name(record)
        dependencies = by_owner.pop(owner, [])
        if dependencies:
            ctx.out.ohai(f"Installing dependencies for {owner}: "
                         f"{to_sentence(ctx.out.identifier(cat.full_name(d)) for d in dependencies)}")
            for dependency in dependencies:
                ctx.out.ohai(f"Installing {owner} dependency: "
                             f"{ctx.out.identifier(cat.full_name(dependency))}")
                pour(ctx, dependency)
                record_keg(ctx, dependency, on_request=False, replace=False)
        install_formula(ctx, record, how, on_request=True)
    for owner, dependencies in by_owner.items():
        for dependency in dependencies:
            ctx.out.ohai(f"Installing {owner} dependency: "
                         f"{ctx.out.identifier(cat.full_name(dependency))}")
            pour(ctx, dependency)
            record_keg(ctx, dependency, on_request=False, replace=False)
    for record, how in plan.casks:
        install_cask(ctx, record, how)


def run_phases(ctx, command, args, phases=PHASES):
    plan = current_plan(ctx, command, args)
    if "plan" in phases:
        phase_plan(ctx, args, plan)
    if plan.empty():
        return
    if "fetch" in phases:
        phase_fetch(ctx, plan)
    if "install" in phases:
        phase_install(ctx, plan)


def cmd_install(ctx, args, phases=PHASES):
    run_phases(ctx, "install", args, phases)


def cmd_upgrade(ctx, args, phases=PHASES):
    run_phases(ctx, "upgrade", args, phases)


def cmd_reinstall(ctx, args, phases=PHASES):
    require_names(ctx, args)
    run_phases(ctx, "reinstall", args, phases)


def cmd_fetch(ctx, args, phases=PHASES):
    require_names(ctx, args)
    catalogue = ctx.catalogue()
    plan = Plan("fetch")
    for name in args.named:
        kind, record = resolve(ctx, catalogue, args, name)
        (plan.formulae if kind == "formula" else plan.casks).append((record, "fetch"))
        plan.named.append(name)
    if "fetch" in phases:
        phase_fetch(ctx, plan)


# -- uninstalling ---------------------------------------------------------------------------------


def cmd_uninstall(ctx, args, phases=PHASES):
    require_names(ctx, args)
    for name in args.named:
        catalogue = ctx.catalogue()
        record = None if args.cask_only else catalogue.formula(name)
        if record is not None and catalogue.installed_formula(record):
            uninstall_formula(ctx, catalogue, record, args)
            continue
        cask = None if args.formula_only else catalogue.cask(name)
        if cask is not None and catalogue.installed_cask(cask):
            uninstall_cask(ctx, cask, args)
            continue
        if cask is not None and record is None:
            ctx.odie(f"Cask '{cask['token']}' is not installed.")
        if record is not None:
            ctx.odie(f"No such keg: {ctx.platform.cellar}/{record['name']}")
        ctx.odie(f'No installed keg or cask with the name "{name}".')


def uninstall_formula(ctx, catalogue, record, args):
    entry = catalogue.installed_formula(record)
    dependents = [d for d in catalogue.installed_dependents(record)
                  if d not in args.named and d.rsplit("/", 1)[-1] not in args.named]
    if dependents and not args.has("--ignore-dependencies", "--force", "-f"):
        kegs = " ".join(f"{ctx.platform.cellar}/{record['name']}/{v}"
                        for v in catalogue.keg_versions(entry))
        ctx.odie(f"Refusing to uninstall {kegs}\n"
                 f"because it is required by {to_sentence(sorted(dependents))}, which "
                 f"{'is' if len(dependents) == 1 else 'are'} currently installed.\n"
                 "You can override this and force removal with:\n"
                 f"  brew uninstall --ignore-dependencies {record['name']}")
    service = ctx.store.read().get("services", {}).get(cat.full_name(record), {})
    if service.get("status") == "started":
        ctx.out.puts(f"Stopping `{record['name']}`... (might take a while)")
        ctx.out.ohai(f"Successfully stopped `{record['name']}` "
                     f"(label: {ctx.platform.service_label(record['name'])})")
    for version in catalogue.keg_versions(entry):
        ctx.out.puts(f"Uninstalling {ctx.platform.cellar}/{record['name']}/{version}... "
                     f"({cat.formula_files(record)} files, "
                     f"{disk_usage_readable(cat.formula_size(record))})")
    with ctx.store.transaction() as document:
        document.get("formulae", {}).pop(cat.full_name(record), None)
        services = document.get("services", {})
        if cat.full_name(record) in services:
            services[cat.full_name(record)]["status"] = "none"


def uninstall_cask(ctx, record, args):
    token = record["token"]
    app = cat.cask_app(record)
    entry = ctx.catalogue().installed_cask(record)
    ctx.out.ohai(f"Uninstalling Cask {ctx.out.identifier(token)}")
    ctx.out.ohai(f"Backing App '{app}' up to "
                 f"'{ctx.platform.caskroom}/{token}/{entry['version']}/{app}'")
    ctx.out.ohai(f"Removing App '{app_target(ctx, record)}'")
    ctx.out.ohai(f"Purging files for version {entry['version']} of Cask {token}")
    if args.has("--zap"):
        ctx.out.ohai("Dispatching zap stanza")
        trash = [path for artifact in cat.cask_artifacts(record)
                 for stanza in artifact.get("zap", []) for path in stanza.get("trash", [])]
        if trash:
            ctx.out.ohai("Trashing files:", "\n".join(trash))
        ctx.out.ohai(f"Removing all staged versions of Cask '{token}'")
    with ctx.store.transaction() as document:
        document.get("casks", {}).pop(cat.full_token(record), None)
