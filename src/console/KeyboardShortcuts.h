#pragma once

#include "console/ShortcutEntry.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <optional>

// The panel's keyboard shortcuts, defined once so controls, maintenance actions and the
// reference window agree on keys, titles and groups.
namespace KeyboardShortcuts {

// The table, in reference order; built once and never changed.
const QList<ShortcutEntry>& all();

// The order of the groups in the reference window.
const QStringList& groupOrder();

// The first entry whose id equals `id` exactly (case-sensitive).
std::optional<ShortcutEntry> find(QStringView id);

// The entry for an id that must exist; an unknown id is a programming error and stops the
// program with "Unknown shortcut id: " and the id.
ShortcutEntry entry(QStringView id);

} // namespace KeyboardShortcuts
