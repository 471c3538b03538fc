#include "model/ConsoleBuffer.h"
#include "model/ConsoleLines.h"
#include "terminal/TerminalEmulator.h"

#include <QSignalSpy>
#include <QTest>

// The console buffer fed with byte chunks as a command's output arrives: decoding, the screen,
// its rows, and what the session's trackers read.
class ConsoleBufferTest : public QObject {
    Q_OBJECT

private:
    static void feed(ConsoleBuffer& buffer, const QByteArray& bytes, bool final = false) {
        buffer.receive(bytes);
        buffer.flush(final);
    }
    static QString rows(const ConsoleBuffer& buffer) {
        return buffer.lines()->lines().join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    // A control character inside an unfinished sequence is carried out and the sequence goes
    // on, as on a real terminal; the split across flushes changes nothing.
    void controlInsideAnEscapeSequence_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::newRow("whole") << QList<QByteArray>{"a\x1b(\r\nb"};
        QTest::newRow("split after the escape") << QList<QByteArray>{"a\x1b(", "\r\nb"};
        QTest::newRow("split after the line feed") << QList<QByteArray>{"a\x1b(\r\n", "b"};
    }
    void controlInsideAnEscapeSequence() {
        QFETCH(QList<QByteArray>, chunks);
        ConsoleBuffer buffer(nullptr);
        for (const QByteArray& chunk : chunks)
            feed(buffer, chunk);
        buffer.flush(true);
        TerminalEmulator whole;
        whole.feed(QStringLiteral("a\x1b(\r\nb"));
        QCOMPARE(buffer.output(), whole.render());
        const QStringList lines = buffer.output().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("a"));
        // CR and LF were carried out inside the sequence, whose final byte is the "b": the next
        // line is empty, not "b" one column in.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.last(), QString());
    }

    void splitCharacterAndSequenceWaitForTheirEnd() {
        ConsoleBuffer buffer(nullptr);
        feed(buffer, "caf\xc3");
        QCOMPARE(buffer.output(), QStringLiteral("caf"));
        feed(buffer, "\xa9 \x1b[1");
        QCOMPARE(buffer.output(), QStringLiteral("café "));
        QCOMPARE(buffer.pending(), QByteArray("\x1b[1"));
        feed(buffer, "2Gx");
        QCOMPARE(buffer.output(), QStringLiteral("café       x"));
        // At the end of a command everything goes through, invalid bytes as U+FFFD.
        feed(buffer, "\r\n\xff\x1b[", true);
        QCOMPARE(buffer.output(), QStringLiteral("café       x\n\uFFFD"));
        QVERIFY(buffer.pending().isEmpty());
        QCOMPARE(rows(buffer), buffer.output());
    }

    void progressBarShowsOnlyItsLastState() {
        ConsoleBuffer buffer(nullptr);
        feed(buffer, "##    20.0%\r######  60.0%\r######## 100.0%\r\n");
        QCOMPARE(buffer.output(), QStringLiteral("######## 100.0%\n"));
    }

    // A carriage return in one chunk and the redrawn text in the next change the same row.
    void carriageReturnRewritesTheRowAcrossChunks() {
        ConsoleBuffer buffer(nullptr);
        feed(buffer, "==> Fetching\r\n 20%");
        QCOMPARE(buffer.lines()->count(), 2);
        QSignalSpy inserted(buffer.lines(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(buffer.lines(), &QAbstractItemModel::dataChanged);
        feed(buffer, "\r");
        feed(buffer, " 80%");
        QCOMPARE(buffer.output(), QStringLiteral("==> Fetching\n 80%"));
        QCOMPARE(buffer.lines()->count(), 2);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
    }

    void pipeOutputStartsLinesAtTheMargin() {
        ConsoleBuffer buffer(nullptr);
        buffer.beginOutput(OutputDecoder::Source::Pipe);
        QVERIFY(!buffer.fromTerminal());
        feed(buffer, "a\nb\n");
        QCOMPARE(buffer.output(), QStringLiteral("a\nb\n"));
    }

    // A flush tells the trackers whether it showed anything, and gives them whole lines only.
    void flushGivesTheDetectorsWholeLines() {
        ConsoleBuffer buffer(nullptr);
        QVERIFY(!buffer.flush(false));
        buffer.receive("\x1b[1m==> Downloading\x1b[0m\r\n50");
        QCOMPARE(buffer.flush(false), std::optional<QString>(QStringLiteral("==> Downloading\n")));
        buffer.receive("\xc3");
        QVERIFY(!buffer.flush(false));
        buffer.receive("\xa9%\r\n");
        QCOMPARE(buffer.flush(false), std::optional<QString>(QStringLiteral("50é%\n")));
    }

    // Clear empties the screen and its rows and drops output not yet shown.
    void clearDropsTextRowsAndPendingOutput() {
        ConsoleBuffer buffer(nullptr);
        feed(buffer, "one\r\ntwo\r\n\x1b[3");
        QCOMPARE(buffer.pending(), QByteArray("\x1b[3"));
        QSignalSpy changed(&buffer, &ConsoleBuffer::outputChanged);
        buffer.clear();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(buffer.output(), QString());
        QVERIFY(buffer.lines()->empty());
        QVERIFY(buffer.pending().isEmpty());
        // The held sequence does not swallow what comes next.
        feed(buffer, "1mthree");
        QCOMPARE(buffer.output(), QStringLiteral("1mthree"));
        QCOMPARE(rows(buffer), buffer.output());
    }

    // A new command's header replaces the screen; the footer goes right below the last line
    // with text, wherever the command left its cursor.
    void replaceAndEndAtLastLine() {
        ConsoleBuffer buffer(nullptr);
        feed(buffer, "old\r\n");
        buffer.replace(QStringLiteral("[12:00:00] $ brew list\n"));
        QCOMPARE(buffer.output(), QStringLiteral("[12:00:00] $ brew list\n"));
        feed(buffer, "wget\r\n\r\n\r\n");
        buffer.endAtLastLine();
        QCOMPARE(buffer.output(), QStringLiteral("[12:00:00] $ brew list\nwget"));
        buffer.append(QStringLiteral("\r\n[12:00:01] Succeeded\n"));
        QCOMPARE(buffer.output(), QStringLiteral("[12:00:00] $ brew list\nwget\n"
                                                 "[12:00:01] Succeeded\n"));
        QCOMPARE(rows(buffer), buffer.output());
    }

    // Past its limit the console keeps the newest lines; the rows follow.
    void trimKeepsTheNewestLines() {
        ConsoleBuffer buffer(nullptr);
        const QByteArray line = QByteArray(99, 'x') + "\r\n";
        for (int chunk = 0; chunk < 60; ++chunk) {
            QByteArray bytes;
            for (int k = 0; k < 100; ++k)
                bytes += QByteArray::number(chunk * 100 + k).rightJustified(6, '0') + line;
            feed(buffer, bytes);
        }
        QVERIFY(buffer.output().toUtf8().size() <= ConsoleBuffer::limit);
        QVERIFY(buffer.output().endsWith(QStringLiteral("005999") + QString(99, u'x') +
                                         QLatin1Char('\n')));
        QVERIFY(!buffer.output().startsWith(QStringLiteral("000000")));
        QCOMPARE(rows(buffer), buffer.output());
    }

    // The trackers read the console's end: its last lines, and its last line with text even
    // when many empty lines follow it.
    void tailAndLastLineWithText() {
        ConsoleBuffer buffer(nullptr);
        feed(buffer, "a\r\nb\r\nc");
        QCOMPARE(buffer.tail(2), QStringLiteral("b\nc"));
        QCOMPARE(buffer.tail(10), QStringLiteral("a\nb\nc"));
        QCOMPARE(buffer.lastNonEmptyLine(), QStringLiteral("c"));
        feed(buffer, "\r\nProceed? [y/n]" + QByteArray("\r\n").repeated(100));
        QCOMPARE(buffer.lastNonEmptyLine(), QStringLiteral("Proceed? [y/n]"));
        buffer.clear();
        QCOMPARE(buffer.lastNonEmptyLine(), QString());
    }
};

QTEST_GUILESS_MAIN(ConsoleBufferTest)
#include "ConsoleBufferTest.moc"
