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
    Q_PROPERTY(bool failed MEMBER failed)
    Q_PROPERTY(bool hasBytes MEMBER hasBytes)

public:
    QString name; // never empty
    qint64 received = 0;
    // 0 while Homebrew does not know the size yet ("162.0 B/-------"); otherwise >= received.
    qint64 total = 0;
    bool done = false;
    // The row ended in Homebrew's failure mark; a failed row is never done.
    bool failed = false;
    // False for a status line without byte counts (e.g. "✔︎ Bottle foo (1.0)"): it only reports
    // how the download ended and leaves the counts seen before as they were.
    bool hasBytes = true;

    bool operator==(const DownloadRow&) const = default;
};
