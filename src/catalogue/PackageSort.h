#pragma once

#include <QList>
#include <QStringList>

#include <utility>

// The package sort rule: by name, ascending, the way a file browser orders names (letter case
// ignored, runs of digits compared by value, letters in the user's locale order), stable so that
// equal names keep the order the parser produced (a formula stays ahead of a cask of that name).
namespace PackageSort {

// Positions of `names` in sorted order; the permutation every list sort applies.
QList<qsizetype> order(const QStringList& names);

// Sorts any list of package records by their `name` field.
template <typename Record> void sortByName(QList<Record>& records) {
    QStringList names;
    names.reserve(records.size());
    for (const Record& record : records)
        names.append(record.name);
    const QList<qsizetype> positions = order(names);
    QList<Record> sorted;
    sorted.reserve(records.size());
    for (const qsizetype position : positions)
        sorted.append(std::move(records[position]));
    records = std::move(sorted);
}

} // namespace PackageSort
