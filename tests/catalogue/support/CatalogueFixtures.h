#pragma once

#include "catalogue/InstalledPackage.h"
#include "catalogue/PackageInfo.h"
#include "catalogue/PackageUpdate.h"
#include "catalogue/SearchResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Fixtures under tests/catalogue/fixtures and one-line texts of records, so that a failing
// comparison shows every field.
namespace CatalogueFixtures {

// The bytes of fixtures/<name>; empty when the file cannot be read.
QByteArray read(const QString& name);

QString describe(const InstalledPackage& package);
QString describe(const PackageUpdate& update);
QString describe(const SearchResult& result);
QString describe(const PackageInfo& info);

template <typename Record> QStringList describeAll(const QList<Record>& records) {
    QStringList lines;
    for (const Record& record : records)
        lines.append(describe(record));
    return lines;
}

} // namespace CatalogueFixtures
