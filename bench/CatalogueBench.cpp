// Parsing Homebrew's package JSON, measured beside the bare JSON reader on the same bytes.
//
// The document is what `brew info --json=v2 --installed` prints for a large installation: about
// 400 formulae and 60 casks, every key Homebrew writes, in Homebrew's key order and 2-space
// indentation, built from real-shaped templates so that the run needs no fixture files.

#include "catalogue/InstalledPackage.h"
#include "catalogue/SearchResult.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

// Times three ways of reading one generated JSON document: Qt's own reader, then the parsers of
// InstalledPackage and SearchResult. formula() and cask() fill text templates by replacing
// @MARKER@ placeholders, and every variation comes from the package's index, so each run reads the
// same bytes. installedDocument() joins the pieces once and keeps the result in a static that all
// the benchmarks share. The two package benchmarks go through parseDocument(), which lets
// checkDocument() confirm the package count before the timed loop starts. reportSize() runs after
// the loop, because it needs the final iteration count.
constexpr int formulaCount = 400;
constexpr int caskCount = 60;

// One bottle file of a formula (Homebrew lists one per supported platform).
const char* const bottleTemplate = R"(            "@TAG@": {
              "cellar": "@CELLAR@",
              "url": "https://ghcr.io/v2/homebrew/core/@NAME@/blobs/sha256:@SHA@",
              "sha256": "@SHA@"
            })";

// An entry carries its own indentation and no trailing comma: formula() joins entries with a comma
// and a newline, and JSON allows no comma after the last one. The bottle, keg, formula and cask
// templates follow the same rule.
const char* const runtimeDependencyTemplate = R"(            {
              "full_name": "@DEP@",
              "version": "3.5.2",
              "revision": 0,
              "bottle_rebuild": 0,
              "pkg_version": "3.5.2",
              "declared_directly": true
            })";

// @RUNTIME@ stands at the start of its line because the entries that replace it are already
// indented.
const char* const kegTemplate = R"(        {
          "version": "@KEGVERSION@",
          "used_options": [],
          "built_as_bottle": true,
          "poured_from_bottle": true,
          "time": 1755946400,
          "runtime_dependencies": [
@RUNTIME@
          ],
          "installed_on_request": true
        })";

// @CAVEATS@ has no quotes around it, unlike the other values, since its replacement is either a
// quoted string or a bare null. A marker added here needs a matching replace() in formula(), or it
// stays in the document as literal text.
const char* const formulaTemplate = R"(    {
      "name": "@NAME@",
      "full_name": "@FULLNAME@",
      "tap": "@TAP@",
      "oldnames": [],
      "aliases": [],
      "versioned_formulae": [],
      "desc": "Example tool number @INDEX@ for benchmarking the package list",
      "license": "GPL-3.0-or-later",
      "homepage": "https://example.org/@NAME@/",
      "versions": {
        "stable": "@VERSION@",
        "head": null,
        "bottle": true
      },
      "urls": {
        "stable": {
          "url": "https://ftpmirror.example.org/@NAME@/@NAME@-@VERSION@.tar.gz",
          "tag": null,
          "revision": null,
          "using": null,
          "checksum": "52126be8cf1bddd7536886e74c053ad7d0ed2aa89b4b630f76785bac21695fcd"
        }
      },
      "patches": [],
      "revision": 1,
      "version_scheme": 0,
      "compatibility_version": null,
      "autobump": true,
      "no_autobump_message": null,
      "skip_livecheck": false,
      "bottle": {
        "stable": {
          "rebuild": 0,
          "root_url": "https://ghcr.io/v2/homebrew/core",
          "files": {
@BOTTLES@
          }
        }
      },
      "pour_bottle_only_if": null,
      "keg_only": false,
      "keg_only_reason": null,
      "options": [],
      "build_dependencies": [
        "pkgconf"
      ],
      "dependencies": [
@DEPENDENCIES@
      ],
      "test_dependencies": [],
      "recommended_dependencies": [],
      "optional_dependencies": [],
      "uses_from_macos": [
        "zlib"
      ],
      "uses_from_macos_bounds": [
        {}
      ],
      "requirements": [],
      "conflicts_with": [],
      "conflicts_with_reasons": [],
      "link_overwrite": [],
      "caveats": @CAVEATS@,
      "installed": [
@KEGS@
      ],
      "linked_keg": "@VERSION@",
      "pinned": false,
      "outdated": false,
      "deprecated": false,
      "deprecation_date": null,
      "deprecation_reason": null,
      "deprecation_replacement_formula": null,
      "deprecation_replacement_cask": null,
      "deprecate_args": null,
      "disabled": false,
      "disable_date": null,
      "disable_reason": null,
      "disable_replacement_formula": null,
      "disable_replacement_cask": null,
      "disable_args": null,
      "post_install_steps": null,
      "post_install_defined": false,
      "service": null,
      "tap_git_head": "0f3c9c2d1e8b7a6f5e4d3c2b1a0f9e8d7c6b5a49",
      "ruby_source_path": "Formula/@INITIAL@/@NAME@.rb",
      "ruby_source_checksum": {
        "sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"
      }
    })";

const char* const caskTemplate = R"(    {
      "token": "@NAME@",
      "full_token": "@NAME@",
      "old_tokens": [],
      "tap": "homebrew/cask",
      "name": [
        "Example App @INDEX@"
      ],
      "desc": "Example application number @INDEX@ for benchmarking",
      "homepage": "https://example.org/@NAME@/",
      "url": "https://download.example.com/@NAME@/@VERSION@/@NAME@-@VERSION@.dmg",
      "url_specs": {},
      "version": "@VERSION@",
      "autobump": true,
      "no_autobump_message": null,
      "skip_livecheck": false,
      "installed": "@VERSION@",
      "installed_time": 1755860000,
      "bundle_version": null,
      "bundle_short_version": null,
      "pinned": false,
      "pinned_version": null,
      "outdated": false,
      "sha256": "c64c05bdc0be845505d6e55e69e696a7f50d40846e76155f0c85d5ff5e7bbb84",
      "artifacts": [
        {
          "uninstall": [
            {
              "quit": "org.example.@NAME@",
              "launchctl": "org.example.@NAME@.helper"
            }
          ]
        },
        {
          "app": [
            "Example App @INDEX@.app"
          ]
        },
        {
          "zap": [
            {
              "trash": [
                "~/Library/Application Support/Example App @INDEX@",
                "~/Library/Caches/org.example.@NAME@",
                "~/Library/Preferences/org.example.@NAME@.plist",
                "~/Library/Saved Application State/org.example.@NAME@.savedState"
              ]
            }
          ]
        }
      ],
      "caveats": null,
      "caveats_rosetta": null,
      "depends_on": {
        "macos": {
          ">=": [
            "12"
          ]
        }
      },
      "conflicts_with": null,
      "container": null,
      "rename": [],
      "auto_updates": true,
      "deprecated": false,
      "deprecation_date": null,
      "deprecation_reason": null,
      "deprecation_replacement_formula": null,
      "deprecation_replacement_cask": null,
      "deprecate_args": null,
      "disabled": false,
      "disable_date": null,
      "disable_reason": null,
      "disable_replacement_formula": null,
      "disable_replacement_cask": null,
      "disable_args": null,
      "tap_git_head": "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678",
      "languages": [],
      "ruby_source_path": "Casks/@INITIAL@/@NAME@.rb",
      "ruby_source_checksum": {
        "sha256": "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0"
      }
    })";

// Each formula gets one bottle entry per tag, so a longer list enlarges all 400 formulae. Tags are
// read as Latin-1.
const char* const bottleTags[] = {"arm64_tahoe", "arm64_sequoia", "arm64_sonoma", "arm64_ventura",
                                  "tahoe",       "sequoia",       "sonoma",       "ventura",
                                  "arm64_linux", "x86_64_linux"};

QString formulaName(int index) {
    // Versioned and plain names, as a real installation mixes them.
    switch (index % 5) {
    case 0:
        return QStringLiteral("python@3.%1").arg(index % 14);
    case 1:
        return QStringLiteral("lib%1-utils").arg(index);
    default:
        return QStringLiteral("tool%1").arg(index);
    }
}

// Builds the inner lists first, then puts them into the formula template, where the remaining
// markers are replaced across the whole text.
QString formula(int index) {
    const QString name = formulaName(index) + (index % 5 == 0 ? QString::number(index) : QString());
    const bool tapped = index % 17 == 0;
    QStringList bottles;
    // Only the tag and cellar are filled in here. @NAME@ and @SHA@ stay in the text for the final
    // chain of replacements to fill.
    for (const char* tag : bottleTags)
        bottles.append(
            QString::fromLatin1(bottleTemplate)
                .replace(QStringLiteral("@TAG@"), QLatin1StringView(tag))
                .replace(QStringLiteral("@CELLAR@"), QStringLiteral(":any_skip_relocation")));
    // Between 8 and 24 dependencies, so the formulae differ in size: index 16 gives 24 and index
    // 17 gives 8 again.
    const int dependencyCount = 8 + index % 17;
    QStringList dependencies;
    QStringList runtime;
    for (int dependency = 0; dependency < dependencyCount; ++dependency) {
        // Steps of 7 spread the dependencies over the catalogue, and the remainder wraps past the
        // end: formula 399 starts with index 0. The largest offset is 23 * 7 + 1 = 162, below
        // formulaCount, so a formula never picks its own index.
        const QString depName = formulaName((index + dependency * 7 + 1) % formulaCount);
        dependencies.append(QStringLiteral("        \"%1\"").arg(depName));
        runtime.append(QString::fromLatin1(runtimeDependencyTemplate)
                           .replace(QStringLiteral("@DEP@"), depName));
    }
    // The index as last part keeps versions distinct: formula 30 has "2.7.30".
    const QString version = QStringLiteral("%1.%2.%3").arg(index % 7).arg(index % 23).arg(index);
    QStringList kegs;
    const int kegCount = index % 3 == 0 ? 2 : 1;
    // The last keg carries the current version, which is also the template's linked_keg; an
    // earlier one gets the suffix. Formula 3 has "3.3.3_old", then "3.3.3". Each keg repeats the
    // full runtime list, so a second keg adds noticeably to the size.
    for (int keg = 0; keg < kegCount; ++keg)
        kegs.append(QString::fromLatin1(kegTemplate)
                        .replace(QStringLiteral("@KEGVERSION@"),
                                 keg + 1 == kegCount ? version : version + QStringLiteral("_old"))
                        .replace(QStringLiteral("@RUNTIME@"), runtime.join(QStringLiteral(",\n"))));
    // The doubled backslashes leave \n escapes in the JSON text, since a raw line break is not
    // allowed inside a JSON string. The quotes belong to the value, so that the other case can be
    // a plain null.
    const QString caveats =
        index % 4 == 0
            ? QStringLiteral("\"To start the service now and restart at login:\\n  brew services "
                             "start %1\\nOr, if you don't want a background service:\\n  "
                             "$HOMEBREW_PREFIX/opt/%1/bin/%1 --foreground\\n\"")
                  .arg(name)
            : QStringLiteral("null");
    // @BOTTLES@ has to be replaced before @NAME@ and @SHA@, because the bottle entries bring in
    // more of those two markers. The checksum is 62 fixed digits plus the index in two, as "07"
    // for formula 7, which makes the 64 hex digits of a SHA-256.
    return QString::fromLatin1(formulaTemplate)
        .replace(QStringLiteral("@BOTTLES@"), bottles.join(QStringLiteral(",\n")))
        .replace(QStringLiteral("@DEPENDENCIES@"), dependencies.join(QStringLiteral(",\n")))
        .replace(QStringLiteral("@KEGS@"), kegs.join(QStringLiteral(",\n")))
        .replace(QStringLiteral("@CAVEATS@"), caveats)
        .replace(QStringLiteral("@FULLNAME@"),
                 tapped ? QStringLiteral("someuser/tools/") + name : name)
        .replace(QStringLiteral("@TAP@"),
                 tapped ? QStringLiteral("someuser/tools") : QStringLiteral("homebrew/core"))
        .replace(QStringLiteral("@NAME@"), name)
        .replace(QStringLiteral("@VERSION@"), version)
        .replace(QStringLiteral("@INDEX@"), QString::number(index))
        .replace(QStringLiteral("@INITIAL@"), name.left(1))
        .replace(QStringLiteral("@SHA@"),
                 QStringLiteral("4d1f5e1bd40a7c2b3f4c0e0b1a2d3c4e5f60718293a4b5c6d7e8f90a1b2c3d%1")
                     .arg(index % 100, 2, 10, QLatin1Char('0')));
}

// Cask versions have a comma in them, which also ends up in the download URL: cask 10 has
// "1.10,1010".
QString cask(int index) {
    const QString name = QStringLiteral("example-app-%1").arg(index);
    return QString::fromLatin1(caskTemplate)
        .replace(QStringLiteral("@NAME@"), name)
        .replace(QStringLiteral("@VERSION@"),
                 QStringLiteral("%1.%2,%3").arg(index % 9).arg(index).arg(1000 + index))
        .replace(QStringLiteral("@INDEX@"), QString::number(index))
        .replace(QStringLiteral("@INITIAL@"), name.left(1));
}

const QByteArray& installedDocument() {
    // Built on the first call and kept until the program ends, so the reference stays valid. The
    // benchmarks make that call before their loops, which keeps the building out of the measured
    // time.
    static const QByteArray document = [] {
        QStringList formulae;
        for (int index = 0; index < formulaCount; ++index)
            formulae.append(formula(index));
        QStringList casks;
        for (int index = 0; index < caskCount; ++index)
            casks.append(cask(index));
        return (QStringLiteral("{\n  \"formulae\": [\n") + formulae.join(QStringLiteral(",\n")) +
                QStringLiteral("\n  ],\n  \"casks\": [\n") + casks.join(QStringLiteral(",\n")) +
                QStringLiteral("\n  ]\n}\n"))
            .toUtf8();
    }();
    return document;
}

// Fails the run when the generated document does not give every package, so that a broken
// template cannot produce flattering figures.
bool checkDocument(benchmark::State& state) {
    // Both parsers are checked whichever one is about to be timed, and ok() is tested before
    // value() is read. The expected size is 400 + 60 = 460 packages.
    const auto installed = InstalledPackage::parse(installedDocument());
    const auto found = SearchResult::parse(installedDocument());
    if (!installed.ok() || installed.value().size() != formulaCount + caskCount || !found.ok() ||
        found.value().size() != formulaCount + caskCount) {
        // This only marks the run as failed; the caller still has to return on false.
        state.SkipWithError("the generated document does not parse into every package");
        return false;
    }
    return true;
}

void reportSize(benchmark::State& state) {
    // Total bytes over all iterations, from which the library works out a rate; the counter below
    // is the size of a single document.
    state.SetBytesProcessed(state.iterations() * installedDocument().size());
    state.counters["MiB"] = double(installedDocument().size()) / (1024.0 * 1024.0);
}

void BM_RawJsonParse(benchmark::State& state) {
    const QByteArray& document = installedDocument();
    for (auto _ : state) {
        QJsonDocument parsed = QJsonDocument::fromJson(document);
        // Keeps the compiler from dropping a parse whose result is never used. The result is
        // destroyed inside the loop, so freeing it is part of the measured time, here and in
        // parseDocument().
        benchmark::DoNotOptimize(parsed);
    }
    reportSize(state);
}

// One package parser over the same document as the raw parse.
template <typename Record> void parseDocument(benchmark::State& state) {
    // Runs outside the timed loop, so its two extra parses don't count in the figures.
    if (!checkDocument(state))
        return;
    const QByteArray& document = installedDocument();
    for (auto _ : state) {
        // Record needs a static parse() that takes the document's bytes; checkDocument() names its
        // two types itself, so another record type has to be added there too.
        auto parsed = Record::parse(document);
        benchmark::DoNotOptimize(parsed);
    }
    reportSize(state);
}

void BM_InstalledPackageParse(benchmark::State& state) {
    parseDocument<InstalledPackage>(state);
}

void BM_SearchResultParse(benchmark::State& state) {
    parseDocument<SearchResult>(state);
}

} // namespace

BENCHMARK(BM_RawJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstalledPackageParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchResultParse)->Unit(benchmark::kMillisecond);

// Supplies main() without creating a QCoreApplication, so code measured here can't depend on one.
BENCHMARK_MAIN();
