#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What one line of command output says about downloads; unused payload fields keep defaults.
struct DownloadAction {
    Q_GADGET

public:
    enum class Kind { None, Start, Progress, Bytes, Finish };
    Q_ENUM(Kind)

    Kind kind = Kind::None;
    QString url;                 // Start
    QString fileName;            // Start
    double fraction = 0.0;       // Progress, 0 <= fraction < 1
    qint64 received = 0;         // Bytes
    qint64 total = 0;            // Bytes
    std::optional<QString> name; // Bytes: the package the line names, if any
    bool complete = false;       // Bytes: received has reached total

    static DownloadAction none() { return {}; }
    static DownloadAction start(const QString& url, const QString& fileName);
    static DownloadAction progress(double fraction);
    static DownloadAction bytes(qint64 received, qint64 total, const std::optional<QString>& name,
                                bool complete);
    static DownloadAction finish();

    bool operator==(const DownloadAction&) const = default;
};
