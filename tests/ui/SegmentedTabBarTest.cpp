/*
 * Exercises the QML tab bar inside a small host page, driving it with mouse clicks and property
 * writes and reading back geometry, colours and accessibility data. A click makes the bar emit
 * activated, the host stores the tag in `current`, and the binding from `current` to `selection`
 * carries it back to the bar. Each test loads a fresh harness, so no selection or pill position
 * leaks into the next, and a non-empty string from load ends the test before items are looked up.
 * Pill checks are immediate where it must jump or stay put, and retried where it slides.
 */
#include "QuickHarness.h"
#include "ui/Theme.h"

#include <QAccessible>
#include <QTest>
#include <QtMath>

namespace {

// A panel-like host: the bar bound to `current` the way the Dashboard binds the model's tab.
QByteArray host(const QString& appearance, const QString& selection) {
    // The two-argument arg() fills %1 and %2 in one pass by number, so it does not matter that %2
    // comes first in the text, and a percent sign inside a value is not substituted again.
    return QStringLiteral(R"qml(
        import QtQuick
        import Cellarix.Ui
        Rectangle {
            id: host
            property string current: "%2"
            property int activations: 0
            readonly property theme theme: Themes.resolve("%1", false)
            implicitWidth: bar.width + 40
            implicitHeight: bar.height + 40
            color: theme.panelColor
            PaperGrain { anchors.fill: parent; opacity: host.theme.grainOpacity }
            SegmentedTabBar {
                id: bar
                objectName: "bar"
                x: 20
                y: 20
                theme: host.theme
                tabs: [{ tag: "Maintenance", title: "Maintenance" },
                       { tag: "Installed", title: "Installed" },
                       { tag: "Updates", title: "Updates (3)" }]
                selection: host.current
                onActivated: (tag) => {
    host.activations++;
    host.current = tag
}
}
}
    )qml")
        .arg(appearance, selection)
        .toUtf8();
}

// Mouse events take window coordinates, so the item's centre is mapped to the scene and rounded to
// whole pixels. The item must already have its final size, or the click may land elsewhere.
QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

// The segmented tab bar: selection through clicks, the sliding pill, colours and accessibility.
class SegmentedTabBarTest : public QObject {
    Q_OBJECT

private:
    // Tabs are looked up by tag, not by title, so "Updates" still finds the tab whose title reads
    // "Updates (3)".
    static QQuickItem* tab(QuickHarness& harness, const QString& tag) {
        return harness.find(QStringLiteral("tab_") + tag);
    }
    static QQuickItem* pill(QuickHarness& harness) {
        return harness.find(QStringLiteral("selectedPill"));
    }
    // Where the pill stands once it is behind `button`, in the bar's coordinates.
    static qreal pillTarget(QuickHarness& harness, QQuickItem* button) {
        // Mapping the button's own origin gives its left edge however deeply it is nested in the
        // bar. The result can be compared with the pill's x because both are measured from the
        // bar's left edge.
        return button->mapToItem(harness.find(QStringLiteral("bar")), QPointF(0, 0)).x();
    }
    // The label item is reached through the button's contentItem property; without one the result
    // is an invalid colour instead of a null dereference.
    static QColor textColour(QQuickItem* button) {
        auto* content = button->property("contentItem").value<QQuickItem*>();
        return content ? content->property("color").value<QColor>() : QColor();
    }

private Q_SLOTS:
    void clickingATabSelectsIt() {
        QuickHarness harness;
        const QString error =
            harness.load(host(QStringLiteral("Light"), QStringLiteral("Installed")));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* updates = tab(harness, QStringLiteral("Updates"));
        QQuickItem* installed = tab(harness, QStringLiteral("Installed"));
        QVERIFY(updates && installed);
        QVERIFY(pill(harness)->isVisible());
        // No retry here: the pill must stand behind the initial tab as soon as the page is loaded,
        // without sliding in from elsewhere.
        QCOMPARE(pill(harness)->x(), pillTarget(harness, installed));
        QCOMPARE(pill(harness)->width(), installed->width());

        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(updates));
        QCOMPARE(harness.root()->property("current").toString(), QStringLiteral("Updates"));
        // The bar's own selection is checked besides the host's, which shows that the binding is
        // still alive after the click. Had the bar assigned `selection` itself, the binding would
        // be gone and later changes of `current` would not reach it.
        QCOMPARE(harness.find(QStringLiteral("bar"))->property("selection").toString(),
                 QStringLiteral("Updates"));
        // The pill springs over and comes to rest behind the new tab.
        QTRY_COMPARE(pill(harness)->x(), pillTarget(harness, updates));
        // Width is animated as well as x, since tabs with different titles differ in width, so it
        // needs its own wait.
        QTRY_COMPARE(pill(harness)->width(), updates->width());

        const QColor text = harness.root()->property("theme").value<Theme>().text;
        const QColor secondary = harness.root()->property("theme").value<Theme>().secondaryText;
        // Comparing rgba() values reduces both colours to 8 bits per channel, so a difference in
        // QColor's internal format or precision does not fail the test.
        QCOMPARE(textColour(updates).rgba(), text.rgba());
        QCOMPARE(textColour(installed).rgba(), secondary.rgba());
    }

    void clickingTheSelectedTabAsksAgainAndMovesNothing() {
        QuickHarness harness;
        const QString error =
            harness.load(host(QStringLiteral("Dark"), QStringLiteral("Installed")));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* installed = tab(harness, QStringLiteral("Installed"));
        const qreal before = pill(harness)->x();
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(installed));
        // The host counts activated signals, so 1 means the bar reports a click even on the tab
        // already selected. Storing the same tag again changes nothing in `current`, which is why
        // the pill has no reason to move.
        QCOMPARE(harness.root()->property("activations").toInt(), 1);
        QCOMPARE(harness.root()->property("current").toString(), QStringLiteral("Installed"));
        QCOMPARE(pill(harness)->x(), before);
    }

    void unknownSelectionShowsNoPill() {
        QuickHarness harness;
        const QString error =
            harness.load(host(QStringLiteral("Papery Light"), QStringLiteral("Elsewhere")));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // "Elsewhere" is the tag of no tab, so there is nothing for the pill to stand behind and
        // every label must take the secondary colour.
        QVERIFY(!pill(harness)->isVisible());
        const QColor secondary = harness.root()->property("theme").value<Theme>().secondaryText;
        for (const QString& tag : {QStringLiteral("Maintenance"), QStringLiteral("Installed"),
                                   QStringLiteral("Updates")})
            QCOMPARE(textColour(tab(harness, tag)).rgba(), secondary.rgba());
        // screenshot() reports a problem as text, so an empty result means success.
        QVERIFY(harness.screenshot(QStringLiteral("tab-bar-no-selection")).isEmpty());

        // Any tab can still be chosen; the pill then appears right behind it.
        QQuickItem* maintenance = tab(harness, QStringLiteral("Maintenance"));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(maintenance));
        QCOMPARE(harness.root()->property("current").toString(), QStringLiteral("Maintenance"));
        QVERIFY(pill(harness)->isVisible());
        // An immediate comparison on purpose: a pill that was hidden has no place to slide from
        // and must appear at its target at once.
        QCOMPARE(pill(harness)->x(), pillTarget(harness, maintenance));

        // And a selection that goes astray again hides it.
        harness.root()->setProperty("current", QStringLiteral("Nowhere"));
        QVERIFY(!pill(harness)->isVisible());
    }

    void aTitleThatGrowsKeepsThePillFitted() {
        QuickHarness harness;
        const QString error =
            harness.load(host(QStringLiteral("Light"), QStringLiteral("Updates")));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* bar = harness.find(QStringLiteral("bar"));
        QQuickItem* updates = tab(harness, QStringLiteral("Updates"));
        // The width is kept as a number because the button itself may be replaced when the tab
        // list changes below.
        const qreal before = updates->width();
        // toList() and toMap() return copies, so the changed entry has to go back into the list
        // and the whole list back into the property before the bar can notice it.
        QVariantList tabs = bar->property("tabs").toList();
        QVariantMap last = tabs.last().toMap();
        last[QStringLiteral("title")] = QStringLiteral("Updates (1234)");
        tabs.last() = last;
        bar->setProperty("tabs", tabs);
        // Looked up again because a new tab list can make the view rebuild its buttons, which
        // would leave the earlier pointer dangling.
        updates = tab(harness, QStringLiteral("Updates"));
        QVERIFY(updates->width() > before);
        QTRY_COMPARE(pill(harness)->width(), updates->width());
        QCOMPARE(pill(harness)->x(), pillTarget(harness, updates));
    }

    // Response 0.32 s and damping fraction 0.86, in SpringAnimation's per-16 ms-step units.
    void springMatchesTheDesignedMotion() {
        QuickHarness harness;
        const QString error =
            harness.load(host(QStringLiteral("Light"), QStringLiteral("Installed")));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* bar = harness.find(QStringLiteral("bar"));
        // For a spring of unit mass the angular frequency is 2π / response, about 19.63 here.
        // Stiffness is its square and damping is 2 × fraction × frequency, each scaled by the
        // 0.016 s step: 385.5 × 0.016 ≈ 6.17 and 2 × 0.86 × 19.63 × 0.016 ≈ 0.54.
        const qreal omega = 2 * M_PI / 0.32;
        QVERIFY(qAbs(bar->property("springStiffness").toReal() - omega * omega * 0.016) < 1e-9);
        QVERIFY(qAbs(bar->property("springDamping").toReal() - 2 * 0.86 * omega * 0.016) < 1e-9);
        // The rounded figures pin the result independently of the formula above, so a slip in
        // omega could not pass on both sides.
        QVERIFY(qAbs(bar->property("springStiffness").toReal() - 6.17) < 0.01);
        QVERIFY(qAbs(bar->property("springDamping").toReal() - 0.54) < 0.01);
    }

    void accessibleNames() {
        QuickHarness harness;
        const QString error =
            harness.load(host(QStringLiteral("Light"), QStringLiteral("Installed")));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QAccessibleInterface* bar =
            QAccessible::queryAccessibleInterface(harness.find(QStringLiteral("bar")));
        QVERIFY(bar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Section"));
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        // Tag and title differ for the last tab only, and that row shows that the spoken name
        // follows the title, count included.
        const QList<std::pair<QString, QString>> tabs = {
            {QStringLiteral("Maintenance"), QStringLiteral("Maintenance")},
            {QStringLiteral("Installed"), QStringLiteral("Installed")},
            {QStringLiteral("Updates"), QStringLiteral("Updates (3)")}};
        for (const auto& [tag, title] : tabs) {
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(tab(harness, tag));
            QVERIFY(button);
            QCOMPARE(button->role(), QAccessible::PageTab);
            QCOMPARE(button->text(QAccessible::Name), title);
            QCOMPARE(button->text(QAccessible::Description), QStringLiteral("Show ") + title);
            // `selected` is a one-bit integer field; the cast gives QCOMPARE the same type on both
            // sides.
            QCOMPARE(bool(button->state().selected), tag == QStringLiteral("Installed"));
        }
    }

    void screenshotsInTheFourThemes_data() {
        // Qt Test runs the function of the same name without _data once for each row, and the
        // columns are fetched there by these names.
        QTest::addColumn<QString>("appearance");
        QTest::addColumn<QString>("file");
        QTest::newRow("light") << "Light"
                               << "tab-bar-light";
        QTest::newRow("dark") << "Dark"
                              << "tab-bar-dark";
        QTest::newRow("papery light") << "Papery Light"
                                      << "tab-bar-papery-light";
        QTest::newRow("papery dark") << "Papery Dark"
                                     << "tab-bar-papery-dark";
    }
    void screenshotsInTheFourThemes() {
        QFETCH(QString, appearance);
        QFETCH(QString, file);
        QuickHarness harness;
        // Starting on another tab makes the pill travel first, so the picture shows it after a
        // real selection change.
        const QString error = harness.load(host(appearance, QStringLiteral("Maintenance")));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* updates = tab(harness, QStringLiteral("Updates"));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(updates));
        // The frame must wait for the pill to arrive; grabbed earlier, the sampled pixel could
        // still show what lies behind the tab.
        QTRY_COMPARE(pill(harness)->x(), pillTarget(harness, updates));
        const QImage frame = harness.grab();
        // The pill's surface colour shows behind the selected tab's edge.
        const Theme theme = harness.root()->property("theme").value<Theme>();
        // Four units in from the left edge at half height lies beside the label rather than on it.
        // The scene point is used directly as an image pixel, which holds while one logical unit
        // is one pixel.
        const QPoint inside = updates->mapToScene(QPointF(4, updates->height() / 2)).toPoint();
        // The mask leaves red, green and blue only, so alpha plays no part in the comparison.
        QCOMPARE(QColor(frame.pixel(inside)).rgb() & 0xffffff, theme.surface.rgb() & 0xffffff);
        QVERIFY(harness.screenshot(file).isEmpty());
    }
};

// The class is defined in a .cpp file, so its generated meta-object code has to be included after
// it for the slots to be found.
QTEST_MAIN(SegmentedTabBarTest)
#include "SegmentedTabBarTest.moc"
