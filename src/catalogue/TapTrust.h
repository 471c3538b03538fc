#pragma once

#include "ParseResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Homebrew 6 loads a tap's packages only from trusted taps. `info --json=v2 --installed` and
// `outdated --json=v2` leave an untrusted tap's formulae out without a word (and exit 0), so the
// app asks `brew tap-info --json --installed` which taps are untrusted and says so.
namespace TapTrust {

// The arguments of that question.
QStringList arguments();

// Installed taps that are neither official nor trusted, by name, in Homebrew's order. A tap
// without a "trusted" key (a Homebrew before tap trust) counts as trusted. Fails when the output
// is not a JSON array of objects.
ParseResult<QStringList> untrustedTaps(const QByteArray& output);

// The names in `cellar` (kegs on disk) that `listed` (the installed list's formula names) lacks.
QStringList unlisted(const QStringList& cellar, const QStringList& listed);

// The tap named by Homebrew's refusal to load a package from an untrusted tap ("Error: Refusing
// to load formula local/test/tinylib from untrusted tap local/test."), if `text` holds one.
std::optional<QString> refusedTap(const QString& text);

// The line that tells the user about one untrusted tap and what to run.
QString notice(const QString& tap);

} // namespace TapTrust
