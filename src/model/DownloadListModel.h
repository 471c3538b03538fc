#pragma once

#include "console/DownloadEntry.h"
#include "model/KeyedListModel.h"

// The live downloads of the running command, keyed by file name, with the number of finished
// ones kept beside the rows so that a view shows it without walking the list.
class DownloadListModel : public KeyedListModel<DownloadEntry, ByNameKey> {
    Q_OBJECT
    // RecordListModel's count again: the QML tooling does not follow a class template base, so
    // without it qmllint cannot find `count` on this type.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Rows whose download has finished.
    Q_PROPERTY(int doneCount READ doneCount NOTIFY doneCountChanged)

public:
    explicit DownloadListModel(QObject* parent = nullptr);

    int doneCount() const { return m_doneCount; }

Q_SIGNALS:
    void doneCountChanged();

private:
    void countDone();

    int m_doneCount = 0;
};
