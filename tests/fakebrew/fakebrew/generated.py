"""Large installations made on the fly: a scenario's "generate" part adds formulae and casks to
the catalogue and installs them, until the installed set and the outdated list have the sizes it
asks for. Names, descriptions and versions come from fixed word lists and a stable hash, so every
run makes the same packages; nothing large is stored in the repository.

The packages are added to the state once (a flag records it), so installs, upgrades and
uninstalls afterwards change them like any other package.
"""

from . import catalogue as cat
from .state import flag_is_set, set_flag

KEYS = {"installed", "casks", "outdated", "pinned"}

STEMS = ["acorn", "amber", "anvil", "arrow", "aster", "atlas", "aurora", "basalt", "beacon",
         "birch", "bolt", "breeze", "brook", "cairn", "canyon", "cedar", "cinder", "cobalt",
         "comet", "coral", "crane", "delta", "dune", "ember", "falcon", "fern", "fjord", "flint",
         "forge", "garnet", "glacier", "granite", "harbor", "hazel", "heron", "indigo", "iris",
         "jade", "juniper", "kestrel", "lagoon", "lantern", "lark", "lumen", "maple", "meadow",
         "mesa", "nebula", "nimbus", "oak", "onyx", "orbit", "pebble", "pine", "prism", "quartz",
         "raven", "reef", "ridge", "saffron", "sierra", "slate", "spruce", "summit", "tidal",
         "timber", "topaz", "tundra", "umber", "vale", "willow", "zephyr"]
PREFIXES = ["", "lib", "py-", "go-", "node-", "ruby-", "rust-", "x"]
SUFFIXES = ["", "-cli", "-utils", "d", "-server", "-lsp", "fmt", "-tools", "kit", "-viewer",
            "-sync", "ctl"]
APP_WORDS = ["Notes", "Studio", "Mail", "Player", "Sync", "Editor", "Browser", "Terminal",
             "Viewer", "Manager", "Capture", "Timer", "Chat", "Draw", "Scan", "Backup", "Reader",
             "Desk", "Launcher", "Monitor"]
KINDS = ["library", "command-line tool", "daemon", "formatter", "language server", "toolkit",
         "file viewer", "synchroniser", "controller"]
TOPICS = ["structured logs", "container images", "audio streams", "map tiles", "DNS zones",
          "Git repositories", "TLS certificates", "SQL schemas", "Markdown notes",
          "time series", "build caches", "network captures", "font files", "PDF documents",
          "JSON documents", "Unicode text", "disk images", "message queues"]
ADJECTIVES = ["Fast", "Small", "Portable", "Friendly", "Parallel", "Minimal", "Secure",
              "Extensible", "Interactive", "Lightweight", "Modern", "Scriptable"]
LICENSES = ["MIT", "Apache-2.0", "BSD-3-Clause", "GPL-3.0-or-later", "MPL-2.0", "ISC"]


def settings(scenarios):
    return scenarios.generate


def apply(ctx):
    """Adds the generated packages to the state once; later calls see the flag and return."""
    wanted = settings(ctx.scenarios)
    if not wanted:
        return
    flag = "generated:" + ",".join(f"{key}={wanted.get(key, 0)}" for key in sorted(KEYS))
    if flag_is_set(ctx.store.read(), flag):
        return
    with ctx.store.transaction() as document:
        if not flag_is_set(document, flag):
            populate(document, wanted)
            set_flag(document, flag)


def version_for(seed):
    return (f"{cat.spread(seed + 'major', 0, 14)}.{cat.spread(seed + 'minor', 0, 30)}."
            f"{cat.spread(seed + 'patch', 0, 9)}")


def newer(version):
    parts = version.split(".")
    parts[-1] = str(int(parts[-1]) + 1)
    return ".".join(parts)


def description(seed, kind):
    adjective = ADJECTIVES[cat.spread(seed + "adj", 0, len(ADJECTIVES) - 1)]
    topic = TOPICS[cat.spread(seed + "topic", 0, len(TOPICS) - 1)]
    return f"{adjective} {kind} for {topic}"


def formula_names(taken):
    for suffix in SUFFIXES:
        for prefix in PREFIXES:
            for stem in STEMS:
                name = prefix + stem + suffix
                if name not in taken:
                    yield name


def cask_names(taken):
    for word in APP_WORDS:
        for stem in STEMS:
            token = f"{stem}-{word.lower()}"
            if token not in taken:
                yield token, f"{stem.title()} {word}"


def populate(document, wanted):
    formulae = document.setdefault("formulae", {})
    casks = document.setdefault("casks", {})
    records = document["catalogue"]
    view = cat.Catalogue(document)
    have_outdated = sum(len(part) for part in view.outdated())
    have_pinned = sum(1 for part in view.outdated() for _record, entry in part
                      if entry.get("pinned"))
    add_casks = max(int(wanted.get("casks", 0)) - len(casks), 0)
    add_formulae = max(int(wanted.get("installed", 0)) - len(formulae) - len(casks) - add_casks, 0)
    outdated_left = max(int(wanted.get("outdated", 0)) - have_outdated, 0)
    pinned_left = min(max(int(wanted.get("pinned", 0)) - have_pinned, 0), outdated_left)
    total = add_formulae + add_casks
    # Outdated packages spread evenly over the new ones, pinned among the first of them.
    stride = total / outdated_left if outdated_left else 0
    outdated_at = {int(index * stride) for index in range(outdated_left)}
    position = 0

    def next_state():
        nonlocal position, pinned_left
        outdated = position in outdated_at
        pinned = outdated and pinned_left > 0
        if pinned:
            pinned_left -= 1
        position += 1
        return outdated, pinned

    taken = set(view.formulae) | set(view.casks)
    libraries = []
    names = formula_names(taken)
    for _ in range(add_formulae):
        name = next(names)
        taken.add(name)
        installed = version_for(name)
        outdated, pinned = next_state()
        record = {"name": name, "version": newer(installed) if outdated else installed,
                  "desc": description(name, "library" if name.startswith("lib") else
                                      KINDS[cat.spread(name + "kind", 1, len(KINDS) - 1)]),
                  "license": LICENSES[cat.spread(name + "licence", 0, len(LICENSES) - 1)],
                  "homepage": f"https://{name.replace('@', '-')}.example.org/"}
        if name.startswith("lib"):
            libraries.append(name)
        elif libraries:
            count = cat.spread(name + "deps", 0, min(3, len(libraries)))
            record["dependencies"] = sorted({libraries[cat.spread(f"{name}dep{i}", 0,
                                                                  len(libraries) - 1)]
                                             for i in range(count)})
        if cat.spread(name + "caveats", 0, 9) == 0:
            record["caveats"] = f"To start {name} now and restart at login:\n  brew services start {name}\n"
        records["formulae"].append(record)
        entry = {"kegs": [{"version": installed, "time": 1740000000 + cat.spread(name, 0, 9999999),
                           "on_request": not name.startswith("lib")}],
                 "pinned": pinned}
        if pinned:
            entry["pinned_version"] = installed
        formulae[name] = entry

    tokens = cask_names(taken)
    for _ in range(add_casks):
        token, title = next(tokens)
        taken.add(token)
        installed = version_for(token)
        outdated, pinned = next_state()
        records["casks"].append({
            "token": token, "name": [title],
            "desc": description(token, "desktop application"),
            "homepage": f"https://{token}.example.com/",
            "version": newer(installed) if outdated else installed,
            "app": f"{title}.app"})
        entry = {"version": installed, "time": 1740000000 + cat.spread(token, 0, 9999999),
                 "pinned": pinned}
        if pinned:
            entry["pinned_version"] = installed
        casks[token] = entry
