#include "model/RecordFilterModel.h"

#include "model/RecordListModel.h"

RecordFilterModel::RecordFilterModel(QAbstractItemModel* source, Predicate accepts, QObject* parent)
    : QSortFilterProxyModel(parent), m_accepts(std::move(accepts)) {
    setSourceModel(source);
    connect(this, &QAbstractItemModel::rowsInserted, this, &RecordFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &RecordFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &RecordFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &RecordFilterModel::countChanged);
}

QVariant RecordFilterModel::get(int row) const {
    return data(index(row, 0), RecordListModel::RecordRole);
}

void RecordFilterModel::refilter() {
    invalidateFilter();
}

bool RecordFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    return m_accepts(sourceModel()->data(row, RecordListModel::RecordRole));
}
