#pragma once

#include "terminal/ConsoleSelection.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <memory>

class Clipboard;
class TerminalEmulator;

// The console's lines as a list for a view that lays out only the rows it shows, with the
// console's selection. Brought up to date from the screen model after every change by what the
// screen model says changed: one new line is one inserted row, a redrawn line one changed row,
// trimmed lines rows removed from the top. Rows are never reset, so a view keeps its scroll
// position and the selection stays on its text. Exposed as `model.session.lines`.
class ConsoleLines : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)

public:
    // `line`: the text; `selectedFrom`, `selectedTo`: the selected offsets of the line's text,
    // equal when none of it is selected.
    enum Role { LineRole = Qt::UserRole + 1, SelectedFromRole, SelectedToRole };

    ConsoleLines(std::shared_ptr<Clipboard> clipboard, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // No text at all (a console of one empty line shows no rows).
    bool empty() const { return m_rows.isEmpty(); }
    bool hasSelection() const { return !m_selection.isEmpty(); }
    const QList<QString>& lines() const { return m_rows; }
    const ConsoleSelection& selection() const { return m_selection; }

    // Takes the screen model's changes since the last call and applies them as row changes.
    // Emits `updated` every time, also when nothing changed. Returns whether any row changed.
    bool update(TerminalEmulator& terminal);

    // Selects from (anchorRow, anchorColumn) to (row, column); equal ends select nothing but
    // set where Shift extends from.
    Q_INVOKABLE void select(int anchorRow, int anchorColumn, int row, int column);
    // Moves the selection's moving end to (row, column), keeping its anchor.
    Q_INVOKABLE void extendTo(int row, int column);
    // Moves the selection's moving end by `rows` lines (same column, clamped when read) and then
    // by `columns` characters, across line ends.
    Q_INVOKABLE void extendBy(int rows, int columns);
    // Moves the selection's moving end to the start or the end of its line.
    Q_INVOKABLE void extendToLineEdge(bool end);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE QString selectedText() const;
    // Puts the selected text on the clipboard; nothing happens without a selection.
    Q_INVOKABLE void copySelection();

Q_SIGNALS:
    void countChanged();
    void emptyChanged();
    void selectionChanged();
    // After every update from the screen model, whether or not anything changed.
    void updated();

private:
    void setSelection(ConsolePosition anchor, ConsolePosition cursor);
    // Row signals for the rows whose selected part may differ between `before` and now.
    void selectionRowsChanged(const ConsoleSelection& before);
    ConsolePosition clampedCursor() const;

    std::shared_ptr<Clipboard> m_clipboard;
    QList<QString> m_rows;
    ConsoleSelection m_selection;
};
