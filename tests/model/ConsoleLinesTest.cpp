/*
 * Checks that the console's rows and selection stay right while the terminal's screen changes
 * underneath. A test feeds the terminal, then calls update, which brings the rows in line with the
 * screen; until that call the rows show the old state. The fixture ties terminal, rows, a
 * recording clipboard and Qt's model tester together. Selections are made by row and column and
 * read back as text, as offsets per row, or through the clipboard.
 */
#include "model/ConsoleLines.h"
#include "platform/Clipboard.h"
#include "terminal/TerminalEmulator.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

class RecordingClipboard final : public Clipboard {
public:
    // The parameter hides the member of the same name, so the assignment needs "this->".
    void setText(const QString& text) override { this->text = text; }
    QString text;
};

// A screen and its rows, the rows checked by Qt's model tester through every change.
struct Fixture {
    // The tester is attached while the model is still empty, so it watches from the first row on.
    Fixture()
        : clipboard(std::make_shared<RecordingClipboard>()), lines(clipboard),
          tester(&lines, QAbstractItemModelTester::FailureReportingMode::QtTest) {}

    void feed(const QString& text) {
        terminal.feed(text);
        lines.update(terminal);
    }
    // The rows as the screen shows them (none for the one empty line of a fresh screen).
    QStringList screen() const {
        // Built straight from the terminal, without the model, so comparing the two can show a row
        // that update missed.
        QStringList shown;
        for (qsizetype row = 0; row < terminal.lineCount(); ++row)
            shown.append(terminal.lineText(row));
        // The model has no rows for a screen of one empty line, and that case is mapped to an
        // empty list here. Two empty lines still count as two rows.
        if (shown == QStringList{QString()})
            shown.clear();
        return shown;
    }

    // Members are built in this order and destroyed in reverse: the clipboard exists before the
    // rows that take it, and the tester goes before the model it watches.
    std::shared_ptr<RecordingClipboard> clipboard;
    TerminalEmulator terminal;
    ConsoleLines lines;
    QAbstractItemModelTester tester;
};

} // namespace

// The console's rows and selection at their own unit, under QAbstractItemModelTester.
class ConsoleLinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every kind of screen change reaches the rows as row changes, never a reset, and the rows
    // end equal to the screen.
    void rowsFollowTheScreen_data() {
        // A step is either plain text for the terminal or a command: "reset", "seed:" with the new
        // text, or "trim:" with a number of lines to feed first.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("new lines") << QStringList{"a\r\n", "b\r\nc"};
        QTest::newRow("carriage return redraw") << QStringList{"10%", "\r20%", "\r100%\r\n"};
        QTest::newRow("cursor up redraw")
            << QStringList{"one\r\ntwo\r\nthree", "\x1b[2A\rONE\x1b[2B", "\r\nfour"};
        // "def" is erased as a whole line. The cursor then goes up, still in the first column, and
        // erases to the end of the line, which takes "abc" too.
        QTest::newRow("erase line") << QStringList{"abc\r\ndef", "\r\x1b[2K", "\x1b[1A\x1b[K"};
        QTest::newRow("trim") << QStringList{"trim:1000"};
        QTest::newRow("reset") << QStringList{"a\r\nb", "reset"};
        // Three rows shrink to one. The next case grows from one to three and then types on, which
        // shows that the rows still follow after a seed.
        QTest::newRow("seed shorter") << QStringList{"a\r\nb\r\nc", "seed:x"};
        QTest::newRow("seed longer") << QStringList{"a", "seed:x\ny\nz", "!"};
    }
    void rowsFollowTheScreen() {
        QFETCH(QStringList, steps);
        Fixture f;
        QSignalSpy resets(&f.lines, &QAbstractItemModel::modelReset);
        QSignalSpy updated(&f.lines, &ConsoleLines::updated);
        int updates = 0;
        for (const QString& step : steps) {
            if (step == QStringLiteral("reset")) {
                f.terminal.reset();
                f.lines.update(f.terminal);
            } else if (step.startsWith(QStringLiteral("seed:"))) {
                // Both prefixes, "seed:" and "trim:", are five characters long, so mid(5) leaves
                // the argument.
                f.terminal.seed(step.mid(5));
                f.lines.update(f.terminal);
            } else if (step.startsWith(QStringLiteral("trim:"))) {
                const int count = step.mid(5).toInt();
                for (int k = 0; k < count; ++k)
                    f.terminal.feed(QStringLiteral("line %1\r\n").arg(k));
                f.lines.update(f.terminal);
                // The rows are brought up to date before the trim, so the second update has to
                // remove rows from the top. The limit measures text, not lines: 1000 lines would
                // fit into 2000.
                QVERIFY(f.terminal.trim(2000));
                f.lines.update(f.terminal);
            } else {
                f.feed(step);
            }
            ++updates;
            QCOMPARE(f.lines.lines(), f.screen());
            QCOMPARE(f.lines.rowCount(), f.screen().size());
            QCOMPARE(f.lines.empty(), f.screen().isEmpty());
        }
        QCOMPARE(resets.count(), 0);
        // Each update call signals once. The trim step calls update twice, hence the extra one;
        // that case has a single step, so looking at the first is enough.
        QCOMPARE(updated.count(), updates + (steps.first().startsWith(u"trim") ? 1 : 0));
        for (int row = 0; row < f.lines.rowCount(); ++row)
            QCOMPARE(f.lines.data(f.lines.index(row), ConsoleLines::LineRole).toString(),
                     f.screen().at(row));
    }

    // An update reports whether a row changed; the count and emptiness signal only on change.
    void updateReportsChanges() {
        Fixture f;
        QSignalSpy count(&f.lines, &ConsoleLines::countChanged);
        QSignalSpy empty(&f.lines, &ConsoleLines::emptyChanged);
        f.terminal.feed(QStringLiteral("a"));
        QVERIFY(f.lines.update(f.terminal));
        // The first text takes the model from no rows to one, so count and emptiness both change.
        QCOMPARE(count.count(), 1);
        QCOMPARE(empty.count(), 1);
        QVERIFY(!f.lines.update(f.terminal));
        // The carriage return and the same letter redraw the row with equal text, so there is
        // nothing to report.
        f.terminal.feed(QStringLiteral("\ra"));
        QVERIFY(!f.lines.update(f.terminal));
        // The row becomes "ab": its text changes, but there is still one row, so both counters
        // below stay at 1.
        f.terminal.feed(QStringLiteral("b"));
        QVERIFY(f.lines.update(f.terminal));
        QCOMPARE(count.count(), 1);
        QCOMPARE(empty.count(), 1);
    }

    // Selection offsets per row, the text, and copying it.
    void selectionAcrossLines() {
        Fixture f;
        f.feed(QStringLiteral("alpha\r\nbeta\r\ngamma"));
        QSignalSpy selection(&f.lines, &ConsoleLines::selectionChanged);
        QSignalSpy changed(&f.lines, &QAbstractItemModel::dataChanged);
        // The end column is exclusive: from column 2 of "alpha" to column 3 of "gamma" gives
        // "pha", the whole of "beta", and "gam".
        f.lines.select(0, 2, 2, 3);
        QCOMPARE(selection.count(), 1);
        // The three rows are reported as one range, not one signal per row.
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.lines.hasSelection());
        QCOMPARE(f.lines.selectedText(), QStringLiteral("pha\nbeta\ngam"));
        const auto columns = [&](int row) {
            const QModelIndex index = f.lines.index(row);
            return std::pair(f.lines.data(index, ConsoleLines::SelectedFromRole).toInt(),
                             f.lines.data(index, ConsoleLines::SelectedToRole).toInt());
        };
        QCOMPARE(columns(0), std::pair(2, 5));
        QCOMPARE(columns(1), std::pair(0, 4));
        QCOMPARE(columns(2), std::pair(0, 3));
        f.lines.copySelection();
        QCOMPARE(f.clipboard->text, QStringLiteral("pha\nbeta\ngam"));
        f.lines.clearSelection();
        QVERIFY(!f.lines.hasSelection());
        QCOMPARE(selection.count(), 2);
        // Emptied first, or the text of the earlier copy would still be there and hide what
        // copying without a selection does.
        f.clipboard->text.clear();
        f.lines.copySelection();
        QCOMPARE(f.clipboard->text, QString());
        f.lines.selectAll();
        QCOMPARE(f.lines.selectedText(), QStringLiteral("alpha\nbeta\ngamma"));
    }

    // Keyboard extension moves by characters across line ends, never into a surrogate pair,
    // and to a line's edges.
    void extendingTheSelection_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("selected");
        // The mug takes two UTF-16 units but counts as one character. From column 1, two steps
        // pass "b" and the pair and end at column 4, not between its halves.
        QTest::newRow("right over the pair") << 0 << 2 << QStringLiteral("b\U0001F37A");
        // Five steps are "b", the pair, "c", the line end and "d", so the line end counts as one
        // step.
        QTest::newRow("right over the line end") << 0 << 5 << QStringLiteral("b\U0001F37Ac\nd");
        // One step left reaches the start of the first line; the second has nowhere to go and
        // changes nothing.
        QTest::newRow("left over the line start") << 0 << -2 << QStringLiteral("a");
        QTest::newRow("down keeps the column") << 1 << 0 << QStringLiteral("b\U0001F37Ac\nd");
        QTest::newRow("up from the first line") << -1 << 0 << QString();
    }
    void extendingTheSelection() {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QString, selected);
        Fixture f;
        f.feed(QStringLiteral("ab\U0001F37Ac\r\nd"));
        // Equal start and end set the fixed point between "a" and "b" without selecting anything;
        // extendBy then moves the other end.
        f.lines.select(0, 1, 0, 1);
        QVERIFY(!f.lines.hasSelection());
        f.lines.extendBy(rows, columns);
        QCOMPARE(f.lines.selectedText(), selected);
    }
    void extendingToLineEdges() {
        Fixture f;
        f.feed(QStringLiteral("one two\r\nthree"));
        f.lines.select(0, 4, 0, 4);
        f.lines.extendToLineEdge(true);
        QCOMPARE(f.lines.selectedText(), QStringLiteral("two"));
        // The fixed point stays at column 4. The moving end jumps from the line's end to its
        // start, so the selection turns over instead of growing.
        f.lines.extendToLineEdge(false);
        QCOMPARE(f.lines.selectedText(), QStringLiteral("one "));
        f.lines.extendTo(1, 2);
        QCOMPARE(f.lines.selectedText(), QStringLiteral("two\nth"));
    }

    // Lines trimmed off the top take their part of the selection with them; a reset ends it.
    void selectionFollowsTrimmedAndClearedLines() {
        Fixture f;
        for (int k = 0; k < 100; ++k)
            f.terminal.feed(QStringLiteral("line %1\r\n").arg(k, 3, 10, QLatin1Char('0')));
        f.lines.update(f.terminal);
        f.lines.select(98, 0, 99, 0);
        QCOMPARE(f.lines.selectedText(), QStringLiteral("line 098\n"));
        f.lines.select(0, 0, 1, 0);
        // A hundred lines of this length are well over 400, so the two selected rows at the top
        // are among those cut.
        QVERIFY(f.terminal.trim(400));
        f.lines.update(f.terminal);
        QVERIFY(!f.lines.hasSelection());
        const int row = f.lines.count() - 3;
        f.lines.select(row, 0, row + 1, 0);
        const QString kept = f.lines.selectedText();
        // A line added below must not shift a selection further up.
        f.terminal.feed(QStringLiteral("more\r\n"));
        f.lines.update(f.terminal);
        QCOMPARE(f.lines.selectedText(), kept);
        // Attached after the selections above, so the reset alone is counted.
        QSignalSpy selection(&f.lines, &ConsoleLines::selectionChanged);
        f.terminal.reset();
        f.lines.update(f.terminal);
        QVERIFY(!f.lines.hasSelection());
        QCOMPARE(selection.count(), 1);
        QVERIFY(f.lines.empty());
    }
};

QTEST_GUILESS_MAIN(ConsoleLinesTest)
#include "ConsoleLinesTest.moc"
