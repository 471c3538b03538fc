#include "terminal/ConsoleSelection.h"

#include <QTest>

Q_DECLARE_METATYPE(ConsolePosition)

using Columns = std::pair<qsizetype, qsizetype>;

// The console's selection as a value: positions kept as given and clamped when read, lines
// dropped off the top, and the selected text.
class ConsoleSelectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Either order of the ends selects the same text; a line redrawn shorter and then longer
    // again keeps its part of the selection.
    void selectedText_data() {
        QTest::addColumn<ConsolePosition>("anchor");
        QTest::addColumn<ConsolePosition>("cursor");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        const QStringList lines{"alpha", "beta", "gamma"};
        QTest::newRow("one line") << ConsolePosition{0, 1} << ConsolePosition{0, 3} << lines
                                  << QStringLiteral("lp");
        QTest::newRow("backwards") << ConsolePosition{2, 2} << ConsolePosition{0, 3} << lines
                                   << QStringLiteral("ha\nbeta\nga");
        QTest::newRow("column past the end") << ConsolePosition{0, 3} << ConsolePosition{1, 99}
                                             << lines << QStringLiteral("ha\nbeta");
        QTest::newRow("row past the end") << ConsolePosition{1, 0} << ConsolePosition{7, 0} << lines
                                          << QStringLiteral("beta\ngamma");
        QTest::newRow("shorter line")
            << ConsolePosition{0, 3} << ConsolePosition{0, 5} << QStringList{"al"} << QString();
        QTest::newRow("empty") << ConsolePosition{1, 2} << ConsolePosition{1, 2} << lines
                               << QString();
        QTest::newRow("no lines") << ConsolePosition{0, 0} << ConsolePosition{0, 2} << QStringList{}
                                  << QString();
    }
    void selectedText() {
        QFETCH(ConsolePosition, anchor);
        QFETCH(ConsolePosition, cursor);
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        ConsoleSelection selection;
        selection.set(anchor, cursor);
        QCOMPARE(selection.text(lines), text);
    }

    void negativePositionsBecomeTheStart() {
        ConsoleSelection selection;
        selection.set({-3, -1}, {0, 2});
        QCOMPARE(selection.anchor(), ConsolePosition{});
        QCOMPARE(selection.text({"abc"}), QStringLiteral("ab"));
    }

    void columnsOnEachRow() {
        ConsoleSelection selection;
        selection.set({3, 4}, {1, 2});
        QCOMPARE(selection.columnsOn(0, 10), Columns(0, 0));
        QCOMPARE(selection.columnsOn(1, 10), Columns(2, 10));
        QCOMPARE(selection.columnsOn(1, 1), Columns(1, 1));
        QCOMPARE(selection.columnsOn(2, 6), Columns(0, 6));
        QCOMPARE(selection.columnsOn(3, 10), Columns(0, 4));
        QCOMPARE(selection.columnsOn(4, 10), Columns(0, 0));
    }

    // Lines taken off the top move the ends up; an end in a removed line goes to the start.
    void droppedLines() {
        ConsoleSelection selection;
        selection.set({1, 3}, {4, 2});
        selection.dropLines(2);
        QCOMPARE(selection.anchor(), ConsolePosition{});
        QCOMPARE(selection.cursor(), (ConsolePosition{2, 2}));
        selection.dropLines(0);
        QCOMPARE(selection.cursor(), (ConsolePosition{2, 2}));
        selection.dropLines(5);
        QVERIFY(selection.isEmpty());
    }

    // Fewer lines: an end beyond them goes to the end of the last line; no lines, no selection.
    void clampedRows() {
        ConsoleSelection selection;
        selection.set({0, 1}, {5, 0});
        selection.clampRows(2);
        QCOMPARE(selection.cursor().row, 1);
        QCOMPARE(selection.text({"abc", "def", "ghi"}), QStringLiteral("bc\ndef"));
        selection.clampRows(0);
        QVERIFY(selection.isEmpty());
        QCOMPARE(selection.anchor(), ConsolePosition{});
    }
};

QTEST_GUILESS_MAIN(ConsoleSelectionTest)
#include "ConsoleSelectionTest.moc"
