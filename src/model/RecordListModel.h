#pragma once

#include <QAbstractListModel>

// The list models the views bind to share this face: a `count` property and two roles, `record`
// (the whole row as its value type, e.g. `model.record.name` in a delegate) and `id` (the key
// rows keep across refreshes). KeyedListModel<T> holds the rows.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RecordRole = Qt::UserRole + 1, IdRole };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }
    QHash<int, QByteArray> roleNames() const override;
    // The row `row` as its value type; an invalid QVariant outside the list.
    Q_INVOKABLE QVariant get(int row) const;

Q_SIGNALS:
    void countChanged();
    // Once after each refresh that changed anything, when every row signal has been sent.
    void contentChanged();

protected:
    // Connects the row signals to `countChanged`; subclasses call it from their constructor.
    void trackCount();
};
