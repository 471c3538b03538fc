#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The two kinds of package and what follows from a record's `kind` text. The text ("Formula",
// "App") stays the records' stored form, since row ids ("Formula:wget") and the installed list's
// filter are built from it; views compare the enum and show its title. A gadget rather than a
// namespace so that compiled QML bindings find the enum through its meta-type.
class PackageKind {
    Q_GADGET

public:
    enum class Kind { Formula, App };
    Q_ENUM(Kind)

    // The kind a `kind` text names: App for exactly "App", Formula for anything else (as `flag`
    // reads it).
    static Kind fromText(const QString& kind);

    // The kind's name as the lists show it, in the user's language.
    static QString title(Kind kind);

    // Kind text of a formula (a command-line tool or library).
    static QString formula();

    // Kind text of a cask (an application).
    static QString app();

    // "--cask" for exactly "App", "--formula" for anything else.
    static QString flag(const QString& kind);

    // A row's identity: `kind` + ":" + the package's token or name.
    static QString identity(const QString& kind, const QString& name);

    // `verb`, the kind flag, then `name`: the argument list of a one-package `brew` command.
    static QStringList arguments(const QString& verb, const QString& kind, const QString& name);
};
