#pragma once

#include <QObject>
#include <QString>

#include <optional>

// One live download as the downloads view shows it; identity is `name`.
struct DownloadEntry {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 receivedBytes MEMBER receivedBytes)
    Q_PROPERTY(qint64 totalBytes MEMBER totalBytes)
    Q_PROPERTY(bool done MEMBER done)
    Q_PROPERTY(bool failed MEMBER failed)
    Q_PROPERTY(double fraction READ fraction)
    Q_PROPERTY(QString percentText READ percentText)
    Q_PROPERTY(QString byteSummary READ byteSummary)

public:
    QString name;
    qint64 receivedBytes = 0;
    qint64 totalBytes = 0; // 0 while the size is unknown
    bool done = false;
    // A fraction reported directly by a progress bar; wins over the byte counts.
    std::optional<double> fractionOverride;
    // Homebrew reported the download as failed.
    bool failed = false;

    // Completed share, always within 0...1.
    double fraction() const;
    // The fraction as a whole percentage, e.g. "43%".
    QString percentText() const;
    // "received / total" in display units, the percentage when only a fraction is known, the
    // received bytes "of unknown size" while Homebrew does not know the total, or "Failed".
    QString byteSummary() const;
    // The entry's line in copied console text, ending in "\n".
    QString copyLine() const;

    bool operator==(const DownloadEntry&) const = default;
};
