/*
 * Keeps the shortcuts in one constant table that is built on the first call and then shared by
 * reference. Lookups scan it by id and hand out copies: find() reports a miss to its caller, while
 * entry() treats one as a programming error. The groups are plain text in the table, and
 * groupOrder() lists the same names in their own sequence.
 */
#include "console/KeyboardShortcuts.h"

#include <algorithm>

namespace KeyboardShortcuts {

// Titles and group names are marked for translation here and translated where they are shown
// (context "KeyboardShortcuts"); ids and the design's key texts are not user wording.
const QList<ShortcutEntry>& all() {
    // On macOS Qt maps ControlModifier to the Command key by default, which is why the key texts
    // below show ⌘.
    constexpr Qt::KeyboardModifiers command = Qt::ControlModifier;
    constexpr Qt::KeyboardModifiers commandShift = Qt::ControlModifier | Qt::ShiftModifier;
    const auto key = [](char16_t c) { return ShortcutKey::ofCharacter(QChar(c)); };
    // A new row needs an id of its own, because find() stops at the first match, and a key and
    // modifier pair that no other row uses. The keys "u" and "r" each occur twice and differ only
    // by Shift: ⌘U is update, ⌘⇧U is upgrade. The key text is written by hand, so it has to be
    // changed together with the key or modifiers beside it.
    static const QList<ShortcutEntry> table = {
        {"update", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Update"), key(u'u'), command, "⌘U",
         "Maintenance"},
        {"outdated", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Outdated"), key(u'o'), command, "⌘O",
         "Maintenance"},
        {"upgrade", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Upgrade"), key(u'u'), commandShift,
         "⌘⇧U", "Maintenance"},
        {"cleanup", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Cleanup"), key(u'k'), command, "⌘K",
         "Maintenance"},
        {"autoremove", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Autoremove"), key(u'a'),
         commandShift, "⌘⇧A", "Maintenance"},
        {"doctor", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Doctor"), key(u'd'), command, "⌘D",
         "Maintenance"},
        {"tab1", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Maintenance tab"), key(u'1'), command,
         "⌘1", "Navigation"},
        {"tab2", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Installed tab"), key(u'2'), command, "⌘2",
         "Navigation"},
        {"tab3", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Updates tab"), key(u'3'), command, "⌘3",
         "Navigation"},
        {"check", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Check (refresh list)"), key(u'r'),
         command, "⌘R", "Updates"},
        {"refreshdef", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Refresh definitions"), key(u'r'),
         commandShift, "⌘⇧R", "Updates"},
        {"export", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Export Brewfile"), key(u'e'), command,
         "⌘E", "Brewfile"},
        {"restore", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Restore Brewfile"), key(u'b'),
         commandShift, "⌘⇧B", "Brewfile"},
        {"copy", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Copy output"), key(u'c'), commandShift,
         "⌘⇧C", "Console"},
        {"clear", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Clear console"), ShortcutKey::backspace(),
         command, "⌘⌫", "Console"},
        {"stop", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Stop command"), key(u'.'), command, "⌘.",
         "Console"},
        {"focusinput", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Focus brew input"), key(u'l'),
         command, "⌘L", "Console"},
        {"close", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Close panel"), key(u'w'), command, "⌘W",
         "Panel"},
        {"quit", QT_TRANSLATE_NOOP("KeyboardShortcuts", "Quit Cellarix"), key(u'q'), command, "⌘Q",
         "Panel"},
    };
    return table;
}

// QT_TRANSLATE_NOOP only marks a literal and returns it unchanged, so callers get the source text.
// The table's group strings carry no mark of their own and rely on the ones here, so a new group
// has to be added in both places with the same spelling.
const QStringList& groupOrder() {
    static const QStringList order = {QT_TRANSLATE_NOOP("KeyboardShortcuts", "Navigation"),
                                      QT_TRANSLATE_NOOP("KeyboardShortcuts", "Maintenance"),
                                      QT_TRANSLATE_NOOP("KeyboardShortcuts", "Updates"),
                                      QT_TRANSLATE_NOOP("KeyboardShortcuts", "Brewfile"),
                                      QT_TRANSLATE_NOOP("KeyboardShortcuts", "Console"),
                                      QT_TRANSLATE_NOOP("KeyboardShortcuts", "Panel")};
    return order;
}

// Ids are compared exactly, including case: "tab1" is found, "Tab1" gives nullopt.
std::optional<ShortcutEntry> find(QStringView id) {
    const QList<ShortcutEntry>& table = all();
    const auto found = std::find_if(table.cbegin(), table.cend(),
                                    [&](const ShortcutEntry& entry) { return entry.id == id; });
    return found == table.cend() ? std::nullopt : std::optional<ShortcutEntry>(*found);
}

ShortcutEntry entry(QStringView id) {
    if (std::optional<ShortcutEntry> found = find(id))
        return *found;
    // qFatal does not return, so no return statement is needed after it.
    qFatal("Unknown shortcut id: %s", qUtf8Printable(id.toString()));
}

} // namespace KeyboardShortcuts
