#include "console/DownloadEntry.h"

#include "console/DownloadProgress.h"

#include <QtGlobal>

#include <cmath>

double DownloadEntry::fraction() const {
    // qBound also maps a NaN to a value inside the range, so callers never see one.
    if (fractionOverride)
        return qBound(0.0, *fractionOverride, 1.0);
    if (totalBytes <= 0)
        return done ? 1.0 : 0.0;
    return qBound(0.0, double(receivedBytes) / double(totalBytes), 1.0);
}

QString DownloadEntry::percentText() const {
    return QString::number(std::lround(fraction() * 100.0)) + u'%';
}

QString DownloadEntry::byteSummary() const {
    if (fractionOverride && totalBytes == 0)
        return percentText();
    return DownloadProgress::format(receivedBytes) + QStringLiteral(" / ") +
           DownloadProgress::format(totalBytes);
}

QString DownloadEntry::copyLine() const {
    return QStringLiteral("  ") + (done ? u'✓' : u'·') + u' ' + name + QStringLiteral(" — ") +
           byteSummary() + u'\n';
}
