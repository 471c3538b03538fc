/*
 * Loads recorded test input from the source tree and flattens each catalogue record into one line
 * of text, its fields joined by " | " in a fixed order.
 */
#include "CatalogueFixtures.h"

#include "TestSupport.h"

#include <QFile>

namespace CatalogueFixtures {

QByteArray read(const QString& name) {
    QFile file(TestSupport::sourceDir() + QStringLiteral("/tests/catalogue/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString describe(const InstalledPackage& package) {
    return QStringList{package.kind, package.token, package.name, package.detail, package.version}
        .join(QStringLiteral(" | "));
}

QString describe(const PackageUpdate& update) {
    return QStringList{update.kind, update.name, update.installedVersions.join(u','),
                       update.currentVersion,
                       update.pinned ? QStringLiteral("pinned") : QStringLiteral("-")}
        .join(QStringLiteral(" | "));
}

QString describe(const SearchResult& result) {
    return QStringList{
        result.kind,    result.token,
        result.name,    result.detail,
        result.version, result.installed ? QStringLiteral("installed") : QStringLiteral("-")}
        .join(QStringLiteral(" | "));
}

// A missing size or caveat gets a placeholder, so it can be told from one that is present but
// empty.
QString describe(const PackageInfo& info) {
    return QStringList{info.kind,
                       info.token,
                       info.name,
                       info.description,
                       info.homepage,
                       info.version,
                       info.dependencies.join(u','),
                       info.installSize.value_or(QStringLiteral("(no size)")),
                       info.caveats.value_or(QStringLiteral("(no caveats)"))}
        .join(QStringLiteral(" | "));
}

} // namespace CatalogueFixtures
