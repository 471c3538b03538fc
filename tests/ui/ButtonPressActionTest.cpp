/*
 * Loads a one-button QML scene for each data row, presses the button through its accessibility
 * interface and compares the clicks counted with the expected number. The scene text is assembled
 * from the row's button fragment and enabled state, and its root item keeps the counter that the
 * button's handler raises.
 */
#include "QuickHarness.h"

#include <QAccessible>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

// A screen reader presses a button through its Press action: the panel's buttons take it as a
// click, once, and a disabled button ignores it as it ignores the mouse.
class ButtonPressActionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pressActionClicks_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        // The fragment is left without its closing brace, so that the test can append the shared
        // properties and the click handler before closing the object.
        const QByteArray panelButton = "PanelButton { text: \"Check\"";
        const QByteArray iconButton = "IconButton { symbol: \"xmark\"; accessibleName: \"Close\"";
        QTest::newRow("panel button") << panelButton << true << 1;
        QTest::newRow("disabled panel button") << panelButton << false << 0;
        QTest::newRow("icon button") << iconButton << true << 1;
        QTest::newRow("disabled icon button") << iconButton << false << 0;
    }
    void pressActionClicks() {
        QFETCH(QByteArray, button);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        const QByteArray qml =
            "import QtQuick\nimport Cellarix.Ui\nItem {\n"
            "    implicitWidth: 200; implicitHeight: 40\n"
            "    property int clicks: 0\n    " +
            button + "; objectName: \"button\"; enabled: " + (enabled ? "true" : "false") +
            "; theme: Themes.resolve(\"Light\", false); onClicked: ++parent.clicks }\n}\n";
        QuickHarness harness;
        const QString error = harness.load(qml);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* control = harness.find(QStringLiteral("button"));
        QVERIFY(control);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control);
        QVERIFY(element);
        QAccessibleActionInterface* actions = element->actionInterface();
        QVERIFY(actions);
        // Checked for disabled buttons too: they still have to offer the action, even though
        // pressing has no effect.
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Read without waiting, so the click must be handled inside doAction(). An exact count
        // also catches a press that clicks twice.
        QCOMPARE(harness.root()->property("clicks").toInt(), clicks);
    }
};

QTEST_MAIN(ButtonPressActionTest)
#include "ButtonPressActionTest.moc"
