#include "terminal/OutputDecoder.h"

#include <QTest>

// The decoding of a command's bytes before the screen model: whole characters only, escape
// sequences held until they end, pipe line breaks, and the detectors' copy of whole lines.
class OutputDecoderTest : public QObject {
    Q_OBJECT

private:
    static OutputDecoder::Piece take(OutputDecoder& decoder, bool final) {
        std::optional<OutputDecoder::Piece> piece = decoder.take(final);
        return piece ? *piece : OutputDecoder::Piece{};
    }

private Q_SLOTS:
    void normalizeLineBreaks_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << "a\nb\n"
                              << "a\r\nb\r\n";
        QTest::newRow("already") << "a\r\nb"
                                 << "a\r\nb";
        QTest::newRow("leading") << "\nx"
                                 << "\r\nx";
        QTest::newRow("double") << "\n\n"
                                << "\r\n\r\n";
        QTest::newRow("bare cr kept") << "50%\r60%"
                                      << "50%\r60%";
    }
    void normalizeLineBreaks() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(OutputDecoder::normalizeLineBreaks(input), expected);
    }

    // What a take lets through and what it holds back for the next one: text that ends inside an
    // escape sequence waits for the sequence's end, by the screen model's own rules.
    void escapeTailIsHeldBack_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << QByteArray("abc") << 3;
        QTest::newRow("lone esc") << QByteArray("ab\x1b") << 2;
        QTest::newRow("csi open") << QByteArray("ab\x1b[12") << 2;
        QTest::newRow("csi done") << QByteArray("ab\x1b[12m") << 7;
        QTest::newRow("csi bare") << QByteArray("ab\x1b[") << 2;
        QTest::newRow("osc open") << QByteArray("a\x1b]0;title") << 1;
        QTest::newRow("osc bel") << QByteArray("a\x1b]0;t\x07") << 7;
        QTest::newRow("osc st") << QByteArray("a\x1b]0;t\x1b\\") << 8;
        // The ESC may be the first half of the title's terminator: the whole title waits.
        QTest::newRow("osc esc without backslash") << QByteArray("a\x1b]0;t\x1b") << 1;
        QTest::newRow("osc abandoned") << QByteArray("a\x1b]0;t\x1b[2") << 1;
        QTest::newRow("two-byte") << QByteArray("a\x1b"
                                                "7")
                                  << 3;
        QTest::newRow("charset open") << QByteArray("a\x1b(") << 1;
        QTest::newRow("charset done") << QByteArray("a\x1b(B") << 4;
        QTest::newRow("long parameters") << (QByteArray("\x1b[") + QByteArray(30, '1')) << 0;
        // A sequence that never ends is not held for ever.
        QTest::newRow("beyond the hold limit")
            << (QByteArray("\x1b]") + QByteArray(5000, 'x')) << 5002;
    }
    void escapeTailIsHeldBack() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        OutputDecoder decoder;
        decoder.receive(bytes);
        const OutputDecoder::Piece piece = take(decoder, false);
        QCOMPARE(piece.text.toUtf8(), bytes.first(expected));
        QCOMPARE(decoder.pending(), bytes.mid(expected));
    }

    // A character split between chunks waits for its last byte; at the end of a command
    // everything goes through, invalid and incomplete bytes as U+FFFD.
    void splitCharacterWaitsForItsEnd() {
        OutputDecoder decoder;
        decoder.receive("caf\xc3");
        QCOMPARE(take(decoder, false).text, QStringLiteral("caf"));
        QCOMPARE(decoder.pending(), QByteArray("\xc3"));
        // Nothing whole has arrived: nothing to show.
        QVERIFY(!decoder.take(false));
        decoder.receive("\xa9\xe2\x82");
        QCOMPARE(take(decoder, false).text, QStringLiteral("é"));
        decoder.receive("\xac \xff\xf0\x9f");
        QCOMPARE(take(decoder, true).text, QStringLiteral("€ \uFFFD\uFFFD\uFFFD"));
        QVERIFY(decoder.pending().isEmpty());
        QVERIFY(!decoder.take(true));
    }

    // The final take lets an unfinished escape sequence through as it is.
    void finalTakeReleasesAHeldSequence() {
        OutputDecoder decoder;
        decoder.receive("x\x1b[1");
        QCOMPARE(take(decoder, false).text, QStringLiteral("x"));
        QCOMPARE(decoder.pending(), QByteArray("\x1b[1"));
        QCOMPARE(take(decoder, true).text, QStringLiteral("\x1b[1"));
        QVERIFY(decoder.pending().isEmpty());
    }

    // The detectors read whole lines only, escape-free, whatever the chunks.
    void detectorCopyHasWholeLines_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("last");
        QTest::newRow("line by line") << QList<QByteArray>{"one\r\n", "two\r\n"}
                                      << QStringList{"one\n", "two\n"} << QStringLiteral("!");
        QTest::newRow("split line") << QList<QByteArray>{"on", "e\r\ntw", "o"}
                                    << QStringList{"", "one\n", ""} << QStringLiteral("two!");
        QTest::newRow("colours go") << QList<QByteArray>{"\x1b[1mbold\x1b[0m\r\n"}
                                    << QStringList{"bold\n"} << QStringLiteral("!");
        QTest::newRow("column and previous line start lines")
            << QList<QByteArray>{"50%\x1b[1G60%\x1b[2F==> Done\r\n"}
            << QStringList{"50%\n60%\n==> Done\n"} << QStringLiteral("!");
        QTest::newRow("carriage return ends a piece")
            << QList<QByteArray>{"10%\r20%\r", "30%"} << QStringList{"10%\r20%\r", ""}
            << QStringLiteral("30%!");
    }
    void detectorCopyHasWholeLines() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, lines);
        QFETCH(QString, last);
        OutputDecoder decoder;
        QStringList seen;
        for (const QByteArray& chunk : chunks) {
            decoder.receive(chunk);
            seen.append(take(decoder, false).lines);
        }
        QCOMPARE(seen, lines);
        // What is left of a line goes to the detectors with the last text of the command.
        decoder.receive("!");
        QCOMPARE(take(decoder, true).lines, last);
    }

    // A pipe's bare line feeds reach the screen as CR LF; the detectors see plain lines either way.
    void pipeLineBreaks_data() {
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<QString>("text");
        QTest::newRow("terminal") << false << QStringLiteral("a\nb\n");
        QTest::newRow("pipe") << true << QStringLiteral("a\r\nb\r\n");
    }
    void pipeLineBreaks() {
        QFETCH(bool, pipe);
        QFETCH(QString, text);
        const auto source = pipe ? OutputDecoder::Source::Pipe : OutputDecoder::Source::Terminal;
        OutputDecoder decoder;
        decoder.reset(source);
        QCOMPARE(decoder.source(), source);
        decoder.receive("a\nb\n");
        const OutputDecoder::Piece piece = take(decoder, false);
        QCOMPARE(piece.text, text);
        QCOMPARE(piece.lines, QStringLiteral("a\nb\n"));
    }

    // A new command starts from nothing: bytes, held text and a part line of the last one go.
    void resetDropsWhatWasHeld() {
        OutputDecoder decoder;
        decoder.receive("part");
        QCOMPARE(take(decoder, false).lines, QString());
        decoder.receive("\x1b[3");
        QVERIFY(!decoder.take(false));
        decoder.receive("\xc3");
        QVERIFY(!decoder.pending().isEmpty());
        decoder.reset(OutputDecoder::Source::Terminal);
        QVERIFY(decoder.pending().isEmpty());
        decoder.receive("next\r\n");
        const OutputDecoder::Piece piece = take(decoder, false);
        QCOMPARE(piece.text, QStringLiteral("next\r\n"));
        QCOMPARE(piece.lines, QStringLiteral("next\n"));
    }
};

QTEST_GUILESS_MAIN(OutputDecoderTest)
#include "OutputDecoderTest.moc"
