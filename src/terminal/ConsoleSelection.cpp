/*
 * Keeps a two-ended text selection usable while the lines under it are removed or change length.
 * text() asks columnsOn() for the range on each line, and both work from start() and end(), so the
 * direction of selecting does not matter. Rows are adjusted in the stored positions, columns only
 * on reading.
 */
#include "terminal/ConsoleSelection.h"

#include <algorithm>
#include <limits>

namespace {

// With a count of 3, row 5 becomes row 2 and keeps its column, while row 2 becomes {0, 0}.
ConsolePosition dropped(ConsolePosition position, qsizetype count) {
    if (position.row < count)
        return {};
    return {position.row - count, position.column};
}

ConsolePosition clamped(ConsolePosition position, qsizetype rowCount) {
    if (position.row < rowCount)
        return position;
    // Beyond the last line: its end, whatever that is when read.
    return {rowCount - 1, std::numeric_limits<qsizetype>::max()};
}

} // namespace

void ConsoleSelection::set(ConsolePosition anchor, ConsolePosition cursor) {
    m_anchor = {std::max<qsizetype>(anchor.row, 0), std::max<qsizetype>(anchor.column, 0)};
    m_cursor = {std::max<qsizetype>(cursor.row, 0), std::max<qsizetype>(cursor.column, 0)};
}

void ConsoleSelection::dropLines(qsizetype count) {
    if (count <= 0)
        return;
    m_anchor = dropped(m_anchor, count);
    m_cursor = dropped(m_cursor, count);
}

void ConsoleSelection::clampRows(qsizetype rowCount) {
    if (rowCount <= 0) {
        clear();
        return;
    }
    // If both ends lie beyond the last line they become equal, which leaves the selection empty.
    m_anchor = clamped(m_anchor, rowCount);
    m_cursor = clamped(m_cursor, rowCount);
}

std::pair<qsizetype, qsizetype> ConsoleSelection::columnsOn(qsizetype row, qsizetype length) const {
    const ConsolePosition first = start();
    const ConsolePosition last = end();
    if (isEmpty() || row < first.row || row > last.row)
        return {0, 0};
    // From row 1, column 4 to row 3, column 2, a row 2 of length 10 gives {0, 10} and row 3 gives
    // {0, 2}.
    const qsizetype from = row == first.row ? std::min(first.column, length) : 0;
    const qsizetype to = row == last.row ? std::min(last.column, length) : length;
    return {from, std::max(from, to)};
}

QString ConsoleSelection::text(const QList<QString>& lines) const {
    if (isEmpty() || lines.isEmpty())
        return {};
    // Only the loop bounds are limited here; columnsOn() still sees the stored ends. An end below
    // the last line therefore takes that line whole, and a start below it yields an empty string.
    const qsizetype first = std::min(start().row, lines.size() - 1);
    const qsizetype last = std::min(end().row, lines.size() - 1);
    QString result;
    for (qsizetype row = first; row <= last; ++row) {
        const QString& line = lines[row];
        const auto [from, to] = columnsOn(row, line.size());
        if (row > first)
            result.append(QLatin1Char('\n'));
        result.append(QStringView(line).sliced(from, to - from));
    }
    return result;
}
