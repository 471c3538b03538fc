/*
 * Maps symbol names to SVG resource paths through one table, built on first use and kept for the
 * life of the program. Lookups are binary searches over that table, so they depend on its rows
 * being written in sorted order. Nothing sorts or checks the rows at run time.
 */
#include "ui/IconTable.h"

#include <algorithm>

namespace IconTable {

const QList<Entry>& all() {
    // Symbol name, then the Tabler icon drawn for it ("filled" where the symbol is a filled one).
    static const QList<Entry> table = [] {
        // Keep the rows in ascending order of symbol name, compared by character code, because
        // resourcePath() searches by halving. A name that extends another comes after it, as "pin"
        // would come before "pin.fill", and "." sorts before letters. A row out of place can make
        // its own symbol, or others, impossible to find.
        const QList<std::pair<const char*, const char*>> rows = {
            {"app.badge", "outline/square-dot"},
            {"app.dashed", "outline/square-dashed"},
            {"arrow.clockwise", "outline/rotate-clockwise"},
            {"arrow.clockwise.circle.fill", "outline/refresh-dot"},
            {"arrow.down.circle", "outline/circle-arrow-down"},
            {"arrow.down.circle.fill", "filled/circle-arrow-down"},
            {"arrow.down.doc", "outline/file-download"},
            {"arrow.triangle.2.circlepath", "outline/refresh"},
            {"arrow.up.arrow.down.square", "outline/arrows-down-up"},
            {"arrow.up.circle", "outline/circle-arrow-up"},
            {"bolt.fill", "filled/bolt"},
            {"checkmark.circle", "outline/circle-check"},
            {"checkmark.circle.fill", "filled/circle-check"},
            {"cup.and.saucer.fill", "outline/coffee"},
            {"doc.on.doc", "outline/copy"},
            {"doc.plaintext", "outline/file-text"},
            {"ellipsis.circle", "outline/dots-circle-horizontal"},
            {"exclamationmark.triangle", "outline/alert-triangle"},
            {"exclamationmark.triangle.fill", "filled/alert-triangle"},
            {"info.circle", "outline/info-circle"},
            {"keyboard", "outline/keyboard"},
            {"leaf", "outline/leaf"},
            {"lock.fill", "filled/lock"},
            {"magnifyingglass", "outline/search"},
            {"magnifyingglass.circle", "outline/zoom-scan"},
            {"moon.fill", "filled/moon"},
            {"pin", "outline/pin"},
            {"play.fill", "filled/player-play"},
            {"power", "outline/power"},
            {"questionmark.circle.fill", "filled/help-circle"},
            {"return", "outline/corner-down-left"},
            {"safari", "outline/compass"},
            {"server.rack", "outline/server"},
            {"shippingbox", "outline/package"},
            {"shippingbox.fill", "filled/package"},
            {"sparkles", "outline/sparkles"},
            {"square.and.arrow.down", "outline/download"},
            {"square.and.arrow.down.on.square", "outline/file-import"},
            {"stethoscope", "outline/stethoscope"},
            {"stop.fill", "filled/player-stop"},
            {"sun.max.fill", "filled/sun"},
            {"terminal", "outline/terminal-2"},
            {"text.magnifyingglass", "outline/file-search"},
            {"trash", "outline/trash"},
            {"xmark.circle", "outline/circle-x"},
            {"xmark.circle.fill", "filled/circle-x"},
        };
        QList<Entry> entries;
        for (const auto& [symbol, file] : rows)
            entries.append(
                {QString::fromLatin1(symbol),
                 QStringLiteral(":/icons/tabler/") + QLatin1String(file) + QStringLiteral(".svg")});
        return entries;
    }();
    return table;
}

std::optional<QString> resourcePath(QStringView symbol) {
    const QList<Entry>& table = all();
    // Finds the first entry whose name is not less than the symbol, which is the match only if
    // there is one.
    const auto found =
        std::lower_bound(table.cbegin(), table.cend(), symbol,
                         [](const Entry& entry, QStringView name) { return entry.symbol < name; });
    // Without the name comparison an unmapped symbol would get its neighbour's icon: "tray" lands
    // on "xmark.circle". A name after the last row, such as "zoom", gives cend(), which must be
    // tested first because it can't be dereferenced.
    if (found == table.cend() || found->symbol != symbol)
        return std::nullopt;
    return found->resource;
}

} // namespace IconTable
