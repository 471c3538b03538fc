#include "console/BrewAction.h"

#include <algorithm>

QStringList BrewAction::argv() const {
    return arguments ? *arguments : QStringList{command};
}

QString BrewAction::commandLabel() const {
    return label ? *label : QStringLiteral("brew ") + command;
}

const QList<BrewAction>& BrewAction::all() {
    using K = Kind;
    static const QList<BrewAction> table = {
        {"update",
         "Update",
         "Refresh Homebrew & package definitions",
         "arrow.triangle.2.circlepath",
         {},
         {},
         K::Run},
        {"outdated",
         "Outdated",
         "Find packages with newer versions",
         "magnifyingglass",
         {},
         {},
         K::Run},
        {"upgrade",
         "Upgrade",
         "Install available package upgrades",
         "arrow.up.circle",
         {},
         {},
         K::Run},
        {"cleanup", "Cleanup", "Remove old versions & stale downloads", "sparkles", {}, {}, K::Run},
        {"autoremove",
         "Autoremove",
         "Uninstall unneeded dependencies",
         "shippingbox",
         {},
         {},
         K::Run},
        {"doctor", "Doctor", "Check configuration & system health", "stethoscope", {}, {}, K::Run},
        {"search",
         "Search",
         "Find formulae and casks by name",
         "text.magnifyingglass",
         {},
         "brew search <text>",
         K::Prompt},
        {"info",
         "Info",
         "Show version, dependencies & caveats",
         "info.circle",
         {},
         "brew info <formula>",
         K::Prompt},
        {"leaves", "Leaves", "List packages you installed directly", "leaf", {}, {}, K::Run},
        {"services", "Services", "Start, stop & restart background daemons", "server.rack",
         QStringList{"services", "list"}, "brew services list", K::Run},
        {"bundle",
         "Bundle",
         "Back up installs to a Brewfile",
         "arrow.down.doc",
         {},
         "brew bundle dump",
         K::Export},
        {"pin",
         "Pin",
         "Hold a package at its current version",
         "pin",
         {},
         "brew pin <formula>",
         K::Prompt},
    };
    return table;
}

std::optional<BrewAction> BrewAction::find(QStringView command) {
    const QList<BrewAction>& table = all();
    const auto found = std::find_if(table.cbegin(), table.cend(), [&](const BrewAction& action) {
        return action.command == command;
    });
    return found == table.cend() ? std::nullopt : std::optional<BrewAction>(*found);
}
