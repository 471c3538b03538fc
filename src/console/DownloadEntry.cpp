/*
 * Derives what is shown about a download from its counts and flags on each call, so no derived
 * value can go stale. The percentage is built on the fraction, and the copied line on the byte
 * summary.
 */
#include "console/DownloadEntry.h"

#include "console/DownloadProgress.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cmath>

double DownloadEntry::fraction() const {
    // qBound also maps a NaN to a value inside the range, so callers never see one.
    if (fractionOverride)
        return qBound(0.0, *fractionOverride, 1.0);
    // Without a positive total there is nothing to divide by, so the done flag alone decides.
    if (totalBytes <= 0)
        return done ? 1.0 : 0.0;
    return qBound(0.0, double(receivedBytes) / double(totalBytes), 1.0);
}

QString DownloadEntry::percentText() const {
    // Rounds to the nearest whole number: 0.426 gives 43%, and 0.996 already gives 100%.
    return QString::number(std::lround(fraction() * 100.0)) + u'%';
}

QString DownloadEntry::byteSummary() const {
    if (failed)
        return QCoreApplication::translate("DownloadEntry", "Failed");
    // Once a total is known the byte counts are shown instead, even while the override still
    // drives the fraction.
    if (fractionOverride && totalBytes == 0)
        return percentText();
    if (totalBytes <= 0) {
        // An unknown total is never shown as zero.
        if (done)
            return receivedBytes > 0 ? DownloadProgress::format(receivedBytes)
                                     : QCoreApplication::translate("DownloadEntry", "Done");
        return QCoreApplication::translate("DownloadEntry", "%1 of unknown size")
            .arg(DownloadProgress::format(receivedBytes));
    }
    return DownloadProgress::format(receivedBytes) + QStringLiteral(" / ") +
           DownloadProgress::format(totalBytes);
}

QString DownloadEntry::copyLine() const {
    return QStringLiteral("  ") +
           (done     ? u'✓'
            : failed ? u'✗'
                     : u'·') +
           u' ' + name + QStringLiteral(" — ") + byteSummary() + u'\n';
}
