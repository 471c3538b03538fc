#include "QuickHarness.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The field inside an item that counts the arrow keys reaching it.
const QByteArray host = R"(
import QtQuick
import Cellarix.Ui
Item {
    property int upsSeen: 0
    property int downsSeen: 0
    property int ups: 0
    property int downs: 0
    implicitWidth: 300
    implicitHeight: 40
    Keys.onUpPressed: ++upsSeen
    Keys.onDownPressed: ++downsSeen
    HistoryTextField {
        objectName: "field"
        anchors.fill: parent
        text: "search tree"
        onUpPressed: ++parent.ups
        onDownPressed: ++parent.downs
    }
}
)";

} // namespace

// The history field takes the arrow keys for its owner: each press is reported once and goes
// no further, and the caret stays where it was.
class HistoryTextFieldTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arrowKeysAreReportedAndStopHere_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("counter");
        QTest::addColumn<QByteArray>("other");
        QTest::newRow("Up") << int(Qt::Key_Up) << QByteArray("ups") << QByteArray("downs");
        QTest::newRow("Down") << int(Qt::Key_Down) << QByteArray("downs") << QByteArray("ups");
    }
    void arrowKeysAreReportedAndStopHere() {
        QFETCH(int, key);
        QFETCH(QByteArray, counter);
        QFETCH(QByteArray, other);
        QuickHarness harness;
        const QString error = harness.load(host);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* field = harness.find(QStringLiteral("field"));
        QVERIFY(field);
        field->forceActiveFocus();
        QVERIFY(field->hasActiveFocus());
        field->setProperty("cursorPosition", 4);

        QTest::keyClick(&harness.window(), Qt::Key(key));
        QCOMPARE(harness.root()->property(counter).toInt(), 1);
        QCOMPARE(harness.root()->property(other).toInt(), 0);
        QCOMPARE(harness.root()->property("upsSeen").toInt(), 0);
        QCOMPARE(harness.root()->property("downsSeen").toInt(), 0);
        QCOMPARE(field->property("cursorPosition").toInt(), 4);
        QCOMPARE(field->property("text").toString(), QStringLiteral("search tree"));

        // Other keys edit as usual.
        QTest::keyClick(&harness.window(), Qt::Key_End);
        QCOMPARE(field->property("cursorPosition").toInt(), 11);
    }
};

QTEST_MAIN(HistoryTextFieldTest)
#include "HistoryTextFieldTest.moc"
