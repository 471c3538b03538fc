#include "PackageKind.h"

namespace PackageKind {

QString formula() {
    return QStringLiteral("Formula");
}

QString app() {
    return QStringLiteral("App");
}

QString flag(const QString& kind) {
    return kind == app() ? QStringLiteral("--cask") : QStringLiteral("--formula");
}

QString identity(const QString& kind, const QString& name) {
    return kind + u':' + name;
}

QStringList arguments(const QString& verb, const QString& kind, const QString& name) {
    return {verb, flag(kind), name};
}

} // namespace PackageKind
