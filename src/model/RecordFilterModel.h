#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>

#include <functional>

// A filtered view of a RecordListModel: in the source order, the rows whose haystack (the text
// the owner derives from a record) contains the filter text, ignoring case; every row while the
// filter text is empty. Each row's haystack is built once when the row arrives or changes, so a
// new filter text costs one substring search per row and no copying of records.
class RecordFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using Haystack = std::function<QString(const QVariant& record)>;

    RecordFilterModel(QAbstractItemModel* source, Haystack haystackOf, QObject* parent = nullptr);

    // The filter rule, for callers that hold a single record.
    static bool matches(const QString& haystack, const QString& filterText) {
        return filterText.isEmpty() || haystack.contains(filterText, Qt::CaseInsensitive);
    }

    int count() const { return rowCount(); }
    // The row `row` as its value type; an invalid QVariant outside the list.
    Q_INVOKABLE QVariant get(int row) const;
    const QString& filterText() const { return m_filterText; }
    void setFilterText(const QString& text);

Q_SIGNALS:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString haystackAt(int sourceRow) const;
    void rebuildHaystacks();
    void insertHaystacks(int first, int last);
    void removeHaystacks(int first, int last);
    void moveHaystacks(int first, int last, int destination);
    void updateHaystacks(int first, int last);

    Haystack m_haystackOf;
    // One entry per source row, kept in step with the source before the proxy sees a change.
    QStringList m_haystacks;
    QString m_filterText;
};
