/*
 * Recounts the finished rows after every contentChanged and emits doneCountChanged only when the
 * number differs, so a refresh that alters other fields does not disturb views of the count.
 */
#include "model/DownloadListModel.h"

#include <algorithm>

DownloadListModel::DownloadListModel(QObject* parent)
    : KeyedListModel<DownloadEntry, ByNameKey>(parent) {
    // Every change of the rows ends in contentChanged, once per refresh.
    connect(this, &RecordListModel::contentChanged, this, &DownloadListModel::countDone);
}

void DownloadListModel::countDone() {
    const auto done = std::count_if(rows().cbegin(), rows().cend(),
                                    [](const DownloadEntry& entry) { return entry.done; });
    if (int(done) == m_doneCount)
        return;
    m_doneCount = int(done);
    Q_EMIT doneCountChanged();
}
