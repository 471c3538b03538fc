#include "PackageSort.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace PackageSort {

namespace {

QCollator fileBrowserCollator() {
    QLocale locale;
    // Qt's collator ignores numeric mode under the C/POSIX locale (a plain code-point compare),
    // which would put tool10 before tool2. A session without a language setting still deserves
    // the file-browser order, so fall back to English collation there.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

QList<qsizetype> order(const QStringList& names) {
    QList<qsizetype> positions(names.size());
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    if (names.size() < 2)
        return positions;
    const QCollator collator = fileBrowserCollator();
    // One key per name makes each comparison a byte compare instead of a full collation.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& name : names)
        keys.push_back(collator.sortKey(name));
    std::stable_sort(positions.begin(), positions.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    });
    return positions;
}

} // namespace PackageSort
