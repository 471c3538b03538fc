#pragma once

#include <QSortFilterProxyModel>

#include <functional>

// A filtered view of a RecordListModel: the rows whose record the owner's predicate accepts, in
// the source order. The owner calls refilter() when the text the predicate reads changes.
class RecordFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using Predicate = std::function<bool(const QVariant& record)>;

    RecordFilterModel(QAbstractItemModel* source, Predicate accepts, QObject* parent = nullptr);

    int count() const { return rowCount(); }
    // The row `row` as its value type; an invalid QVariant outside the list.
    Q_INVOKABLE QVariant get(int row) const;
    void refilter();

Q_SIGNALS:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Predicate m_accepts;
};
