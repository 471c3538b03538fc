/*
 * Keeps a cached search text for each top-level source row and filters the rows by it. Source
 * signals first patch the cache, then reach the proxy, whose filterAcceptsRow call reads it;
 * setFilterText changes only the text compared and leaves the cache alone. The proxy's own row
 * signals are passed on as countChanged. The order of connections in the constructor keeps cache
 * and source aligned, since slots of one signal run in the order they were connected.
 */
#include "model/RecordFilterModel.h"

#include "model/RecordListModel.h"

#include <algorithm>

RecordFilterModel::RecordFilterModel(QAbstractItemModel* source, Haystack haystackOf,
                                     QObject* parent)
    : QSortFilterProxyModel(parent), m_haystackOf(std::move(haystackOf)) {
    // Connected before setSourceModel, so that these run before the proxy's own handlers of the
    // same signals, which ask filterAcceptsRow about the rows concerned.
    connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    insertHaystacks(first, last);
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    removeHaystacks(first, last);
            });
    connect(source, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex& parent, int first, int last, const QModelIndex& destination,
                   int row) {
                if (!parent.isValid() && !destination.isValid())
                    moveHaystacks(first, last, row);
            });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (topLeft.isValid() && !topLeft.parent().isValid())
                    updateHaystacks(topLeft.row(), bottomRight.row());
            });
    connect(source, &QAbstractItemModel::modelReset, this, &RecordFilterModel::rebuildHaystacks);
    // A layout change does not say row by row where each entry went, so the whole cache is read
    // again, as after a reset.
    connect(source, &QAbstractItemModel::layoutChanged, this, &RecordFilterModel::rebuildHaystacks);
    setSourceModel(source);
    rebuildHaystacks();
    // These listen to the proxy, not the source, so a new filter text that hides or shows rows
    // also updates the count.
    connect(this, &QAbstractItemModel::rowsInserted, this, &RecordFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &RecordFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &RecordFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &RecordFilterModel::countChanged);
}

// `row` counts the filtered rows; data() maps it to the source row behind it.
QVariant RecordFilterModel::get(int row) const {
    return data(index(row, 0), RecordListModel::RecordRole);
}

void RecordFilterModel::setFilterText(const QString& text) {
    if (text == m_filterText)
        return;
    m_filterText = text;
    // Rows only: the proxy has one column, whose filter never changes.
    invalidateRowsFilter();
}

bool RecordFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (sourceParent.isValid())
        return false;
    if (m_filterText.isEmpty())
        return true;
    // A row the cache does not cover yet has its text built on the spot, so the index stays in
    // range.
    if (sourceRow < m_haystacks.size())
        return matches(m_haystacks.at(sourceRow), m_filterText);
    return matches(haystackAt(sourceRow), m_filterText);
}

QString RecordFilterModel::haystackAt(int sourceRow) const {
    const QAbstractItemModel* source = sourceModel();
    return m_haystackOf(source->data(source->index(sourceRow, 0), RecordListModel::RecordRole));
}

void RecordFilterModel::rebuildHaystacks() {
    m_haystacks.clear();
    const int rows = sourceModel()->rowCount();
    m_haystacks.reserve(rows);
    for (int row = 0; row < rows; ++row)
        m_haystacks.append(haystackAt(row));
}

// The source already holds the new rows, so their texts can be read from it. Opening the gap in
// one go shifts the tail once: rows 2 to 4 insert three empty entries at 2, which the built texts
// then fill.
void RecordFilterModel::insertHaystacks(int first, int last) {
    QStringList inserted;
    inserted.reserve(last - first + 1);
    for (int row = first; row <= last; ++row)
        inserted.append(haystackAt(row));
    m_haystacks.insert(first, inserted.size(), QString());
    std::move(inserted.begin(), inserted.end(), m_haystacks.begin() + first);
}

void RecordFilterModel::removeHaystacks(int first, int last) {
    m_haystacks.remove(first, last - first + 1);
}

// With A B C D E, moving rows 1 to 2 to destination 4 rotates the range 1 to 3 and gives A D B C
// E; destination 0 gives B C A D E. A destination from `first` to `last + 1` leaves the order as
// it is, so neither branch runs.
void RecordFilterModel::moveHaystacks(int first, int last, int destination) {
    // `destination` counts rows as they were before the move: the block goes in front of it.
    const auto begin = m_haystacks.begin();
    if (destination < first)
        std::rotate(begin + destination, begin + first, begin + last + 1);
    else if (destination > last + 1)
        std::rotate(begin + first, begin + last + 1, begin + destination);
}

void RecordFilterModel::updateHaystacks(int first, int last) {
    for (int row = first; row <= last; ++row)
        m_haystacks[row] = haystackAt(row);
}
