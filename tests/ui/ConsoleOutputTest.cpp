/*
 * Drives a console view in a real window against a real model's lines. Each test builds its own
 * Fixture, which loads the QML host, activates its window and binds the session's lines to it;
 * text is then appended through the model seam, and results are read from the list's rows, the
 * line model, the session or the harness's clipboard. The Fixture reports a failed setup in its
 * error string, which a test must check before it touches anything else. Many checks follow an
 * append directly and so require synchronous updates, while laid-out rows and menus are waited
 * for.
 */
#include "ModelHarness.h"
#include "QuickHarness.h"
#include "model/ModelTestSeam.h"
#include "ui/Theme.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The console section's view, bound the way the section binds it, 140 high as in the panel.
const QByteArray host = R"qml(
    import QtQuick
    import Cellarix.Ui
    Item {
        id: host
        property ConsoleLines lines
        property CommandSession terminal: null
        property bool follow: true
        property bool dark: false
        readonly property theme theme: Themes.native(host.dark)
        implicitWidth: 420
        implicitHeight: 140
        ConsoleOutput {
            objectName: "output"
            anchors.fill: parent
            lines: host.lines
            terminal: host.terminal
            follow: host.follow
            theme: host.theme
        }
    }
)qml";

// Each line ends with a line break, so the console shows one empty row after the last of them:
// numberedLines(0, 200) gives rows 0 to 199 with text and an empty row 200.
QString numberedLines(int first, int count) {
    QString text;
    for (int k = first; k < first + count; ++k)
        text += QStringLiteral("line %1\r\n").arg(k);
    return text;
}

// Searches depth first through the visual children, starting with the item itself, and returns the
// first match or null.
QQuickItem* findIn(QQuickItem* item, const QString& objectName) {
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, objectName))
            return found;
    return nullptr;
}

// Scene coordinates are what the simulated mouse events on the window take, so the result can be
// passed to them directly.
QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

// The console view on the real model's lines: the placeholder, following the end, selecting
// with mouse and keys, copying, and rows that change only as much as the console did.
class ConsoleOutputTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declaration order matters: the model is made from the harness above it, and destruction
        // runs in reverse, so the QML scene goes before the model whose lines it shows.
        ModelHarness models;
        std::unique_ptr<BrewModel> model = models.makeModel();
        QuickHarness quick;
        QString error;

        // QVERIFY only returns from the function it is in, so a failure here is kept in error for
        // the test to check. After an early return the host has no lines bound.
        explicit Fixture(bool follow = true) {
            error = quick.load(host);
            if (!error.isEmpty())
                return;
            // Simulated keys and focus checks need an active window, hence the wait before any
            // test goes on.
            quick.window().requestActivate();
            if (!QTest::qWaitForWindowActive(&quick.window())) {
                error = QStringLiteral("the window never became active");
                return;
            }
            // Set before the lines are bound, because the host starts with follow on and would
            // otherwise take the model with the wrong setting.
            quick.root()->setProperty("follow", follow);
            quick.root()->setProperty("lines", QVariant::fromValue(lines()));
        }
        ConsoleLines* lines() const { return model->session()->lines(); }
        void append(const QString& text) { ModelTestSeam::append(*model, text); }
        QQuickItem* output() const { return quick.find(QStringLiteral("output")); }
        QQuickItem* list() const { return quick.find(QStringLiteral("consoleList")); }
        qreal contentY() const { return list()->property("contentY").toReal(); }
        // The list creates items just for rows in or near its visible part, so this is null for
        // the others, and also for a new row until the list has laid it out. Tests therefore wait
        // for a row before reading it.
        QQuickItem* row(int index) const {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                      Q_ARG(int, index));
            return item;
        }
        // Whether the row is laid out and wholly inside the visible part of the list.
        bool rowInView(int index) const {
            QQuickItem* item = row(index);
            if (!item || !item->isVisible())
                return false;
            // A row's y and contentY are both in the list's content coordinates, so they compare
            // directly. The half pixel allows for fractional positions: with contentY 300 and a
            // height of 140, a row may span 299.5 to 440.5.
            const qreal top = contentY();
            const qreal bottom = top + list()->height();
            return item->y() >= top - 0.5 && item->y() + item->height() <= bottom + 0.5;
        }
        Theme theme() const { return quick.root()->property("theme").value<Theme>(); }
    };

private Q_SLOTS:
    void placeholderShowsWhileTheConsoleIsEmpty() {
        Fixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        QQuickItem* placeholder = f.quick.find(QStringLiteral("consolePlaceholder"));
        QVERIFY(placeholder);
        QVERIFY(placeholder->isVisible());
        QCOMPARE(placeholder->property("text").toString(),
                 QStringLiteral("Choose an action above.\nLive command output will appear here."));
        QCOMPARE(placeholder->property("color").value<QColor>().rgba(),
                 f.theme().secondaryText.rgba());
        QCOMPARE(f.list()->property("count").toInt(), 0);

        f.append(QStringLiteral("==> Pouring tree\r\n"));
        QVERIFY(!placeholder->isVisible());
        // One line of text makes two rows, since its line break already starts the next, empty
        // one.
        QCOMPARE(f.list()->property("count").toInt(), 2);
        QTRY_VERIFY(f.row(0));
        QCOMPARE(f.row(0)->property("text").toString(), QStringLiteral("==> Pouring tree"));
        QCOMPARE(f.row(0)->property("color").value<QColor>().rgba(), f.theme().text.rgba());

        // Clearing leaves no rows at all, not a single empty one; the placeholder returns on that.
        f.model->session()->clear();
        QVERIFY(placeholder->isVisible());
        QCOMPARE(f.list()->property("count").toInt(), 0);
        QVERIFY(f.lines()->lines().isEmpty());
    }

    // The view tells the session how many columns of its font a row holds: a line of exactly
    // that many characters (brew's "####" bar, a download row) shows whole on one row, one
    // character more wraps, at the test's width and at the panel's.
    void theTerminalIsAsWideAsARowShows_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 420;
        QTest::newRow("the panel's console") << 510;
    }
    void theTerminalIsAsWideAsARowShows() {
        QFETCH(int, width);
        // Follow is off so that the list stays at the top, where rows 0 and 1 are laid out.
        Fixture f(false);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        f.quick.root()->setWidth(width);
        // The host's terminal is null until now, so the session gets its column count from the
        // view at the width under test.
        f.quick.root()->setProperty("terminal", QVariant::fromValue(f.model->session()));
        // A value other than the default shows that the view has reported its own width; the lower
        // bound rules out an implausibly narrow one.
        const int columns = f.model->session()->terminalColumns();
        QVERIFY2(columns > 40 && columns != CommandSession::defaultTerminalColumns,
                 qPrintable(QString::number(columns)));
        const QString percent = QStringLiteral(" 100.0%");
        // Filled up to exactly the reported width: for 60 columns, 53 hashes and the 7 characters
        // of the percentage.
        const QString bar = QString(columns - percent.size(), QLatin1Char('#')) + percent;
        f.append(bar + QStringLiteral("\r\n") + bar + QLatin1Char('#'));
        QTRY_VERIFY(f.row(1));
        QCOMPARE(f.row(0)->property("text").toString(), bar);
        QCOMPARE(f.row(0)->property("lineCount").toInt(), 1);
        // The second line is one character longer than the terminal, which must cost it a second
        // visual line.
        QCOMPARE(f.row(1)->property("lineCount").toInt(), 2);

        // Wider, the terminal is wider too.
        f.quick.root()->setWidth(width + 100);
        // The extra 100 pixels must give more than 10 further columns, which holds for a character
        // narrower than 10 pixels.
        QTRY_VERIFY(f.model->session()->terminalColumns() > columns + 10);
    }

    // Homebrew's emoji draw in colour (the package's emoji font, reached through the console
    // font's fallback), not as empty boxes in the text colour.
    void emojiDrawInColour() {
        Fixture f(false);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        f.append(QStringLiteral("\U0001F37A\U0001F37A\U0001F37A\r\n"));
        QTRY_VERIFY(f.row(0));
        QQuickItem* row = f.row(0);
        const QImage image = f.quick.window().grabWindow();
        QVERIFY(!image.isNull());
        // The grabbed image is in device pixels while items are measured in logical ones, so the
        // row's rectangle is scaled by the image's ratio: at 2, a row 400 by 17 covers 800 by 34
        // pixels. Clipping to the image keeps the loop from reading outside it.
        const QRectF area = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        const QRect pixels = QRectF(area.topLeft() * image.devicePixelRatio(),
                                    area.size() * image.devicePixelRatio())
                                 .toRect()
                                 .intersected(image.rect());
        // Counts pixels that are both saturated and bright, which leaves out black, white and grey
        // ones, such as the smoothed edges of grey text.
        int coloured = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (const QColor colour = image.pixelColor(x, y);
                    colour.hsvSaturation() > 120 && colour.value() > 120)
                    ++coloured;
        // The beer mug's amber; a missing glyph's box has none.
        QVERIFY2(coloured > 20, qPrintable(QStringLiteral("%1 coloured pixels").arg(coloured)));
    }

    void followDecidesWhetherUpdatesScrollToTheEnd_data() {
        QTest::addColumn<bool>("follow");
        QTest::addColumn<QString>("update");
        QTest::newRow("follow, a new line") << true << QStringLiteral("one more\r\n");
        // A lone carriage return alters no text but still counts as an update, so a following view
        // must return to the end.
        QTest::newRow("follow, nothing changed") << true << QStringLiteral("\r");
        QTest::newRow("no follow, a new line") << false << QStringLiteral("one more\r\n");
        QTest::newRow("no follow, nothing changed") << false << QStringLiteral("\r");
    }
    void followDecidesWhetherUpdatesScrollToTheEnd() {
        QFETCH(bool, follow);
        QFETCH(QString, update);
        Fixture f(follow);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        f.append(numberedLines(0, 200));
        // This is the empty row after the 200 lines, so being at the end means showing that row as
        // well.
        const int last = f.lines()->count() - 1;
        QCOMPARE(f.rowInView(last), follow);

        // The user scrolls back to the top of the console.
        QMetaObject::invokeMethod(f.list(), "positionViewAtBeginning");
        QTRY_VERIFY(f.rowInView(0));
        const qreal top = f.contentY();

        f.append(update);
        if (follow) {
            // Checked without waiting: the scroll has to happen within the append.
            QVERIFY(f.rowInView(f.lines()->count() - 1));
            QVERIFY(!f.rowInView(0));
        } else {
            QCOMPARE(f.contentY(), top);
            QVERIFY(f.rowInView(0));
        }

        // Turning follow on is an update of its own.
        f.quick.root()->setProperty("follow", true);
        // Where follow was already on, setting it again changes nothing and the end is still in
        // view from the check above. The other rows exercise the switch itself.
        QVERIFY(f.rowInView(f.lines()->count() - 1));
    }

    void dragSelectsAcrossLinesAndTheCopyKeyCopiesIt() {
        Fixture f(false);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        f.append(QStringLiteral("alpha beta\r\ngamma delta\r\nepsilon zeta"));
        QTRY_VERIFY(f.row(2));
        QQuickItem* first = f.row(0);
        QQuickItem* third = f.row(2);

        // From inside "alpha" on the first line to inside "epsilon" on the third.
        const QPoint from =
            first
                ->mapToScene(QPointF(first->property("leftPadding").toReal() + first->width() / 40,
                                     first->height() / 2))
                .toPoint();
        // Ends 40 pixels from the row's left edge, whatever its width: at 420 wide, the centre at
        // 210 less 170.
        const QPoint to = centreOf(third) - QPoint(int(third->width() / 2) - 40, 0);
        QTest::mousePress(&f.quick.window(), Qt::LeftButton, {}, from);
        // The pointer passes over the middle row on its way, as in a real drag, rather than
        // jumping to the end.
        QTest::mouseMove(&f.quick.window(), centreOf(f.row(1)));
        QTest::mouseMove(&f.quick.window(), to);
        QTest::mouseRelease(&f.quick.window(), Qt::LeftButton, {}, to);

        QVERIFY(f.lines()->hasSelection());
        const QString selected = f.lines()->selectedText();
        QCOMPARE(selected.count(QLatin1Char('\n')), 2);
        QVERIFY2(selected.contains(QStringLiteral("\ngamma delta\n")), qPrintable(selected));
        // Which character lies under the pointer depends on the font, so the first piece need only
        // be a tail of its line and the last piece a head of its own.
        QVERIFY2(QStringLiteral("alpha beta").endsWith(selected.section(QLatin1Char('\n'), 0, 0)),
                 qPrintable(selected));
        QVERIFY2(QStringLiteral("epsilon zeta").startsWith(selected.section(QLatin1Char('\n'), 2)),
                 qPrintable(selected));
        // Each row shows its part: the middle one whole.
        QCOMPARE(f.row(1)->property("selectedText").toString(), QStringLiteral("gamma delta"));
        QVERIFY(f.output()->hasActiveFocus());

        QTest::keySequence(&f.quick.window(), QKeySequence::Copy);
        // The clipboard here is the text kept by the harness's platform object, so the test
        // compares against that and not the desktop's clipboard.
        QCOMPARE(f.models.platform.clipboardText, selected);

        // Shift+Right carries the end one character further; Shift+End to the end of its line.
        QTest::keyClick(&f.quick.window(), Qt::Key_Right, Qt::ShiftModifier);
        // The drag stopped inside "epsilon", so one step right adds exactly one character and no
        // line break.
        QCOMPARE(f.lines()->selectedText().size(), selected.size() + 1);
        QTest::keyClick(&f.quick.window(), Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(f.lines()->selectedText().endsWith(QStringLiteral("\nepsilon zeta")));
        // Shift+click moves the same end.
        QTest::mouseClick(&f.quick.window(), Qt::LeftButton, Qt::ShiftModifier, centreOf(f.row(1)));
        // The column under the row's centre depends on the font, so either form is accepted. The
        // single line break checked next shows that the end moved up to the second line while the
        // start stayed on the first.
        QVERIFY(f.lines()->selectedText().endsWith(QStringLiteral("\ngam")) ||
                f.lines()->selectedText().contains(QStringLiteral("\ngamma")));
        QCOMPARE(f.lines()->selectedText().count(QLatin1Char('\n')), 1);

        QTest::keySequence(&f.quick.window(), QKeySequence::SelectAll);
        // Lines are joined by a plain newline in both the selection and the session's output,
        // although they arrived with a carriage return before it.
        QCOMPARE(f.lines()->selectedText(), f.model->session()->output());
        QTest::keySequence(&f.quick.window(), QKeySequence::Copy);
        QCOMPARE(f.models.platform.clipboardText,
                 QStringLiteral("alpha beta\ngamma delta\nepsilon zeta"));
    }

    void shiftArrowsSelectFromTheClickedPlace_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("expected");
        QTest::newRow("right") << int(Qt::Key_Right) << 3 << QStringLiteral("one");
        // The line break counts as one position: three presses take "one", the fourth the break
        // and the fifth the "t".
        QTest::newRow("right over the line end") << int(Qt::Key_Right) << 5 << "one\nt";
        // Down keeps the column, so from the start of the first line it reaches the start of the
        // second and selects the first line with its break.
        QTest::newRow("down") << int(Qt::Key_Down) << 1 << "one\n";
        // There is nothing before the first character, so the cursor stays put and the selection
        // stays empty.
        QTest::newRow("left at the start") << int(Qt::Key_Left) << 2 << QString();
        QTest::newRow("end") << int(Qt::Key_End) << 1 << QStringLiteral("one");
    }
    void shiftArrowsSelectFromTheClickedPlace() {
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(QString, expected);
        Fixture f(false);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        f.append(QStringLiteral("one\r\ntwo"));
        QTRY_VERIFY(f.row(0));
        // A click left of the text puts the cursor at the start of the first line.
        QTest::mouseClick(&f.quick.window(), Qt::LeftButton, {},
                          f.row(0)->mapToScene(QPointF(2, f.row(0)->height() / 2)).toPoint());
        // The click sets the place to select from, and gives the view the focus for the keys
        // below, without selecting anything itself.
        QVERIFY(!f.lines()->hasSelection());
        for (int k = 0; k < presses; ++k)
            QTest::keyClick(&f.quick.window(), Qt::Key(key), Qt::ShiftModifier);
        QCOMPARE(f.lines()->selectedText(), expected);
    }

    void contextMenuCopiesAndSelectsAll() {
        Fixture f(false);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        f.append(QStringLiteral("first\r\nsecond"));
        QTRY_VERIFY(f.row(1));
        // The arguments are line and column of the start, then of the end, counted from zero with
        // the end column excluded: "first" from column 1 and "second" up to column 3 give
        // "irst\nsec".
        f.lines()->select(0, 1, 1, 3);

        // The right click lands on a selected row and must leave the selection alone, as the
        // copied text below shows.
        QTest::mouseClick(&f.quick.window(), Qt::RightButton, {}, centreOf(f.row(1)));
        QQuickItem* copy = nullptr;
        // The lookup is repeated along with the visibility check, because the menu's items may not
        // be in the window at first. It starts from the window's content item, as a popup's items
        // live in the window's overlay and not inside the view.
        QTRY_VERIFY(
            (copy = findIn(f.quick.window().contentItem(), QStringLiteral("consoleMenuCopy"))) &&
            copy->isVisible());
        QCOMPARE(copy->property("text").toString(), QStringLiteral("Copy"));
        QVERIFY(copy->isEnabled());
        QTest::mouseClick(&f.quick.window(), Qt::LeftButton, {}, centreOf(copy));
        QCOMPARE(f.models.platform.clipboardText, QStringLiteral("irst\nsec"));
        // The next right click is meant for the row, so the menu has to be gone first.
        QTRY_VERIFY(!copy->isVisible());

        QTest::mouseClick(&f.quick.window(), Qt::RightButton, {}, centreOf(f.row(0)));
        QQuickItem* all =
            findIn(f.quick.window().contentItem(), QStringLiteral("consoleMenuSelectAll"));
        QVERIFY(all);
        QTRY_VERIFY(all->isVisible());
        QCOMPARE(all->property("text").toString(), QStringLiteral("Select All"));
        QTest::mouseClick(&f.quick.window(), Qt::LeftButton, {}, centreOf(all));
        QCOMPARE(f.lines()->selectedText(), QStringLiteral("first\nsecond"));
    }

    void selectionSurvivesNewOutputAndAThemeChange() {
        Fixture f(false);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        f.append(numberedLines(0, 40) + QStringLiteral("progress 10%"));
        // The position mode is passed as a plain int since the QML enum has no C++ name here. Row
        // 5 at the top brings the rows selected below into the laid-out part.
        QMetaObject::invokeMethod(f.list(), "positionViewAtIndex", Q_ARG(int, 5),
                                  Q_ARG(int, 0 /* ListView.Beginning */));
        QTRY_VERIFY(f.row(7));
        f.lines()->select(6, 2, 8, 4);
        const QString selected = f.lines()->selectedText();
        QCOMPARE(selected, QStringLiteral("ne 6\nline 7\nline"));
        QCOMPARE(f.row(7)->property("selectedText").toString(), QStringLiteral("line 7"));
        const qreal scrolled = f.contentY();

        // New lines, a redrawn progress line and another theme.
        f.append(QStringLiteral("\rprogress 50%\r\n") + numberedLines(40, 10));
        f.quick.root()->setProperty("dark", true);

        QCOMPARE(f.lines()->selectedText(), selected);
        QCOMPARE(f.row(7)->property("selectedText").toString(), QStringLiteral("line 7"));
        QCOMPARE(f.row(6)->property("selectedText").toString(), QStringLiteral("ne 6"));
        QCOMPARE(f.contentY(), scrolled);
        // The theme is read again after the switch, so the row is compared with the dark colours.
        QCOMPARE(f.row(7)->property("color").value<QColor>().rgba(), f.theme().text.rgba());
        QCOMPARE(f.row(7)->property("selectionColor").value<QColor>().rgba(),
                 f.theme().accent.rgba());
    }

    void trimmingKeepsTheRowsEqualToTheConsole() {
        Fixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        // With the four-digit number, a space and the line break, each line takes 996 bytes:
        // 398,400 for the first 400 lines and 597,600 for all 600, which has to pass the buffer's
        // limit for the checks below to hold.
        const QString filler(990, QLatin1Char('x'));
        QString text;
        for (int k = 0; k < 400; ++k)
            text += QStringLiteral("%1 %2\r\n").arg(k, 4, 10, QLatin1Char('0')).arg(filler);
        f.append(text);
        // A selection in lines that will stay, and one wholly in lines that will go.
        const int keep = f.lines()->count() - 3;
        // The last row is empty, so this selects the whole second-to-last text line and the number
        // of the last one, "0398" to "0399". After trimming, the same text has other row indexes,
        // and the selection must follow it.
        f.lines()->select(keep, 0, keep + 1, 4);
        const QString kept = f.lines()->selectedText();

        QSignalSpy resets(f.lines(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(f.lines(), &QAbstractItemModel::rowsRemoved);
        QString more;
        for (int k = 400; k < 200 + 400; ++k)
            more += QStringLiteral("%1 %2\r\n").arg(k, 4, 10, QLatin1Char('0')).arg(filler);
        f.append(more);

        const QString output = f.model->session()->output();
        QVERIFY(output.toUtf8().size() <= ConsoleBuffer::limit);
        QVERIFY(!output.startsWith(QStringLiteral("0000 ")));
        QCOMPARE(f.lines()->lines().join(QLatin1Char('\n')), output);
        QCOMPARE(f.list()->property("count").toInt(), f.lines()->count());
        // Trimming must arrive as removed rows and not as a model reset, which would make the view
        // rebuild all its rows.
        QCOMPARE(resets.count(), 0);
        QVERIFY(removed.count() >= 1);
        // The signal's arguments are the parent, the first row and the last row, so index 1 is
        // where the removal began.
        QCOMPARE(removed.first().at(1).toInt(), 0); // from the top
        QCOMPARE(f.lines()->selectedText(), kept);
        QVERIFY(f.rowInView(f.lines()->count() - 1));
        // Second from the end, because the final line break leaves an empty last row.
        QCOMPARE(f.row(f.lines()->count() - 2)->property("text").toString(),
                 QStringLiteral("0599 ") + filler);

        // A selection wholly inside trimmed lines goes with them.
        f.lines()->select(0, 0, 1, 0);
        QVERIFY(f.lines()->hasSelection());
        // Another 400 lines push out the rows at the top, including the two that the selection
        // touches.
        f.append(more + more);
        QVERIFY(!f.lines()->hasSelection());
        QCOMPARE(f.lines()->lines().join(QLatin1Char('\n')), f.model->session()->output());
    }

    void anUpdateChangesOnlyTheRowsThatChanged_data() {
        QTest::addColumn<QString>("update");
        // A changedRow of -1 means that no existing row may report a change; insertedRows counts
        // the rows added after row 20.
        QTest::addColumn<int>("changedRow");
        QTest::addColumn<int>("insertedRows");
        // The console ends "progress 10%" on row 20.
        QTest::newRow("a line ends and a new one starts") << "\r\n" << -1 << 1;
        QTest::newRow("one line appended") << "\r\nnext" << -1 << 1;
        // Two rows come from one line of text: "next" as row 21 and the empty row 22 that its line
        // break starts.
        QTest::newRow("two lines appended") << "\r\nnext\r\n" << -1 << 2;
        QTest::newRow("a progress redraw") << "\rprogress 60%" << 20 << 0;
        QTest::newRow("nothing changed") << "\r" << -1 << 0;
    }
    void anUpdateChangesOnlyTheRowsThatChanged() {
        QFETCH(QString, update);
        QFETCH(int, changedRow);
        QFETCH(int, insertedRows);
        Fixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        f.append(numberedLines(0, 20) + QStringLiteral("progress 10%"));
        QCOMPARE(f.lines()->count(), 21);

        // The spies are created after the initial text, so they count the signals of the tested
        // update alone.
        QSignalSpy resets(f.lines(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(f.lines(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(f.lines(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(f.lines(), &QAbstractItemModel::dataChanged);
        QSignalSpy updated(f.lines(), &ConsoleLines::updated);
        f.append(update);

        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 0);
        // One append gives one updated signal, however many rows it touches, and also when it
        // touches none.
        QCOMPARE(updated.count(), 1);
        if (changedRow < 0) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            // Both corners of the reported range are checked, so a wider range that merely
            // includes the row fails.
            QCOMPARE(changed.first().at(0).toModelIndex().row(), changedRow);
            QCOMPARE(changed.first().at(1).toModelIndex().row(), changedRow);
        }
        if (insertedRows == 0) {
            QCOMPARE(inserted.count(), 0);
        } else {
            QCOMPARE(inserted.count(), 1);
            QCOMPARE(inserted.first().at(1).toInt(), 21);
            // The last index is inclusive: two inserted rows are 21 to 22. A single signal must
            // cover them both.
            QCOMPARE(inserted.first().at(2).toInt(), 21 + insertedRows - 1);
        }
        // Row signals alone could be right while the text is wrong, so the lines are also compared
        // with the session's whole output.
        QCOMPARE(f.lines()->lines().join(QLatin1Char('\n')), f.model->session()->output());
    }
};

QTEST_MAIN(ConsoleOutputTest)
#include "ConsoleOutputTest.moc"
