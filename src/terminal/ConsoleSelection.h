#pragma once

#include <QList>
#include <QString>

#include <compare>

// A place in the console: a line and a UTF-16 offset in that line's text.
struct ConsolePosition {
    qsizetype row = 0;
    qsizetype column = 0;

    auto operator<=>(const ConsolePosition&) const = default;
};

// The console's text selection, from where it was started (the anchor) to where it was carried
// (the cursor), in either order. It outlives changes to the lines: positions are kept as given
// and clamped to a line's length only when read, so a line redrawn shorter and then longer
// again keeps its part of the selection.
class ConsoleSelection {
public:
    bool isEmpty() const { return m_anchor == m_cursor; }
    ConsolePosition anchor() const { return m_anchor; }
    ConsolePosition cursor() const { return m_cursor; }
    ConsolePosition start() const { return std::min(m_anchor, m_cursor); }
    ConsolePosition end() const { return std::max(m_anchor, m_cursor); }

    void set(ConsolePosition anchor, ConsolePosition cursor);
    void clear() { set({}, {}); }

    // `count` lines were taken off the top: positions move up with their lines; a position in
    // a removed line goes to the start of the first line left.
    void dropLines(qsizetype count);

    // Keeps both positions on one of `rowCount` lines; with no lines there is no selection.
    void clampRows(qsizetype rowCount);

    // The selected offsets [from, to) of line `row`, whose text is `length` units long: the
    // whole line between the ends, from/to the ends' columns on their own lines, clamped to the
    // line. from == to when nothing of the line is selected.
    std::pair<qsizetype, qsizetype> columnsOn(qsizetype row, qsizetype length) const;

    // The selected text of `lines`, lines joined with "\n".
    QString text(const QList<QString>& lines) const;

private:
    ConsolePosition m_anchor;
    ConsolePosition m_cursor;
};
