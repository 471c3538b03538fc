/*
 * Translates a record's kind text into the enum, the shown title, the Homebrew flag and the row
 * id. The texts from formula and app are stored and compared, so they stay untranslated; only
 * title depends on the user's language.
 */
#include "PackageKind.h"

#include <QCoreApplication>

QString PackageKind::formula() {
    return QStringLiteral("Formula");
}

QString PackageKind::app() {
    return QStringLiteral("App");
}

PackageKind::Kind PackageKind::fromText(const QString& kind) {
    // The comparison is exact, so "app" in lower case counts as a formula.
    return kind == app() ? Kind::App : Kind::Formula;
}

QString PackageKind::title(Kind kind) {
    // Both calls spell out their literals so that Qt's translation tools can extract them from the
    // source.
    return kind == Kind::App ? QCoreApplication::translate("PackageKind", "App")
                             : QCoreApplication::translate("PackageKind", "Formula");
}

QString PackageKind::flag(const QString& kind) {
    return fromText(kind) == Kind::App ? QStringLiteral("--cask") : QStringLiteral("--formula");
}

QString PackageKind::identity(const QString& kind, const QString& name) {
    return kind + u':' + name;
}

QStringList PackageKind::arguments(const QString& verb, const QString& kind, const QString& name) {
    return {verb, flag(kind), name};
}
