/*
 * Mirrors a terminal's lines as list rows and keeps a selection over them. update compares the
 * terminal with the rows held here and applies the difference in a fixed order: rows off the top,
 * rewritten rows, surplus rows off the bottom, new rows at the end. The calls that select or
 * extend work out a new cursor and go through setSelection, which clamps the rows and announces
 * those affected. Both paths share the rows and the selection, so a removal of rows adjusts the
 * selection in the same step.
 */
#include "model/ConsoleLines.h"

#include "platform/Clipboard.h"
#include "terminal/TerminalEmulator.h"

namespace {

// Rows a screen shows: none for the single empty line of a fresh console.
qsizetype shownLines(const TerminalEmulator& terminal) {
    const qsizetype count = terminal.lineCount();
    return count == 1 && terminal.lineText(0).isEmpty() ? 0 : count;
}

} // namespace

ConsoleLines::ConsoleLines(std::shared_ptr<Clipboard> clipboard, QObject* parent)
    : QAbstractListModel(parent), m_clipboard(std::move(clipboard)) {}

int ConsoleLines::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant ConsoleLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QString& line = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case LineRole:
        return line;
    case SelectedFromRole:
        // The offsets are worked out at each read and stored nowhere, so a changed selection needs
        // nothing but dataChanged for its rows.
        return int(m_selection.columnsOn(index.row(), line.size()).first);
    case SelectedToRole:
        return int(m_selection.columnsOn(index.row(), line.size()).second);
    default:
        return {};
    }
}

QHash<int, QByteArray> ConsoleLines::roleNames() const {
    return {{LineRole, "line"}, {SelectedFromRole, "selectedFrom"}, {SelectedToRole, "selectedTo"}};
}

bool ConsoleLines::update(TerminalEmulator& terminal) {
    const TerminalEmulator::Changes changes = terminal.takeChanges();
    const qsizetype target = shownLines(terminal);
    // Noted before any row moves, because the signals at the end compare against this state.
    const bool wasEmpty = empty();
    const qsizetype before = m_rows.size();
    const bool hadSelection = hasSelection();

    // Lines trimmed off the top leave as rows from the top. More may have gone than this list
    // held: lines written and trimmed again since the last update never became rows.
    const qsizetype dropped = std::min(changes.dropped, m_rows.size());
    if (dropped > 0) {
        beginRemoveRows({}, 0, int(dropped - 1));
        m_rows.remove(0, dropped);
        // The selection moves up together with the rows, or it would end on text further down.
        m_selection.dropLines(dropped);
        endRemoveRows();
    }

    // Rows that remain and may have been written: only those that differ change.
    const qsizetype kept = std::min(m_rows.size(), target);
    qsizetype firstChanged = -1;
    qsizetype lastChanged = -1;
    // firstWritten is used as a row number after the trim, so the dropped rows must be gone by
    // now. With 10 rows, 3 dropped and a target of 9, rows 0 to 6 are candidates here and rows 7
    // and 8 are inserted below.
    for (qsizetype row = changes.firstWritten; row < kept; ++row) {
        const QString& text = terminal.lineText(row);
        if (m_rows[row] == text)
            continue;
        m_rows[row] = text;
        if (firstChanged < 0)
            firstChanged = row;
        lastChanged = row;
    }
    // One signal spans the first to the last difference: changes in rows 2 and 5 announce 2 to 5,
    // unchanged rows between them included.
    if (firstChanged >= 0)
        Q_EMIT dataChanged(index(int(firstChanged)), index(int(lastChanged)),
                           {LineRole, SelectedFromRole, SelectedToRole, Qt::DisplayRole});

    // The screen became shorter: with 7 rows and a target of 4, rows 4 to 6 leave.
    if (m_rows.size() > target) {
        beginRemoveRows({}, int(target), int(m_rows.size() - 1));
        m_rows.remove(target, m_rows.size() - target);
        m_selection.clampRows(target);
        endRemoveRows();
    }
    if (m_rows.size() < target) {
        beginInsertRows({}, int(m_rows.size()), int(target - 1));
        for (qsizetype row = m_rows.size(); row < target; ++row)
            m_rows.append(terminal.lineText(row));
        endInsertRows();
    }
    if (m_rows.isEmpty()) {
        // A cleared console gives its memory back.
        m_rows = QList<QString>();
        m_selection.clear();
    }

    // The property signals wait until rows and selection agree, so a slot that reads them sees the
    // finished state. Dropping 3 rows and adding 3 leaves the count alone and emits no
    // countChanged.
    if (count() != before)
        Q_EMIT countChanged();
    if (empty() != wasEmpty)
        Q_EMIT emptyChanged();
    if (hadSelection != hasSelection())
        Q_EMIT selectionChanged();
    Q_EMIT updated();
    // The count is compared with what the trim left: 10 rows less 3, then 2 added, gives 9 against
    // 7, a change.
    return dropped > 0 || firstChanged >= 0 || count() != before - dropped;
}

void ConsoleLines::select(int anchorRow, int anchorColumn, int row, int column) {
    setSelection({anchorRow, anchorColumn}, {row, column});
}

void ConsoleLines::extendTo(int row, int column) {
    setSelection(m_selection.anchor(), {row, column});
}

ConsolePosition ConsoleLines::clampedCursor() const {
    // The stored column may lie past the end of its line, since setSelection clamps rows only and
    // a redraw can shorten a line.
    ConsolePosition cursor = m_selection.cursor();
    if (m_rows.isEmpty())
        return {};
    cursor.row = std::min(cursor.row, m_rows.size() - 1);
    cursor.column = std::min(cursor.column, m_rows[cursor.row].size());
    return cursor;
}

void ConsoleLines::extendBy(int rows, int columns) {
    if (m_rows.isEmpty())
        return;
    ConsolePosition cursor = clampedCursor();
    cursor.row = std::clamp<qsizetype>(cursor.row + rows, 0, m_rows.size() - 1);
    // The line moved to may be shorter: from column 40 onto a line of 12 characters the cursor
    // lands at 12. The steps below index into the line and need a column within it.
    cursor.column = std::min(cursor.column, m_rows[cursor.row].size());
    for (int step = 0; step < std::abs(columns); ++step) {
        const QString& line = m_rows[cursor.row];
        if (columns < 0) {
            if (cursor.column > 0) {
                --cursor.column;
                // Never between the two halves of a surrogate pair.
                if (cursor.column > 0 && line[cursor.column].isLowSurrogate())
                    --cursor.column;
            } else if (cursor.row > 0) {
                // Crossing a line end takes one step, as a line break would. At the very start of
                // the text the remaining steps do nothing.
                --cursor.row;
                cursor.column = m_rows[cursor.row].size();
            }
        } else {
            if (cursor.column < line.size()) {
                ++cursor.column;
                // Landing on a low surrogate means the step went over the high half only, so the
                // other half is passed too and the pair counts as one character.
                if (cursor.column < line.size() && line[cursor.column].isLowSurrogate())
                    ++cursor.column;
            } else if (cursor.row + 1 < m_rows.size()) {
                ++cursor.row;
                cursor.column = 0;
            }
        }
    }
    setSelection(m_selection.anchor(), cursor);
}

void ConsoleLines::extendToLineEdge(bool end) {
    if (m_rows.isEmpty())
        return;
    ConsolePosition cursor = clampedCursor();
    cursor.column = end ? m_rows[cursor.row].size() : 0;
    setSelection(m_selection.anchor(), cursor);
}

void ConsoleLines::selectAll() {
    if (m_rows.isEmpty())
        return;
    setSelection({}, {m_rows.size() - 1, m_rows.last().size()});
}

void ConsoleLines::clearSelection() {
    // Both ends collapse onto the cursor, so a later extendTo starts from there.
    setSelection(m_selection.cursor(), m_selection.cursor());
}

QString ConsoleLines::selectedText() const {
    return m_selection.text(m_rows);
}

void ConsoleLines::copySelection() {
    if (hasSelection() && m_clipboard)
        m_clipboard->setText(selectedText());
}

void ConsoleLines::setSelection(ConsolePosition anchor, ConsolePosition cursor) {
    // A copy is kept because rows that lose their selection must be announced as well as those
    // that gain it.
    const ConsoleSelection before = m_selection;
    const bool had = hasSelection();
    m_selection.set(anchor, cursor);
    m_selection.clampRows(m_rows.size());
    selectionRowsChanged(before);
    if (had != hasSelection())
        Q_EMIT selectionChanged();
}

void ConsoleLines::selectionRowsChanged(const ConsoleSelection& before) {
    if (m_rows.isEmpty())
        return;
    // The rows covered by either selection; rows outside both were and stay unselected.
    qsizetype first = m_rows.size();
    // These starting values stand for no rows: if both selections are empty, first stays above
    // last and nothing is emitted.
    qsizetype last = -1;
    const ConsoleSelection* both[] = {&before, &m_selection};
    for (const ConsoleSelection* selection : both) {
        if (selection->isEmpty())
            continue;
        first = std::min(first, selection->start().row);
        last = std::max(last, selection->end().row);
    }
    last = std::min(last, m_rows.size() - 1);
    if (first > last)
        return;
    // One range covers both selections: rows 2 to 4 before and 6 to 7 now announce 2 to 7.
    Q_EMIT dataChanged(index(int(first)), index(int(last)), {SelectedFromRole, SelectedToRole});
}
