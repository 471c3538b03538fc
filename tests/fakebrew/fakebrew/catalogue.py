"""Formula and cask definitions, what is installed, and Homebrew's JSON documents for them.

The catalogue stores compact records; every key Homebrew prints is filled in here, in
Homebrew's order, so the JSON has the exact shape of `brew info --json=v2`.
"""

import os
import pwd
import sys

try:  # the built-in module avoids loading OpenSSL, a large share of the start-up time
    from _sha256 import sha256
except ImportError:
    from hashlib import sha256

CORE_TAP = "homebrew/core"
CASK_TAP = "homebrew/cask"
TAP_HEADS = {CORE_TAP: "0f3c9c2d1e8b7a6f5e4d3c2b1a0f9e8d7c6b5a49",
             CASK_TAP: "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678"}


def digest(*parts):
    return sha256("\0".join(str(part) for part in parts).encode()).hexdigest()


def spread(seed, low, high):
    """A stable pseudo-random integer in [low, high] for sizes and counts without a record."""
    return low + int(digest(seed)[:8], 16) % (high - low + 1)


class Platform:
    """Where things live: Homebrew's Linux prefix on Linux, /opt/homebrew on macOS."""

    def __init__(self, env):
        self.mac = sys.platform == "darwin"
        self.home = env.get("HOME") or os.path.expanduser("~")
        self.prefix = "/opt/homebrew" if self.mac else "/home/linuxbrew/.linuxbrew"
        self.cellar = f"{self.prefix}/Cellar"
        self.caskroom = f"{self.prefix}/Caskroom"
        self.repository = self.prefix if self.mac else f"{self.prefix}/Homebrew"
        default_cache = (f"{self.home}/Library/Caches/Homebrew" if self.mac
                         else f"{self.home}/.cache/Homebrew")
        self.cache = env.get("HOMEBREW_CACHE") or default_cache
        machine = os.uname().machine.lower()
        if self.mac:
            self.bottle_tag = "arm64_sequoia"
        else:
            self.bottle_tag = "arm64_linux" if machine in ("aarch64", "arm64") else "x86_64_linux"
        try:
            self.user = env.get("USER") or pwd.getpwuid(os.getuid()).pw_name
        except KeyError:
            self.user = str(os.getuid())

    def service_label(self, name):
        return f"homebrew.mxcl.{name}" if self.mac else f"homebrew.{name}"

    def service_file(self, name):
        if self.mac:
            return f"~/Library/LaunchAgents/homebrew.mxcl.{name}.plist"
        return f"~/.config/systemd/user/homebrew.{name}.service"

    def cached_download(self, url, basename):
        return f"{self.cache}/downloads/{sha256(url.encode()).hexdigest()}--{basename}"


# -- formula records -----------------------------------------------------------------------------


def full_name(record):
    tap = record.get("tap", CORE_TAP)
    return record["name"] if tap == CORE_TAP else f"{tap}/{record['name']}"


def pkg_version(record):
    revision = record.get("revision", 0)
    return f"{record['version']}_{revision}" if revision else record["version"]


def bottled(record):
    return record.get("bottled", record.get("tap", CORE_TAP) == CORE_TAP)


def formula_size(record):
    return record.get("size") or spread(record["name"] + "size", 150_000, 40_000_000)


def formula_files(record):
    return record.get("files") or spread(record["name"] + "files", 6, 900)


def bottle_size(record):
    return record.get("bottle_size") or max(formula_size(record) // 3, 24_000)


def bottle_file(record, tag):
    return f"{record['name']}--{pkg_version(record)}.{tag}.bottle.tar.gz"


def bottle_url(record, tag):
    return (f"https://ghcr.io/v2/homebrew/core/{record['name']}/blobs/sha256:"
            f"{digest(record['name'], pkg_version(record), tag)}")


def source_url(record):
    return record.get("url") or (f"https://ftpmirror.example.org/{record['name']}/"
                                 f"{record['name']}-{record['version']}.tar.gz")


def source_path(record):
    name = record["name"]
    if record.get("tap", CORE_TAP) != CORE_TAP:
        return f"Formula/{name}.rb"
    shard = "lib" if name.startswith("lib") else name[0]
    return f"Formula/{shard}/{name}.rb"


# -- cask records --------------------------------------------------------------------------------


def full_token(record):
    tap = record.get("tap", CASK_TAP)
    return record["token"] if tap == CASK_TAP else f"{tap}/{record['token']}"


def cask_url(record):
    token, version = record["token"], record["version"]
    return record.get("url") or f"https://download.example.com/{token}/{version}/{token}-{version}.dmg"


def cask_size(record):
    return record.get("size") or spread(record["token"] + "size", 20_000_000, 250_000_000)


def cask_app(record):
    for artifact in cask_artifacts(record):
        if "app" in artifact:
            return artifact["app"][0]
    return f"{record['token'].replace('-', ' ').title()}.app"


def cask_artifacts(record):
    if "artifacts" in record:
        return record["artifacts"]
    app = record.get("app") or f"{record['token'].replace('-', ' ').title()}.app"
    support = app[:-4] if app.endswith(".app") else app
    return [{"app": [app]}, {"zap": [{"trash": [f"~/Library/Application Support/{support}"]}]}]


def cask_source_path(record):
    token = record["token"]
    if record.get("tap", CASK_TAP) != CASK_TAP:
        return f"Casks/{token}.rb"
    return f"Casks/{token[0]}/{token}.rb"


def cask_excluded_from_outdated(record, greedy=False):
    """Casks that update themselves, or are always "latest", are outdated only with --greedy."""
    return not greedy and (bool(record.get("auto_updates")) or record["version"] == "latest")


class Catalogue:
    """Look-ups over the catalogue and installed sets of one state document."""

    def __init__(self, document, overlay=None):
        self.document = document
        self.formulae = {}
        self.casks = {}
        self.overlay_names = set()
        for record in document["catalogue"].get("formulae", []):
            self.formulae[full_name(record)] = record
        for record in document["catalogue"].get("casks", []):
            self.casks[full_token(record)] = record
        for record in (overlay or {}).get("formulae", []):
            if full_name(record) not in self.formulae:
                self.formulae[full_name(record)] = record
                self.overlay_names.add(("formula", full_name(record)))
        for record in (overlay or {}).get("casks", []):
            if full_token(record) not in self.casks:
                self.casks[full_token(record)] = record
                self.overlay_names.add(("cask", full_token(record)))

    # -- finding -------------------------------------------------------------------------------

    def formula(self, name):
        if name in self.formulae:
            return self.formulae[name]
        lowered = name.lower()
        for key, record in self.formulae.items():
            if lowered in (key.lower(), record["name"].lower()):
                return record
            if lowered in [alias.lower() for alias in record.get("aliases", [])]:
                return record
            if lowered in [old.lower() for old in record.get("oldnames", [])]:
                return record
        return None

    def cask(self, token):
        if token in self.casks:
            return self.casks[token]
        lowered = token.lower()
        for key, record in self.casks.items():
            if lowered in (key.lower(), record["token"].lower()):
                return record
            if lowered in [old.lower() for old in record.get("old_tokens", [])]:
                return record
        return None

    def ensure_recorded(self, kind, record):
        """Keeps a scenario-only definition in the state once it is installed."""
        key = full_name(record) if kind == "formula" else full_token(record)
        if (kind, key) in self.overlay_names:
            section = "formulae" if kind == "formula" else "casks"
            self.document["catalogue"].setdefault(section, []).append(record)
            self.overlay_names.discard((kind, key))

    # -- installed state -----------------------------------------------------------------------

    def installed_formula(self, record):
        return self.document.get("formulae", {}).get(full_name(record))

    def installed_cask(self, record):
        return self.document.get("casks", {}).get(full_token(record))

    def installed_formulae(self):
        """(record, entry) pairs sorted by short name, as Formula.installed.sort."""
        pairs = []
        for key, entry in self.document.get("formulae", {}).items():
            record = self.formulae.get(key) or placeholder_formula(key, entry)
            pairs.append((record, entry))
        return sorted(pairs, key=lambda pair: (pair[0]["name"], full_name(pair[0])))

    def installed_casks(self):
        pairs = []
        for key, entry in self.document.get("casks", {}).items():
            record = self.casks.get(key) or placeholder_cask(key, entry)
            pairs.append((record, entry))
        return sorted(pairs, key=lambda pair: full_token(pair[0]))

    def keg_versions(self, entry):
        return [keg["version"] for keg in entry.get("kegs", [])]

    def latest_keg(self, entry):
        kegs = entry.get("kegs", [])
        return kegs[-1]["version"] if kegs else None

    def formula_outdated(self, record, entry=None):
        entry = entry if entry is not None else self.installed_formula(record)
        return bool(entry and entry.get("kegs")) and self.latest_keg(entry) != pkg_version(record)

    def cask_outdated(self, record, entry=None, greedy=False):
        entry = entry if entry is not None else self.installed_cask(record)
        if not entry or cask_excluded_from_outdated(record, greedy):
            return False
        return entry["version"] != record["version"]

    def outdated(self, greedy=False):
        """([(record, entry)] formulae, [(record, entry)] casks) that have a newer version."""
        formulae = [(r, e) for r, e in self.installed_formulae() if self.formula_outdated(r, e)]
        casks = [(r, e) for r, e in self.installed_casks() if self.cask_outdated(r, e, greedy)]
        return formulae, casks

    # -- dependencies --------------------------------------------------------------------------

    def dependency_order(self, record, include_build=False, seen=None):
        """Recursive dependencies, each after its own dependencies, without `record` itself."""
        seen = set() if seen is None else seen
        order = []
        names = list(record.get("dependencies", []))
        if include_build:
            names += record.get("build_dependencies", [])
        for name in names:
            dependency = self.formula(name)
            if dependency is None or full_name(dependency) in seen:
                continue
            seen.add(full_name(dependency))
            order += self.dependency_order(dependency, False, seen)
            order.append(dependency)
        return order

    def cask_formula_dependencies(self, record):
        names = record.get("depends_on", {}).get("formula", [])
        return [self.formula(name) for name in names if self.formula(name) is not None]

    def installed_dependents(self, record):
        """Names of installed formulae and casks that need `record`, directly or not."""
        target = full_name(record)
        dependents = []
        for other, _entry in self.installed_formulae():
            if full_name(other) != target and target in [
                    full_name(dep) for dep in self.dependency_order(other)]:
                dependents.append(full_name(other))
        for cask, _entry in self.installed_casks():
            needed = []
            for dependency in self.cask_formula_dependencies(cask):
                needed += [dependency] + self.dependency_order(dependency)
            if target in [full_name(dep) for dep in needed]:
                dependents.append(cask["token"])
        return dependents

    def leaves(self):
        needed = set()
        for record, _entry in self.installed_formulae():
            needed.update(full_name(dep) for dep in self.dependency_order(record))
        return [record for record, _entry in self.installed_formulae()
                if full_name(record) not in needed]

    def unneeded(self):
        """Formulae installed only as dependencies that nothing installed needs any more."""
        needed = set()
        for record, entry in self.installed_formulae():
            if any(keg.get("on_request") for keg in entry.get("kegs", [])):
                needed.add(full_name(record))
                needed.update(full_name(dep) for dep in self.dependency_order(record))
        for cask, _entry in self.installed_casks():
            for dependency in self.cask_formula_dependencies(cask):
                needed.add(full_name(dependency))
                needed.update(full_name(dep) for dep in self.dependency_order(dependency))
        return [record for record, _entry in self.installed_formulae()
                if full_name(record) not in needed]


def placeholder_formula(key, entry):
    name = key.rsplit("/", 1)[-1]
    tap = key.rsplit("/", 1)[0] if "/" in key else CORE_TAP
    kegs = entry.get("kegs", [])
    return {"name": name, "tap": tap, "version": kegs[-1]["version"] if kegs else "0"}


def placeholder_cask(key, entry):
    token = key.rsplit("/", 1)[-1]
    tap = key.rsplit("/", 1)[0] if "/" in key else CASK_TAP
    return {"token": token, "tap": tap, "version": entry.get("version", "0")}


# -- Homebrew's JSON -------------------------------------------------------------------------------


def formula_json(catalogue, record, tag):
    """One formula exactly as `brew info --json=v2` prints it."""
    name = record["name"]
    entry = catalogue.installed_formula(record)
    tap = record.get("tap", CORE_TAP)
    is_bottled = bottled(record)
    urls = {"stable": {"url": source_url(record), "tag": None, "revision": None, "using": None,
                       "checksum": digest("source", name, record["version"])}}
    if record.get("head_url"):
        urls["head"] = {"url": record["head_url"], "branch": "main", "using": None}
    bottle = {}
    if is_bottled:
        files = {}
        for bottle_tag, cellar in (("arm64_sequoia", "/opt/homebrew/Cellar"),
                                   ("x86_64_linux", ":any_skip_relocation")):
            files[bottle_tag] = {"cellar": cellar, "url": bottle_url(record, bottle_tag),
                                 "sha256": digest(name, pkg_version(record), bottle_tag)}
        bottle = {"stable": {"rebuild": 0, "root_url": "https://ghcr.io/v2/homebrew/core",
                             "files": files}}
    installed = []
    if entry:
        for keg in entry.get("kegs", []):
            installed.append(keg_json(catalogue, record, keg, is_bottled))
    pinned = bool(entry and entry.get("pinned"))
    linked = None
    if entry and entry.get("kegs"):
        linked = entry.get("linked", catalogue.latest_keg(entry))
    return {
        "name": name,
        "full_name": full_name(record),
        "tap": tap,
        "oldnames": record.get("oldnames", []),
        "aliases": record.get("aliases", []),
        "versioned_formulae": record.get("versioned_formulae", []),
        "desc": record.get("desc"),
        "license": record.get("license"),
        "homepage": record.get("homepage"),
        "versions": {"stable": record["version"], "head": "HEAD" if record.get("head_url") else None,
                     "bottle": is_bottled},
        "urls": urls,
        "patches": [],
        "revision": record.get("revision", 0),
        "version_scheme": 0,
        "compatibility_version": None,
        "autobump": tap == CORE_TAP,
        "no_autobump_message": None,
        "skip_livecheck": False,
        "bottle": bottle,
        "pour_bottle_only_if": None,
        "keg_only": bool(record.get("keg_only")),
        "keg_only_reason": record.get("keg_only_reason"),
        "options": [],
        "build_dependencies": record.get("build_dependencies", []),
        "dependencies": record.get("dependencies", []),
        "test_dependencies": [],
        "recommended_dependencies": [],
        "optional_dependencies": [],
        "uses_from_macos": record.get("uses_from_macos", []),
        "uses_from_macos_bounds": [],
        "requirements": [],
        "conflicts_with": record.get("conflicts_with", []),
        "conflicts_with_reasons": [None for _ in record.get("conflicts_with", [])],
        "link_overwrite": [],
        "caveats": record.get("caveats"),
        "installed": installed,
        "linked_keg": linked,
        "pinned": pinned,
        "outdated": catalogue.formula_outdated(record, entry),
        "deprecated": bool(record.get("deprecated")),
        "deprecation_date": record.get("deprecation_date"),
        "deprecation_reason": record.get("deprecation_reason"),
        "deprecation_replacement_formula": None,
        "deprecation_replacement_cask": None,
        "deprecate_args": None,
        "disabled": False,
        "disable_date": None,
        "disable_reason": None,
        "disable_replacement_formula": None,
        "disable_replacement_cask": None,
        "disable_args": None,
        "post_install_steps": None,
        "post_install_defined": False,
        "service": record.get("service"),
        "tap_git_head": TAP_HEADS.get(tap, digest(tap)[:40]),
        "ruby_source_path": source_path(record),
        "ruby_source_checksum": {"sha256": digest("ruby", name, record["version"])},
    }


def keg_json(catalogue, record, keg, is_bottled):
    """One installed keg of a formula's `installed` list."""
    document = {
        "version": keg["version"],
        "used_options": [],
        "built_as_bottle": is_bottled,
        "poured_from_bottle": is_bottled,
        "time": keg.get("time", 0),
        "runtime_dependencies": runtime_dependencies(catalogue, record),
        "installed_on_request": bool(keg.get("on_request")),
    }
    # Homebrew 6.0.18 gives no size here; a record with "installed_size" (bytes) plays a Homebrew
    # that does, for the details popover's size row.
    if "installed_size" in record:
        document["installed_size"] = record["installed_size"]
    return document


def runtime_dependencies(catalogue, record):
    direct = {full_name(d) for d in (catalogue.formula(n) for n in record.get("dependencies", []))
              if d is not None}
    result = []
    for dependency in catalogue.dependency_order(record):
        result.append({
            "full_name": full_name(dependency),
            "version": dependency["version"],
            "revision": dependency.get("revision", 0),
            "bottle_rebuild": 0,
            "pkg_version": pkg_version(dependency),
            "declared_directly": full_name(dependency) in direct,
        })
    return result


def cask_json(catalogue, record):
    """One cask exactly as `brew info --json=v2` prints it."""
    entry = catalogue.installed_cask(record)
    tap = record.get("tap", CASK_TAP)
    pinned = bool(entry and entry.get("pinned"))
    return {
        "token": record["token"],
        "full_token": full_token(record),
        "old_tokens": record.get("old_tokens", []),
        "tap": tap,
        "name": record.get("name", []),
        "desc": record.get("desc"),
        "homepage": record.get("homepage"),
        "url": cask_url(record),
        "url_specs": {},
        "version": record["version"],
        "autobump": tap == CASK_TAP,
        "no_autobump_message": None,
        "skip_livecheck": False,
        "installed": entry["version"] if entry else None,
        "installed_time": entry.get("time") if entry else None,
        "bundle_version": None,
        "bundle_short_version": None,
        "pinned": pinned,
        "pinned_version": entry.get("pinned_version", entry["version"]) if pinned else None,
        "outdated": catalogue.cask_outdated(record, entry),
        "sha256": record.get("sha256") or digest("cask", record["token"], record["version"]),
        "artifacts": cask_artifacts(record),
        "caveats": record.get("caveats"),
        "caveats_rosetta": None,
        "depends_on": record.get("depends_on", {}),
        "conflicts_with": record.get("conflicts_with"),
        "container": None,
        "rename": [],
        "auto_updates": record.get("auto_updates"),
        "deprecated": bool(record.get("deprecated")),
        "deprecation_date": None,
        "deprecation_reason": None,
        "deprecation_replacement_formula": None,
        "deprecation_replacement_cask": None,
        "deprecate_args": None,
        "disabled": False,
        "disable_date": None,
        "disable_reason": None,
        "disable_replacement_formula": None,
        "disable_replacement_cask": None,
        "disable_args": None,
        "tap_git_head": TAP_HEADS.get(tap, digest(tap)[:40]),
        "languages": record.get("languages", []),
        "ruby_source_path": cask_source_path(record),
        "ruby_source_checksum": {"sha256": digest("ruby", record["token"], record["version"])},
    }


def outdated_formula_json(catalogue, record, entry):
    return {
        "name": full_name(record),
        "installed_versions": catalogue.keg_versions(entry),
        "current_version": pkg_version(record),
        "pinned": bool(entry.get("pinned")),
        "pinned_version": entry.get("pinned_version") if entry.get("pinned") else None,
    }


def outdated_cask_json(record, entry):
    return {
        "name": record["token"],
        "installed_versions": [entry["version"]],
        "current_version": record["version"],
        "pinned": bool(entry.get("pinned")),
        "pinned_version": entry.get("pinned_version") if entry.get("pinned") else None,
    }
