/*
 * Turns the console records into text for QCOMPARE's failure messages. Each toString() fills a
 * one-line pattern and hands back a newly allocated string, which Qt Test frees with delete[]. Two
 * helpers write optional strings and enum values, and a template extends the printers to optionals
 * of a record.
 */
#pragma once

#include "console/DownloadAction.h"
#include "console/DownloadEntry.h"
#include "console/DownloadRow.h"
#include "console/RecoveryHint.h"

#include <QMetaEnum>
#include <QString>
#include <QTest>

#include <optional>

// Readable values in QCOMPARE failure messages for the console records (found by ADL).

inline QString describe(const std::optional<QString>& text) {
    // The quotes tell an empty string, shown as "", from a missing one, shown as none.
    return text ? u'"' + *text + u'"' : QStringLiteral("none");
}

template <typename Enum> QString enumName(Enum value) {
    // Needs an enum registered with Qt's meta-object system. A value without a key gives a null
    // name, so the text is empty there.
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

inline char* toString(const DownloadAction& action) {
    return QTest::toString(QStringLiteral("%1(url=%2 file=%3 fraction=%4 received=%5 total=%6 "
                                          "name=%7 complete=%8)")
                               .arg(enumName(action.kind), action.url, action.fileName)
                               .arg(action.fraction)
                               .arg(action.received)
                               .arg(action.total)
                               .arg(describe(action.name))
                               .arg(action.complete));
}

inline char* toString(const DownloadRow& row) {
    return QTest::toString(QStringLiteral("Row(%1 %2/%3 done=%4 failed=%5 bytes=%6)")
                               .arg(row.name)
                               .arg(row.received)
                               .arg(row.total)
                               .arg(row.done)
                               .arg(row.failed)
                               .arg(row.hasBytes));
}

// arg() fills the lowest marker that is left, so the override goes to %5 and failed, passed last,
// to %6, although %6 stands first in the pattern.
inline char* toString(const DownloadEntry& entry) {
    return QTest::toString(QStringLiteral("Entry(%1 %2/%3 done=%4 failed=%6 override=%5)")
                               .arg(entry.name)
                               .arg(entry.receivedBytes)
                               .arg(entry.totalBytes)
                               .arg(entry.done)
                               .arg(entry.fractionOverride
                                        ? QString::number(*entry.fractionOverride)
                                        : QStringLiteral("none"))
                               .arg(entry.failed));
}

// isCask prints as 1, 0 or none, which keeps "not a cask" apart from "not known".
inline char* toString(const RecoveryHint& hint) {
    return QTest::toString(
        QStringLiteral("Hint(%1 token=%2 isCask=%3)")
            .arg(enumName(hint.kind), describe(hint.token),
                 hint.isCask ? QString::number(*hint.isCask) : QStringLiteral("none")));
}

template <typename T> char* toString(const std::optional<T>& value) {
    using ::toString;
    using QTest::toString;
    // Both using lines are needed so that the call finds the record printers above as well as Qt's
    // own for plain types. "none" is copied with qstrdup because the caller frees the result; a
    // bare literal could not be freed.
    return value ? toString(*value) : qstrdup("none");
}
