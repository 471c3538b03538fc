#pragma once

#include "model/RecordListModel.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <algorithm>

// A list of records keyed by `Key(record)`. `assign` turns the old rows into the new ones with
// the fewest row signals: rows whose key went are removed, new keys are inserted, rows that moved
// are moved and a row whose record changed gets one dataChanged; nothing resets, so views keep
// scroll position, selection and open popovers across a refresh. Keys are expected to be unique;
// a repeated key is treated as a new row.
template <typename T, typename Key> class KeyedListModel : public RecordListModel {
public:
    explicit KeyedListModel(QObject* parent = nullptr) : RecordListModel(parent) { trackCount(); }

    const QList<T>& rows() const { return m_rows; }
    // The row whose key is `key`, or null (valid until the list next changes).
    const T* find(const QString& key) const {
        const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                        [&](const T& row) { return Key{}(row) == key; });
        return found == m_rows.cend() ? nullptr : &*found;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const T& row = m_rows.at(index.row());
        switch (role) {
        case RecordRole:
            return QVariant::fromValue(row);
        case IdRole:
            return Key{}(row);
        default:
            return {};
        }
    }

    // Makes the rows equal to `next`, emitting only what changed. Returns true when anything did.
    bool assign(const QList<T>& next) {
        if (next == m_rows)
            return false;
        // A first list arrives as one insertion: row by row, a filter proxy above would re-map
        // its rows thousands of times.
        if (m_rows.isEmpty()) {
            beginInsertRows({}, 0, int(next.size() - 1));
            m_rows = next;
            endInsertRows();
            Q_EMIT contentChanged();
            return true;
        }
        // The usual refresh: the same packages in the same order, a few of them changed. Keys
        // are only made for records that differ, and only those rows are touched.
        if (next.size() == m_rows.size() && sameKeysInOrder(next)) {
            for (qsizetype i = 0; i < next.size(); ++i) {
                if (!(m_rows[i] == next[i])) {
                    m_rows[i] = next[i];
                    const QModelIndex changed = index(int(i), 0);
                    Q_EMIT dataChanged(changed, changed);
                }
            }
            Q_EMIT contentChanged();
            return true;
        }
        QHash<QString, qsizetype> wanted;
        for (qsizetype i = 0; i < next.size(); ++i)
            wanted.insert(Key{}(next[i]), i);
        // Rows whose key is gone, from the end so that indexes stay valid.
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
            if (!wanted.contains(Key{}(m_rows[i]))) {
                beginRemoveRows({}, int(i), int(i));
                m_rows.removeAt(i);
                endRemoveRows();
            }
        }
        for (qsizetype i = 0; i < next.size(); ++i) {
            const QString key = Key{}(next[i]);
            qsizetype found = -1;
            for (qsizetype j = i; j < m_rows.size(); ++j) {
                if (Key{}(m_rows[j]) == key) {
                    found = j;
                    break;
                }
            }
            if (found < 0) {
                beginInsertRows({}, int(i), int(i));
                m_rows.insert(i, next[i]);
                endInsertRows();
                continue;
            }
            if (found != i) {
                beginMoveRows({}, int(found), int(found), {}, int(i));
                m_rows.move(found, i);
                endMoveRows();
            }
            if (!(m_rows[i] == next[i])) {
                m_rows[i] = next[i];
                const QModelIndex changed = index(int(i), 0);
                Q_EMIT dataChanged(changed, changed);
            }
        }
        // Left over: repeated keys of the old list.
        if (m_rows.size() > next.size()) {
            beginRemoveRows({}, int(next.size()), int(m_rows.size() - 1));
            m_rows.resize(next.size());
            endRemoveRows();
        }
        Q_EMIT contentChanged();
        return true;
    }

private:
    bool sameKeysInOrder(const QList<T>& next) const {
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (!(m_rows[i] == next[i]) && Key{}(m_rows[i]) != Key{}(next[i]))
                return false;
        }
        return true;
    }

    QList<T> m_rows;
};

// Keys of the records the views list.
struct ByIdKey {
    template <typename T> QString operator()(const T& record) const { return record.id(); }
};
struct ByIdMemberKey {
    template <typename T> QString operator()(const T& record) const { return record.id; }
};
struct ByNameKey {
    template <typename T> QString operator()(const T& record) const { return record.name; }
};
