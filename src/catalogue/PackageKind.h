#pragma once

#include <QString>
#include <QStringList>

// The two kinds of package and what follows from a record's `kind` text.
namespace PackageKind {

// Kind text of a formula (a command-line tool or library).
QString formula();

// Kind text of a cask (an application).
QString app();

// "--cask" for exactly "App", "--formula" for anything else.
QString flag(const QString& kind);

// A row's identity: `kind` + ":" + the package's token or name.
QString identity(const QString& kind, const QString& name);

// `verb`, the kind flag, then `name`: the argument list of a one-package `brew` command.
QStringList arguments(const QString& verb, const QString& kind, const QString& name);

} // namespace PackageKind
