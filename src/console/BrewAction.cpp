/*
 * Holds the fixed table of maintenance tiles and derives from an entry what is run and what is
 * shown. Most entries are described by their command alone; the optional argument list and label
 * replace the derived values where those would not do. Callers get the whole table by reference
 * through all(), or a copy of one entry through find(). The entry's kind tells them whether to run
 * it at once, ask for an argument or export.
 */
#include "console/BrewAction.h"

#include <algorithm>

// An unset list falls back to the command, so "update" gives {"update"}, while "services" gives
// {"services", "list"}. A list that is set but empty would be returned as it is, without the
// command.
QStringList BrewAction::argv() const {
    return arguments ? *arguments : QStringList{command};
}

// The label is for display and has no effect on argv(): "search" shows "brew search <text>", yet
// its argv is {"search"}, without the text the user still has to type.
QString BrewAction::commandLabel() const {
    return label ? *label : QStringLiteral("brew ") + command;
}

// Titles and details are marked for translation here and translated where they are shown
// (context "BrewAction"); the table itself keeps the English source texts.
const QList<BrewAction>& BrewAction::all() {
    using K = Kind;
    // The values follow the order of the fields in the struct: command, title, detail, icon,
    // arguments, label, kind. Moving a field means changing every row. An empty pair of braces
    // leaves an optional unset, which selects the fallback in argv() or commandLabel(). Commands
    // must stay unique, because find() stops at the first match.
    static const QList<BrewAction> table = {
        {"update",
         QT_TRANSLATE_NOOP("BrewAction", "Update"),
         QT_TRANSLATE_NOOP("BrewAction", "Refresh Homebrew & package definitions"),
         "arrow.triangle.2.circlepath",
         {},
         {},
         K::Run},
        {"outdated",
         QT_TRANSLATE_NOOP("BrewAction", "Outdated"),
         QT_TRANSLATE_NOOP("BrewAction", "Find packages with newer versions"),
         "magnifyingglass",
         {},
         {},
         K::Run},
        {"upgrade",
         QT_TRANSLATE_NOOP("BrewAction", "Upgrade"),
         QT_TRANSLATE_NOOP("BrewAction", "Install available package upgrades"),
         "arrow.up.circle",
         {},
         {},
         K::Run},
        {"cleanup",
         QT_TRANSLATE_NOOP("BrewAction", "Cleanup"),
         QT_TRANSLATE_NOOP("BrewAction", "Remove old versions & stale downloads"),
         "sparkles",
         {},
         {},
         K::Run},
        {"autoremove",
         QT_TRANSLATE_NOOP("BrewAction", "Autoremove"),
         QT_TRANSLATE_NOOP("BrewAction", "Uninstall unneeded dependencies"),
         "shippingbox",
         {},
         {},
         K::Run},
        {"doctor",
         QT_TRANSLATE_NOOP("BrewAction", "Doctor"),
         QT_TRANSLATE_NOOP("BrewAction", "Check configuration & system health"),
         "stethoscope",
         {},
         {},
         K::Run},
        {"search",
         QT_TRANSLATE_NOOP("BrewAction", "Search"),
         QT_TRANSLATE_NOOP("BrewAction", "Find formulae and casks by name"),
         "text.magnifyingglass",
         {},
         "brew search <text>",
         K::Prompt},
        {"info",
         QT_TRANSLATE_NOOP("BrewAction", "Info"),
         QT_TRANSLATE_NOOP("BrewAction", "Show version, dependencies & caveats"),
         "info.circle",
         {},
         "brew info <formula>",
         K::Prompt},
        {"leaves",
         QT_TRANSLATE_NOOP("BrewAction", "Leaves"),
         QT_TRANSLATE_NOOP("BrewAction", "List packages you installed directly"),
         "leaf",
         {},
         {},
         K::Run},
        {"services", QT_TRANSLATE_NOOP("BrewAction", "Services"),
         QT_TRANSLATE_NOOP("BrewAction", "Start, stop & restart background daemons"), "server.rack",
         QStringList{"services", "list"}, "brew services list", K::Run},
        {"bundle",
         QT_TRANSLATE_NOOP("BrewAction", "Bundle"),
         QT_TRANSLATE_NOOP("BrewAction", "Back up installs to a Brewfile"),
         "arrow.down.doc",
         {},
         "brew bundle dump",
         K::Export},
        {"pin",
         QT_TRANSLATE_NOOP("BrewAction", "Pin"),
         QT_TRANSLATE_NOOP("BrewAction", "Hold a package at its current version"),
         "pin",
         {},
         "brew pin <formula>",
         K::Prompt},
    };
    return table;
}

// The comparison is case-sensitive and covers the command alone, not the further arguments:
// "services" finds its entry, "Services" and "services list" find nothing.
std::optional<BrewAction> BrewAction::find(QStringView command) {
    const QList<BrewAction>& table = all();
    const auto found = std::find_if(table.cbegin(), table.cend(), [&](const BrewAction& action) {
        return action.command == command;
    });
    // The entry is copied into the result, so a caller that changes it leaves the shared table as
    // it was.
    return found == table.cend() ? std::nullopt : std::optional<BrewAction>(*found);
}
