"""Commands that only read: info, search, outdated, list, deps, uses, leaves, desc and friends."""

import json
import re
import time

from . import catalogue as cat
from .packages import refuse_untrusted, resolve, unavailable_message, untrusted
from .terminal import disk_usage_readable, number_readable, pluralize

HOMEBREW_VERSION = "6.0.18"


def print_json(ctx, document):
    """JSON.pretty_generate: two-space indent, UTF-8 as is, one line feed at the end."""
    ctx.out.puts(json.dumps(document, indent=2, ensure_ascii=False))


def named_records(ctx, catalogue, args):
    """(formulae, casks) for the named arguments, or Homebrew's error for an unknown name."""
    formulae, casks = [], []
    for name in args.named:
        kind, record = resolve(ctx, catalogue, args, name)
        (formulae if kind == "formula" else casks).append(record)
    return formulae, casks


# -- info ---------------------------------------------------------------------------------------


def cmd_info(ctx, args, phases=None):
    catalogue = ctx.catalogue()
    tag = ctx.platform.bottle_tag
    if args.has("--json"):
        version = args.value("--json") or "v1"
        if version not in ("v1", "v2"):
            ctx.usage_error(f"invalid JSON version: {version}")
        if not args.named and not args.has("--installed", "--eval-all"):
            ctx.usage_error("This command requires at least 1 formula or cask argument.")
        if args.has("--installed"):
            # An untrusted tap's formulae are left out without a word, as Homebrew 6 does.
            formulae = [] if args.cask_only else [r for r, _ in catalogue.installed_formulae()
                                                  if not untrusted(ctx, r)]
            casks = [] if args.formula_only else [r for r, _ in catalogue.installed_casks()]
        elif args.has("--eval-all"):
            formulae = [] if args.cask_only else sorted(catalogue.formulae.values(),
                                                        key=lambda r: r["name"])
            casks = [] if args.formula_only else sorted(catalogue.casks.values(),
                                                        key=cat.full_token)
        else:
            formulae, casks = named_records(ctx, catalogue, args)
        if version == "v1":
            if args.cask_only:
                ctx.usage_error("Cannot specify `--cask` when using `--json=v1`!")
            print_json(ctx, [cat.formula_json(catalogue, r, tag) for r in formulae])
            return
        print_json(ctx, {"formulae": [cat.formula_json(catalogue, r, tag) for r in formulae],
                         "casks": [cat.cask_json(catalogue, r) for r in casks]})
        return
    if args.has("--installed"):
        items = ([] if args.cask_only else [("formula", r) for r, _ in catalogue.installed_formulae()])
        items += [] if args.formula_only else [("cask", r) for r, _ in catalogue.installed_casks()]
        for index, (kind, record) in enumerate(items):
            if index:
                ctx.out.puts()
            info_summary(ctx, catalogue, kind, record)
        return
    if not args.named:
        kegs = len(catalogue.installed_formulae())
        files = sum(cat.formula_files(r) for r, _ in catalogue.installed_formulae())
        size = sum(cat.formula_size(r) for r, _ in catalogue.installed_formulae())
        ctx.out.puts(f"{pluralize('keg', kegs, True)}, {number_readable(files)} files, "
                     f"{disk_usage_readable(size)}")
        return
    for index, name in enumerate(args.named):
        if index:
            ctx.out.puts()
        record = None if args.cask_only else catalogue.formula(name)
        if record is not None:
            info_formula(ctx, catalogue, record)
            continue
        cask = None if args.formula_only else catalogue.cask(name)
        if cask is not None:
            info_cask(ctx, catalogue, cask)
            continue
        ctx.ofail(unavailable_message(name, args.formula_only, args.cask_only))


def title(ctx, text):
    return ctx.out.headline(text, "green")


def info_summary(ctx, catalogue, kind, record):
    if kind == "formula":
        entry = catalogue.installed_formula(record)
        name = ctx.out.pretty_installed(cat.full_name(record))
        ctx.out.puts(title(ctx, f"{name}: {record.get('desc', '')}"))
        ctx.out.puts(f"Formula from {record.get('tap', cat.CORE_TAP)}")
        on_request = any(k.get("on_request") for k in entry.get("kegs", []))
        ctx.out.puts(f"Installed: {', '.join(catalogue.keg_versions(entry))} "
                     f"({'on request' if on_request else 'dependency'})")
    else:
        entry = catalogue.installed_cask(record)
        names = ", ".join(record.get("name", []))
        ctx.out.puts(title(ctx, f"{ctx.out.pretty_installed(cat.full_token(record))}: "
                           f"({names}) {record.get('desc', '')}"))
        ctx.out.puts(f"Cask from {record.get('tap', cat.CASK_TAP)}")
        ctx.out.puts(f"Installed: {entry['version']} (on request)")


def formatted_time(seconds):
    return time.strftime("%Y-%m-%d at %H:%M:%S", time.localtime(seconds))


def analytics_lines(ctx, record_key, core):
    if ctx.env.get("HOMEBREW_NO_ANALYTICS") or ctx.env.get("HOMEBREW_NO_GITHUB_API") or not core:
        return
    base = cat.spread(record_key, 900, 120_000)
    ctx.out.ohai("Analytics")
    ctx.out.puts(f"install: {number_readable(base)} (30 days), {number_readable(base * 3)} "
                 f"(90 days), {number_readable(base * 12)} (365 days)")
    if not record_key.startswith("cask:"):
        ctx.out.puts(f"install-on-request: {number_readable(base * 9 // 10)} (30 days), "
                     f"{number_readable(base * 27 // 10)} (90 days), "
                     f"{number_readable(base * 108 // 10)} (365 days)")
        ctx.out.puts("build-error: 0 (30 days)")


def dependency_status(ctx, catalogue, names):
    shown = []
    for name in names:
        record = catalogue.formula(name)
        installed = bool(record and catalogue.installed_formula(record))
        shown.append(ctx.out.pretty_installed(name) if installed else ctx.out.pretty_uninstalled(name))
    return ", ".join(shown)


def info_formula(ctx, catalogue, record):
    entry = catalogue.installed_formula(record)
    outdated = catalogue.formula_outdated(record, entry)
    version_text = f"stable {cat.pkg_version(record) if outdated else record['version']}"
    if cat.bottled(record):
        version_text += " (bottled)"
    versions = [version_text]
    if record.get("head_url"):
        versions.append("HEAD")
    if outdated:
        versions[0] = f"{catalogue.latest_keg(entry)} → {version_text}"
    name = cat.full_name(record)
    shown = ctx.out.pretty_installed(name) if entry else ctx.out.pretty_uninstalled(name)
    attrs = " [keg-only]" if record.get("keg_only") else ""
    ctx.out.puts(f"{title(ctx, shown)}: {', '.join(versions)}{attrs}")
    if record.get("desc"):
        ctx.out.puts(record["desc"])
    if record.get("homepage"):
        ctx.out.puts(record["homepage"])
    if record.get("aliases"):
        ctx.out.puts(f"Aliases: {', '.join(record['aliases'])}")
    if entry:
        on_request = any(k.get("on_request") for k in entry.get("kegs", []))
        ctx.out.puts(f"Installed ({'on request' if on_request else 'as dependency'})")
    else:
        ctx.out.puts("Not installed")
        if cat.bottled(record):
            ctx.out.puts(f"Bottle Size: {disk_usage_readable(cat.bottle_size(record))}")
            ctx.out.puts(f"Installed Size: {disk_usage_readable(cat.formula_size(record))}")
    tap = record.get("tap", cat.CORE_TAP)
    remote = ("https://github.com/Homebrew/homebrew-core" if tap == cat.CORE_TAP else
              f"https://github.com/{tap.split('/')[0]}/homebrew-{tap.split('/')[1]}")
    ctx.out.puts(f"From: {remote}/blob/HEAD/{cat.source_path(record)}")
    if tap != cat.CORE_TAP:
        ctx.out.puts(f"Tap: {tap}")
    if record.get("license"):
        ctx.out.puts(f"License: {record['license']}")
    if entry and entry.get("pinned") and ctx.out.is_tty(1):
        ctx.out.puts(f"Pinned: {entry.get('pinned_version', catalogue.latest_keg(entry))}")
    if entry:
        ctx.out.ohai("Installed Versions")
        versions = list(reversed(catalogue.keg_versions(entry)))
        width = max(len(v) for v in versions)
        for index, version in enumerate(versions):
            shown_version = version
            if index == 0 and outdated:
                shown_version = f"{version} → {cat.pkg_version(record)}"
            linked = " [Linked]" if index == 0 and entry.get("linked", True) else ""
            size = f"({cat.formula_files(record)} files, {disk_usage_readable(cat.formula_size(record))})"
            ctx.out.puts(f"{ctx.out.pretty_installed(name)} {shown_version.ljust(width)} {size}{linked}")
    lines = []
    if record.get("build_dependencies") and not cat.bottled(record):
        deps = record["build_dependencies"]
        lines.append(f"Build ({len(deps)}): {dependency_status(ctx, catalogue, deps)}")
    if record.get("dependencies"):
        deps = record["dependencies"]
        lines.append(f"Required ({len(deps)}): {dependency_status(ctx, catalogue, deps)}")
    runtime = catalogue.dependency_order(record)
    if entry and runtime:
        installed_count = sum(1 for d in runtime if catalogue.installed_formula(d))
        missing = len(runtime) - installed_count
        status = (f"all installed {ctx.out.success('✔')}" if missing == 0 else
                  f"{installed_count} installed {ctx.out.success('✔')}, {missing} missing "
                  f"{ctx.out.failure('✘')}")
        lines.append(f"Recursive Runtime ({len(runtime)}): {status}")
    if lines:
        ctx.out.ohai("Dependencies", *lines)
    if record.get("head_url"):
        ctx.out.ohai("Options", "--HEAD\n\tInstall HEAD version")
    caveats = record.get("caveats")
    if caveats:
        ctx.out.ohai("Caveats", caveats.replace("$HOMEBREW_PREFIX", ctx.platform.prefix).rstrip("\n"))
    analytics_lines(ctx, name, tap == cat.CORE_TAP)


def info_cask(ctx, catalogue, record):
    entry = catalogue.installed_cask(record)
    token = record["token"]
    shown = ctx.out.pretty_installed(token) if entry else ctx.out.pretty_uninstalled(token)
    line = f"{title(ctx, shown)}: {record['version']}"
    if record.get("auto_updates"):
        line += " (auto_updates)"
    ctx.out.puts(line)
    if record.get("homepage"):
        ctx.out.puts(record["homepage"])
    if entry:
        ctx.out.puts("Installed")
        ctx.out.puts(f"{ctx.platform.caskroom}/{token}/{entry['version']} "
                     f"({disk_usage_readable(cat.cask_size(record))})")
        if entry.get("time"):
            ctx.out.puts(f"  Installed using the formulae.brew.sh API on "
                         f"{formatted_time(entry['time'])}")
    else:
        ctx.out.puts("Not installed")
    tap = record.get("tap", cat.CASK_TAP)
    remote = ("https://github.com/Homebrew/homebrew-cask" if tap == cat.CASK_TAP else
              f"https://github.com/{tap.split('/')[0]}/homebrew-{tap.split('/')[1]}")
    ctx.out.puts(f"From: {remote}/blob/HEAD/{cat.cask_source_path(record)}")
    names = record.get("name", [])
    ctx.out.ohai("Names" if len(names) > 1 else "Name", "\n".join(names) or "None")
    ctx.out.ohai("Description", record.get("desc") or "None")
    formula_deps = record.get("depends_on", {}).get("formula", [])
    if formula_deps:
        ctx.out.ohai("Dependencies", dependency_status(ctx, catalogue, formula_deps))
    if record.get("languages"):
        ctx.out.ohai("Languages", ", ".join(record["languages"]))
    artifacts = []
    for artifact in cat.cask_artifacts(record):
        for key, label in (("app", "App"), ("pkg", "Pkg"), ("binary", "Binary")):
            for value in artifact.get(key, []):
                artifacts.append(f"{value} ({label})")
    ctx.out.ohai("Artifacts", *artifacts)
    if record.get("caveats"):
        ctx.out.ohai("Caveats", record["caveats"].rstrip("\n"))
    analytics_lines(ctx, "cask:" + token, tap == cat.CASK_TAP)


# -- search ---------------------------------------------------------------------------------------


def cmd_search(ctx, args, phases=None):
    if not args.named:
        ctx.usage_error("This command requires at least 1 text or regex argument.")
    query = " ".join(args.named)
    catalogue = ctx.catalogue()
    if len(query) > 1 and query.startswith("/") and query.endswith("/"):
        try:
            pattern = re.compile(query[1:-1], re.IGNORECASE)
        except re.error as error:
            ctx.odie(f"Invalid regex: {error}")
        matches = pattern.search
    else:
        lowered = query.lower()
        matches = lambda text: lowered in text.lower()  # noqa: E731
    formulae = [] if args.cask_only else sorted(
        cat.full_name(r) for r in catalogue.formulae.values()
        if matches(r["name"]) or matches(cat.full_name(r))
        or (args.has("--desc") and matches(r.get("desc") or "")))
    # Homebrew 6 loads every matching formula, and stops at one from an untrusted tap.
    for name in formulae:
        if untrusted(ctx, catalogue.formula(name)):
            refuse_untrusted(ctx, catalogue.formula(name))
    casks = [] if args.formula_only else sorted(
        cat.full_token(r) for r in catalogue.casks.values()
        if matches(r["token"]) or (args.has("--desc") and (
            matches(r.get("desc") or "") or any(matches(n) for n in r.get("name", [])))))
    if ctx.out.is_tty(1):
        formulae = [mark_installed(ctx, catalogue.formula(n), n, True, catalogue) for n in formulae]
        casks = [mark_installed(ctx, catalogue.cask(n), n, False, catalogue) for n in casks]
    if formulae:
        if ctx.out.is_tty(1):
            ctx.out.ohai("Formulae", ctx.out.columns(formulae))
        else:
            ctx.out.write("".join(name + "\n" for name in formulae))
    if formulae and casks:
        ctx.out.puts()
    if casks:
        if ctx.out.is_tty(1):
            ctx.out.ohai("Casks", ctx.out.columns(casks))
        else:
            ctx.out.write("".join(name + "\n" for name in casks))
    if not formulae and not casks:
        ctx.odie(f"No formulae or casks found for {json.dumps(query)}.")


def mark_installed(ctx, record, name, formula, catalogue):
    installed = catalogue.installed_formula(record) if formula else catalogue.installed_cask(record)
    return ctx.out.pretty_installed(name) if installed else name


# -- outdated -----------------------------------------------------------------------------------


def cmd_outdated(ctx, args, phases=None):
    if args.has("--json") and args.value("--json") not in (None, "v2"):
        ctx.odie(f"brew outdated --json={args.value('--json')} is no longer supported. "
                 "Use brew outdated --json=v2 instead.")
    catalogue = ctx.catalogue()
    greedy = args.has("--greedy", "--greedy-latest", "--greedy-auto-updates", "-g")
    formulae, casks = catalogue.outdated(greedy)
    formulae = [(r, e) for r, e in formulae if not untrusted(ctx, r)]
    if args.named:
        wanted_formulae, wanted_casks = set(), set()
        for name in args.named:
            kind, record = resolve(ctx, catalogue, args, name)
            if kind == "formula":
                wanted_formulae.add(cat.full_name(record))
            else:
                wanted_casks.add(cat.full_token(record))
        formulae = [(r, e) for r, e in formulae if cat.full_name(r) in wanted_formulae]
        casks = [(r, e) for r, e in catalogue.outdated(True)[1]
                 if cat.full_token(r) in wanted_casks]
    if args.cask_only:
        formulae = []
    if args.formula_only:
        casks = []
    if args.has("--json"):
        print_json(ctx, {
            "formulae": [cat.outdated_formula_json(catalogue, r, e) for r, e in formulae],
            "casks": [cat.outdated_cask_json(r, e) for r, e in casks]})
    else:
        verbose = (ctx.out.is_tty(1) or args.has("--verbose", "-v")) and not args.has("--quiet")
        for record, entry in formulae:
            if verbose:
                pinned = (f" [pinned at {entry.get('pinned_version')}]"
                          if entry.get("pinned") else "")
                ctx.out.puts(f"{cat.full_name(record)} ({', '.join(catalogue.keg_versions(entry))})"
                             f" < {cat.pkg_version(record)}{pinned}")
            else:
                ctx.out.puts(cat.full_name(record))
        for record, entry in casks:
            if verbose:
                ctx.out.puts(f"{record['token']} ({entry['version']}) != {record['version']}")
            else:
                ctx.out.puts(record["token"])
    if args.named and (formulae or casks):
        ctx.failed = True


# -- lists ----------------------------------------------------------------------------------------


def keg_files(ctx, record, version):
    root = f"{ctx.platform.cellar}/{record['name']}/{version}"
    lines = [f"{root}/bin/{binary}" for binary in record.get("binaries", [record["name"]])]
    lines.append(f"{root}/share/man/man1/{record['name']}.1")
    lines.append(f"{root}/share/doc/ ({max(cat.formula_files(record) - len(lines), 1)} files)")
    return lines


def cmd_list(ctx, args, phases=None):
    catalogue = ctx.catalogue()
    if args.named:
        for name in args.named:
            record = None if args.cask_only else catalogue.formula(name)
            if record is not None and catalogue.installed_formula(record):
                entry = catalogue.installed_formula(record)
                for line in keg_files(ctx, record, catalogue.latest_keg(entry)):
                    ctx.out.puts(line)
                continue
            cask = None if args.formula_only else catalogue.cask(name)
            if cask is not None and catalogue.installed_cask(cask):
                ctx.out.ohai("App", f"/Applications/{cat.cask_app(cask)} "
                             f"({cat.spread(cask['token'], 40, 4000)} files, "
                             f"{disk_usage_readable(cat.cask_size(cask))})")
                continue
            if record is not None or cask is None:
                ctx.ofail(f"No such keg: {ctx.platform.cellar}/{name}")
            else:
                ctx.ofail(f"Cask '{cask['token']}' is not installed.")
        return
    full = args.has("--full-name")
    formulae = catalogue.installed_formulae()
    casks = catalogue.installed_casks()
    if args.has("--pinned"):
        formulae = [(r, e) for r, e in formulae if e.get("pinned")]
        casks = []
    if args.cask_only:
        formulae = []
    if args.formula_only or args.has("--pinned"):
        casks = []

    def formula_text(record, entry):
        name = cat.full_name(record) if full else record["name"]
        if args.has("--versions"):
            return f"{name} {' '.join(catalogue.keg_versions(entry))}"
        return name

    def cask_text(record, entry):
        return f"{record['token']} {entry['version']}" if args.has("--versions") else record["token"]

    formula_names = [formula_text(r, e) for r, e in formulae]
    cask_names = [cask_text(r, e) for r, e in casks]
    one_per_line = not ctx.out.is_tty(1) or args.has("-1", "--versions", "-l")
    if one_per_line:
        ctx.out.write("".join(name + "\n" for name in formula_names + cask_names))
        return
    if formula_names:
        ctx.out.ohai("Formulae", ctx.out.columns(formula_names))
    if formula_names and cask_names:
        ctx.out.puts()
    if cask_names:
        ctx.out.ohai("Casks", ctx.out.columns(cask_names))


def print_tree(ctx, catalogue, record, prefix, seen):
    dependencies = [catalogue.formula(n) for n in record.get("dependencies", [])]
    dependencies = [d for d in dependencies if d is not None]
    for index, dependency in enumerate(dependencies):
        last = index == len(dependencies) - 1
        ctx.out.puts(f"{prefix}{'└── ' if last else '├── '}{cat.full_name(dependency)}")
        print_tree(ctx, catalogue, dependency, prefix + ("    " if last else "│   "), seen)


def cmd_deps(ctx, args, phases=None):
    catalogue = ctx.catalogue()
    include_build = args.has("--include-build")
    if not args.named:
        if not args.has("--installed"):
            ctx.usage_error("This command requires at least 1 formula or cask argument.")
        for record, _ in catalogue.installed_formulae():
            names = [cat.full_name(d) for d in catalogue.dependency_order(record, include_build)]
            ctx.out.puts(f"{cat.full_name(record)}: {' '.join(sorted(names))}".rstrip())
        return
    formulae, casks = named_records(ctx, catalogue, args)
    for record in formulae:
        if args.has("--tree"):
            ctx.out.puts(cat.full_name(record))
            print_tree(ctx, catalogue, record, "", set())
            ctx.out.puts()
        elif args.has("--direct", "-1"):
            for name in sorted(record.get("dependencies", [])):
                ctx.out.puts(name)
        else:
            for name in sorted(cat.full_name(d) for d in
                               catalogue.dependency_order(record, include_build)):
                ctx.out.puts(name)
    for record in casks:
        names = set()
        for dependency in catalogue.cask_formula_dependencies(record):
            names.add(cat.full_name(dependency))
            names.update(cat.full_name(d) for d in catalogue.dependency_order(dependency))
        for name in sorted(names):
            ctx.out.puts(name)


def cmd_uses(ctx, args, phases=None):
    catalogue = ctx.catalogue()
    if not args.named:
        ctx.usage_error("This command requires at least 1 formula argument.")
    targets = {cat.full_name(r) for r in named_records(ctx, catalogue, args)[0]}
    recursive = args.has("--recursive")
    if args.has("--installed"):
        candidates = [r for r, _ in catalogue.installed_formulae()]
    else:
        candidates = list(catalogue.formulae.values())
    users = []
    for record in candidates:
        needed = ({cat.full_name(d) for d in catalogue.dependency_order(record)} if recursive else
                  {cat.full_name(d) for d in (catalogue.formula(n) for n in
                                              record.get("dependencies", [])) if d is not None})
        if targets & needed:
            users.append(cat.full_name(record))
    for name in sorted(users):
        ctx.out.puts(name)


def cmd_leaves(ctx, args, phases=None):
    catalogue = ctx.catalogue()
    for record in sorted(catalogue.leaves(), key=cat.full_name):
        entry = catalogue.installed_formula(record)
        on_request = any(k.get("on_request") for k in entry.get("kegs", []))
        if args.has("--installed-on-request", "-r") and not on_request:
            continue
        if args.has("--installed-as-dependency", "-p") and on_request:
            continue
        ctx.out.puts(cat.full_name(record))


def cmd_desc(ctx, args, phases=None):
    catalogue = ctx.catalogue()
    if not args.named:
        ctx.usage_error("This command requires at least 1 formula or cask argument.")
    if args.has("--search", "-s", "--name", "-n", "--description", "-d"):
        query = " ".join(args.named).lower()
        for record in sorted(catalogue.formulae.values(), key=cat.full_name):
            if query in record["name"].lower() or query in (record.get("desc") or "").lower():
                ctx.out.puts(f"{cat.full_name(record)}: {record.get('desc')}")
        for record in sorted(catalogue.casks.values(), key=cat.full_token):
            if query in record["token"].lower() or query in (record.get("desc") or "").lower():
                ctx.out.puts(f"{record['token']}: ({', '.join(record.get('name', []))}) "
                             f"{record.get('desc')}")
        return
    formulae, casks = named_records(ctx, catalogue, args)
    for record in formulae:
        ctx.out.puts(f"{cat.full_name(record)}: {record.get('desc')}")
    for record in casks:
        ctx.out.puts(f"{record['token']}: ({', '.join(record.get('name', []))}) {record.get('desc')}")


def cmd_home(ctx, args, phases=None):
    if not args.named:
        return  # Homebrew opens https://brew.sh in a browser; the stand-in opens nothing.
    formulae, casks = named_records(ctx, ctx.catalogue(), args)
    for record in formulae:
        ctx.out.puts(f"Opening homepage for Formula {cat.full_name(record)}")
    for record in casks:
        ctx.out.puts(f"Opening homepage for Cask {record['token']}")


def cmd_cat(ctx, args, phases=None):
    if not args.named:
        ctx.usage_error("This command requires at least 1 formula or cask argument.")
    formulae, casks = named_records(ctx, ctx.catalogue(), args)
    for record in formulae:
        class_name = "".join(part.capitalize() for part in re.split(r"[-_@.+]", record["name"]))
        lines = [f"class {class_name} < Formula", f'  desc "{record.get("desc", "")}"',
                 f'  homepage "{record.get("homepage", "")}"',
                 f'  url "{cat.source_url(record)}"',
                 f'  sha256 "{cat.digest("source", record["name"], record["version"])}"',
                 f'  license "{record.get("license", "")}"']
        if record.get("revision"):
            lines.append(f"  revision {record['revision']}")
        lines.append("")
        for name in record.get("build_dependencies", []):
            lines.append(f'  depends_on "{name}" => :build')
        for name in record.get("dependencies", []):
            lines.append(f'  depends_on "{name}"')
        lines += ["", "  def install", '    system "./configure", *std_configure_args',
                  '    system "make", "install"', "  end", "", "  test do",
                  f'    system bin/"{record["name"]}", "--version"', "  end", "end"]
        ctx.out.puts("\n".join(lines))
    for record in casks:
        lines = [f'cask "{record["token"]}" do', f'  version "{record["version"]}"',
                 f'  sha256 "{cat.cask_json(ctx.catalogue(), record)["sha256"]}"', "",
                 f'  url "{cat.cask_url(record)}"',
                 f'  name "{(record.get("name") or [record["token"]])[0]}"',
                 f'  desc "{record.get("desc", "")}"', f'  homepage "{record.get("homepage", "")}"',
                 ""]
        if record.get("auto_updates"):
            lines.append("  auto_updates true")
        lines += [f'  app "{cat.cask_app(record)}"', "end"]
        ctx.out.puts("\n".join(lines))


def cmd_options(ctx, args, phases=None):
    catalogue = ctx.catalogue()
    if args.has("--installed"):
        records = [r for r, _ in catalogue.installed_formulae()]
    elif args.named:
        records = named_records(ctx, catalogue, args)[0]
    else:
        ctx.usage_error("This command requires at least 1 formula argument.")
    show_names = len(records) > 1
    for record in records:
        if record.get("head_url"):
            if show_names:
                ctx.out.puts(cat.full_name(record))
            ctx.out.puts("--HEAD\n\tInstall HEAD version")
            if show_names:
                ctx.out.puts()


def cmd_which(ctx, args, phases=None):
    """`brew which <command>` as `which-formula`: the formulae that provide that executable."""
    if not args.named:
        ctx.usage_error("This command requires at least 1 command argument.")
    catalogue = ctx.catalogue()
    for command in args.named:
        providers = sorted(cat.full_name(r) for r in catalogue.formulae.values()
                           if command in r.get("binaries", [r["name"]]))
        if not providers:
            ctx.failed = True
        for name in providers:
            ctx.out.puts(name)


def cmd_formulae(ctx, args, phases=None):
    names = sorted(cat.full_name(r) for r in ctx.catalogue().formulae.values())
    ctx.out.write("".join(name + "\n" for name in names))


def cmd_casks(ctx, args, phases=None):
    names = sorted(cat.full_token(r) for r in ctx.catalogue().casks.values())
    ctx.out.write("".join(name + "\n" for name in names))


def tap_counts(catalogue, tap):
    formulae = [r for r in catalogue.formulae.values() if r.get("tap", cat.CORE_TAP) == tap]
    casks = [r for r in catalogue.casks.values() if r.get("tap", cat.CASK_TAP) == tap]
    return formulae, casks


def cmd_tap_info(ctx, args, phases=None):
    catalogue = ctx.catalogue()
    document = catalogue.document
    taps = args.named or (document.get("taps", []) if args.has("--installed") else [])
    if args.has("--json"):
        result = []
        for tap in taps:
            formulae, casks = tap_counts(catalogue, tap)
            user, repo = (tap.split("/", 1) + [""])[:2]
            result.append({"name": tap, "user": user, "repo": repo,
                           "path": f"{ctx.platform.repository}/Library/Taps/{user}/homebrew-{repo}",
                           "installed": tap in document.get("taps", []), "official": False,
                           # Homebrew 6's tap trust (scenario option `untrusted_taps`).
                           "trusted": tap not in ctx.options.get("untrusted_taps", []),
                           "formula_names": [cat.full_name(r) for r in formulae],
                           "cask_tokens": [cat.full_token(r) for r in casks],
                           "remote": f"https://github.com/{user}/homebrew-{repo}"})
        print_json(ctx, result)
        return
    if not taps:
        installed = document.get("taps", [])
        formulae = sum(len(tap_counts(catalogue, t)[0]) for t in installed)
        ctx.out.puts(f"{pluralize('tap', len(installed), True)}, 0 private, "
                     f"{pluralize('formula', formulae, True)}, {number_readable(42 * len(installed))} "
                     f"files, {disk_usage_readable(131_000 * len(installed))}")
        return
    for index, tap in enumerate(taps):
        if index:
            ctx.out.puts()
        formulae, casks = tap_counts(catalogue, tap)
        user, repo = (tap.split("/", 1) + [""])[:2]
        ctx.out.puts(f"{tap}: {'Installed' if tap in document.get('taps', []) else 'Not installed'}")
        ctx.out.puts(f"{pluralize('formula', len(formulae), True)}")
        if casks:
            ctx.out.puts(f"{pluralize('cask', len(casks), True)}")
        ctx.out.puts(f"{ctx.platform.repository}/Library/Taps/{user}/homebrew-{repo} "
                     f"(42 files, {disk_usage_readable(131_000)})")
        ctx.out.puts(f"From: https://github.com/{user}/homebrew-{repo}")


# -- about Homebrew itself ------------------------------------------------------------------------


def cmd_version(ctx, args, phases=None):
    ctx.out.puts(f"Homebrew {HOMEBREW_VERSION}")


def cmd_config(ctx, args, phases=None):
    platform = ctx.platform
    lines = [f"HOMEBREW_VERSION: {HOMEBREW_VERSION}",
             "ORIGIN: https://github.com/Homebrew/brew",
             "HEAD: 6f7e8d9c0b1a2f3e4d5c6b7a8f9e0d1c2b3a4f5e",
             "Last commit: 5 days ago",
             "Branch: stable",
             "Core tap JSON: 22 Aug 12:00 UTC",
             "Core cask tap JSON: 22 Aug 12:00 UTC",
             f"HOMEBREW_PREFIX: {platform.prefix}",
             "HOMEBREW_CASK_OPTS: []",
             f"HOMEBREW_DOWNLOAD_CONCURRENCY: {ctx.env.get('HOMEBREW_DOWNLOAD_CONCURRENCY', 'auto')}"]
    for variable in ("HOMEBREW_NO_COLOR", "HOMEBREW_NO_ENV_HINTS", "HOMEBREW_NO_ASK",
                     "HOMEBREW_NO_AUTO_UPDATE", "HOMEBREW_NO_EMOJI", "HOMEBREW_NO_INSTALL_CLEANUP"):
        if ctx.env.get(variable):
            lines.append(f"{variable}: set")
    if ctx.env.get("SUDO_ASKPASS"):
        lines.append(f"SUDO_ASKPASS: {ctx.env['SUDO_ASKPASS']}")
    lines += [f"Homebrew Ruby: 3.4.5 => {platform.repository}/Library/Homebrew/vendor/"
              "portable-ruby/3.4.5/bin/ruby",
              "CPU: octa-core 64-bit",
              "Git: 2.39.5 => /usr/bin/git",
              "Curl: 7.88.1 => /usr/bin/curl"]
    if platform.mac:
        lines += ["macOS: 15.6-arm64", "CLT: 16.4.0.0.1.1747106510", "Xcode: N/A"]
    else:
        lines += ["Kernel: Linux x86_64 GNU/Linux", "OS: Debian GNU/Linux 12 (bookworm)",
                  "Host glibc: 2.36", "gcc-12: 12.2.0 => /usr/bin/gcc-12"]
    ctx.out.puts("\n".join(lines))


def cmd_doctor(ctx, args, phases=None):
    ctx.out.puts("Your system is ready to brew.")


def cmd_shellenv(ctx, args, phases=None):
    prefix = ctx.platform.prefix
    ctx.out.puts("\n".join([
        f'export HOMEBREW_PREFIX="{prefix}";',
        f'export HOMEBREW_CELLAR="{ctx.platform.cellar}";',
        f'export HOMEBREW_REPOSITORY="{ctx.platform.repository}";',
        f'export PATH="{prefix}/bin:{prefix}/sbin${{PATH+:$PATH}}";',
        '[ -z "${MANPATH-}" ] || export MANPATH=":${MANPATH#:}";',
        f'export INFOPATH="{prefix}/share/info:${{INFOPATH:-}}";']))


def cmd_analytics(ctx, args, phases=None):
    if args.named and args.named[0] in ("on", "off"):
        with ctx.store.transaction() as document:
            document["analytics"] = args.named[0] == "on"
        return
    if args.named and args.named[0] != "state":
        ctx.usage_error(f"unknown subcommand: {args.named[0]}")
    enabled = ctx.store.read().get("analytics", True) and not ctx.env.get("HOMEBREW_NO_ANALYTICS")
    ctx.out.puts("InfluxDB analytics are enabled." if enabled else "InfluxDB analytics are disabled.")


def cmd_prefix(ctx, args, phases=None):
    if not args.named:
        ctx.out.puts(ctx.platform.prefix)
        return
    for record in named_records(ctx, ctx.catalogue(), args)[0]:
        ctx.out.puts(f"{ctx.platform.prefix}/opt/{record['name']}")


def cmd_cellar(ctx, args, phases=None):
    ctx.out.puts(ctx.platform.cellar)


def cmd_caskroom(ctx, args, phases=None):
    ctx.out.puts(ctx.platform.caskroom)


def cmd_cache(ctx, args, phases=None):
    ctx.out.puts(ctx.platform.cache)


def cmd_repository(ctx, args, phases=None):
    ctx.out.puts(ctx.platform.repository)
