/*
 * Names the roles, reads a row through RecordRole and turns insertions, removals and resets into
 * countChanged; until a subclass calls trackCount, those changes do not send it.
 */
#include "model/RecordListModel.h"

QHash<int, QByteArray> RecordListModel::roleNames() const {
    return {{RecordRole, QByteArrayLiteral("record")}, {IdRole, QByteArrayLiteral("id")}};
}

QVariant RecordListModel::get(int row) const {
    return data(index(row, 0), RecordRole);
}

void RecordListModel::trackCount() {
    connect(this, &QAbstractItemModel::rowsInserted, this, &RecordListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &RecordListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &RecordListModel::countChanged);
}
