#pragma once

#include <QString>
#include <QStringView>

// The one test of whether a text may be placed on a `brew` command line as a package name.
namespace PackageName {

// True when `name` is a letter or digit followed only by letters, digits and @ + . _ / -, and
// none of its slash-separated parts is "." or ".." (so a name can never act as a relative path).
bool isValid(QStringView name);

// The name without its tap: "tinyhello" for "local/test/tinyhello", `name` itself when it has no
// tap. Homebrew lists installed formulae by this name (`info --json=v2` "name"), while `outdated`
// and `search` give a tap's packages by their full name. Commands that change packages use it
// too: naming a tap's package by its full name makes Homebrew trust that package as a side
// effect, and the app never trusts anything on the user's behalf.
QString shortName(const QString& name);

} // namespace PackageName
