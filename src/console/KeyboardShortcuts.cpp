#include "console/KeyboardShortcuts.h"

#include <algorithm>

namespace KeyboardShortcuts {

const QList<ShortcutEntry>& all() {
    constexpr Qt::KeyboardModifiers command = Qt::ControlModifier;
    constexpr Qt::KeyboardModifiers commandShift = Qt::ControlModifier | Qt::ShiftModifier;
    const auto key = [](char16_t c) { return ShortcutKey::ofCharacter(QChar(c)); };
    static const QList<ShortcutEntry> table = {
        {"update", "Update", key(u'u'), command, "⌘U", "Maintenance"},
        {"outdated", "Outdated", key(u'o'), command, "⌘O", "Maintenance"},
        {"upgrade", "Upgrade", key(u'u'), commandShift, "⌘⇧U", "Maintenance"},
        {"cleanup", "Cleanup", key(u'k'), command, "⌘K", "Maintenance"},
        {"autoremove", "Autoremove", key(u'a'), commandShift, "⌘⇧A", "Maintenance"},
        {"doctor", "Doctor", key(u'd'), command, "⌘D", "Maintenance"},
        {"tab1", "Maintenance tab", key(u'1'), command, "⌘1", "Navigation"},
        {"tab2", "Installed tab", key(u'2'), command, "⌘2", "Navigation"},
        {"tab3", "Updates tab", key(u'3'), command, "⌘3", "Navigation"},
        {"check", "Check (refresh list)", key(u'r'), command, "⌘R", "Updates"},
        {"refreshdef", "Refresh definitions", key(u'r'), commandShift, "⌘⇧R", "Updates"},
        {"export", "Export Brewfile", key(u'e'), command, "⌘E", "Brewfile"},
        {"restore", "Restore Brewfile", key(u'b'), commandShift, "⌘⇧B", "Brewfile"},
        {"copy", "Copy output", key(u'c'), commandShift, "⌘⇧C", "Console"},
        {"clear", "Clear console", ShortcutKey::backspace(), command, "⌘⌫", "Console"},
        {"stop", "Stop command", key(u'.'), command, "⌘.", "Console"},
        {"focusinput", "Focus brew input", key(u'l'), command, "⌘L", "Console"},
        {"close", "Close panel", key(u'w'), command, "⌘W", "Panel"},
        {"quit", "Quit Cellarix", key(u'q'), command, "⌘Q", "Panel"},
    };
    return table;
}

const QStringList& groupOrder() {
    static const QStringList order = {"Navigation", "Maintenance", "Updates",
                                      "Brewfile",   "Console",     "Panel"};
    return order;
}

std::optional<ShortcutEntry> find(QStringView id) {
    const QList<ShortcutEntry>& table = all();
    const auto found = std::find_if(table.cbegin(), table.cend(),
                                    [&](const ShortcutEntry& entry) { return entry.id == id; });
    return found == table.cend() ? std::nullopt : std::optional<ShortcutEntry>(*found);
}

ShortcutEntry entry(QStringView id) {
    if (std::optional<ShortcutEntry> found = find(id))
        return *found;
    qFatal("Unknown shortcut id: %s", qUtf8Printable(id.toString()));
}

} // namespace KeyboardShortcuts
