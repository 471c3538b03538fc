#pragma once

#include "DashboardHarness.h"

#include <QQuickItem>
#include <QString>

// Reading the package views of a panel the way a person looks at them: rows are found by their
// package id, controls inside a row by name, and texts and states are read off the items.
namespace PackageViewProbe {

// The item named `objectName` at or below `item` (delegates and layouts are visual children).
QQuickItem* findIn(QQuickItem* item, const QString& objectName);
// The `text` of the named item in the panel, "<missing>" when there is none.
QString text(const DashboardHarness& panel, const QString& objectName);
// Whether the named item exists and is shown.
bool shown(const DashboardHarness& panel, const QString& objectName);
// The control `objectName` of the row `rowName` ("installedRow_Formula:wget"), or null.
QQuickItem* inRow(const DashboardHarness& panel, const QString& rowName, const QString& objectName);
// Whether the details popover of that row is open.
bool popoverOpen(const DashboardHarness& panel, const QString& rowName);
// Scrolls the list `listName` until the row `rowName` is wholly in view; false when the list
// has no such row.
bool reveal(const DashboardHarness& panel, const QString& listName, const QString& rowName);
// Clicks the text field and types `text` into it, key by key.
void type(DashboardHarness& panel, QQuickItem* field, const QString& text);
// The calls the stand-in received with exactly these arguments.
qsizetype calls(const DashboardHarness& panel, const QStringList& arguments);

} // namespace PackageViewProbe
