/*
 * Looks up items of the panel by name and reads their state through the property system, so no C++
 * type of a QML control is needed here. Most helpers start from DashboardHarness::find, and those
 * for rows go on with findIn below the row. A missing item yields null, false or a marker text,
 * which lets a test's comparison fail instead of the run crashing.
 */
#include "PackageViewProbe.h"

#include <QTest>

#include <algorithm>

namespace PackageViewProbe {

QQuickItem* findIn(QQuickItem* item, const QString& objectName) {
    if (!item)
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    // This goes depth first, finishing one child's subtree before the next, and so may pick
    // another item than DashboardHarness::find when a name occurs twice.
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, objectName))
            return found;
    return nullptr;
}

QString text(const DashboardHarness& panel, const QString& objectName) {
    QQuickItem* item = panel.find(objectName);
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

bool shown(const DashboardHarness& panel, const QString& objectName) {
    return DashboardHarness::shown(panel.find(objectName));
}

QQuickItem* inRow(const DashboardHarness& panel, const QString& rowName,
                  const QString& objectName) {
    // findIn accepts null, so a row that does not exist gives null here without a check of its
    // own.
    return findIn(panel.find(rowName), objectName);
}

bool popoverOpen(const DashboardHarness& panel, const QString& rowName) {
    QQuickItem* button = inRow(panel, rowName, QStringLiteral("detailsButton"));
    // The button refers to its popup through a property; a popup is not an item in the visual
    // tree, so it is asked for its state as a plain QObject.
    auto* popup = button ? button->property("popup").value<QObject*>() : nullptr;
    return popup && popup->property("opened").toBool();
}

bool reveal(const DashboardHarness& panel, const QString& listName, const QString& rowName) {
    QQuickItem* list = panel.find(listName);
    if (!list)
        return false;
    // The last row first, so that every delegate between has been made once.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QQuickItem* row = panel.find(rowName);
    // A list view keeps delegates only near its visible part, so a row missing at the end may
    // exist once the view is back at the beginning.
    if (!row) {
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        row = panel.find(rowName);
    }
    if (!row)
        return false;
    // This is the furthest the list can scroll. With content of 1000 in a view of 300 it is 700: a
    // row at 200 is scrolled to the top, while one at 850 leaves the list at 700. Content shorter
    // than the view makes the limit negative, which the next line raises to 0.
    const qreal limit = list->property("contentHeight").toReal() - list->height();
    list->setProperty("contentY", std::clamp(row->y(), 0.0, std::max(0.0, limit)));
    return true;
}

void type(DashboardHarness& panel, QQuickItem* field, const QString& text) {
    panel.click(field);
    // QTest types whole strings into widgets only; a window gets one key at a time.
    for (const QChar character : text)
        QTest::keyClick(&panel.view(), character.toLatin1());
}

qsizetype calls(const DashboardHarness& panel, const QStringList& arguments) {
    return panel.models.brewCalls().count(arguments);
}

} // namespace PackageViewProbe
