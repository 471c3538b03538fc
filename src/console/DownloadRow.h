#pragma once

#include <QObject>
#include <QString>

// One package line of Homebrew's redrawn download display, read from the rendered console.
struct DownloadRow {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 received MEMBER received)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(bool done MEMBER done)

public:
    QString name; // never empty
    qint64 received = 0;
    qint64 total = 0; // always >= received and > 0
    bool done = false;

    bool operator==(const DownloadRow&) const = default;
};
