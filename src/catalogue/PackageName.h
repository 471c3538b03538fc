#pragma once

#include <QStringView>

// The one test of whether a text may be placed on a `brew` command line as a package name.
namespace PackageName {

// True when `name` is a letter or digit followed only by letters, digits and @ + . _ / -, and
// none of its slash-separated parts is "." or ".." (so a name can never act as a relative path).
bool isValid(QStringView name);

} // namespace PackageName
