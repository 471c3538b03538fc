#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include "console/ConsoleCommand.h"
#include "console/ConsoleText.h"

#include <QTest>

// The console buffer's byte handling, prompt recognition and password-command rule, driven
// through the model's pending buffer without a child process.
class ModelConsoleBufferTest : public QObject {
    Q_OBJECT

private:
    // A model that behaves as if a pseudo-terminal command were running.
    std::unique_ptr<BrewModel> runningModel(ModelHarness& harness) {
        auto model = harness.makeModel(false);
        ModelTestSeam::setBusy(*model, true);
        ModelTestSeam::setUsingPTY(*model, true);
        return model;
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
        QCOMPARE(CommandSession::normalizeLineBreaks(input), expected);
    }

    // What a flush shows and what it holds back for the next one: text that ends inside an escape
    // sequence waits for the sequence's end, by the screen model's own rules.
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
        QTest::newRow("osc esc without backslash") << QByteArray("a\x1b]0;t\x1b") << 6;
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
        ModelHarness harness;
        auto model = runningModel(harness);
        ModelTestSeam::feedPending(*model, bytes);
        ModelTestSeam::flush(*model, false);
        if (QByteArray(QTest::currentDataTag()) == "osc esc without backslash")
            QEXPECT_FAIL("",
                         "an ESC inside an unfinished sequence starts a new one once the "
                         "screen model's framing mends land",
                         Continue);
        QCOMPARE(ModelTestSeam::pending(*model), bytes.mid(expected));
    }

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
        ModelHarness harness;
        auto model = runningModel(harness);
        for (const QByteArray& chunk : chunks) {
            ModelTestSeam::feedPending(*model, chunk);
            ModelTestSeam::flush(*model, false);
        }
        ModelTestSeam::flush(*model, true);
        TerminalEmulator whole;
        whole.feed(QStringLiteral("a\x1b(\r\nb"));
        QCOMPARE(model->session()->output(), whole.render());
        const QStringList lines = model->session()->output().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("a"));
        // CR and LF were carried out: nothing on the next line stands one column in.
        QVERIFY(lines.size() == 2);
        QEXPECT_FAIL("",
                     "the screen model carries out a control inside an unfinished sequence "
                     "once its framing mends land",
                     Continue);
        QVERIFY(!lines.last().startsWith(QLatin1Char(' ')));
    }

    void splitCharacterAndSequenceWaitForTheirEnd() {
        ModelHarness harness;
        auto model = runningModel(harness);
        ModelTestSeam::feedPending(*model, "caf\xc3");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(model->session()->output(), QStringLiteral("caf"));
        ModelTestSeam::feedPending(*model, "\xa9 \x1b[1");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(model->session()->output(), QStringLiteral("café "));
        QCOMPARE(ModelTestSeam::pending(*model), QByteArray("\x1b[1"));
        ModelTestSeam::feedPending(*model, "2Gx");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(model->session()->output(), QStringLiteral("café       x"));
        // At the end of a command everything goes through, invalid bytes as U+FFFD.
        ModelTestSeam::feedPending(*model, "\r\n\xff\x1b[");
        ModelTestSeam::flush(*model, true);
        QCOMPARE(model->session()->output(), QStringLiteral("café       x\n\uFFFD"));
        QVERIFY(ModelTestSeam::pending(*model).isEmpty());
    }

    void progressBarShowsOnlyItsLastState() {
        ModelHarness harness;
        auto model = runningModel(harness);
        ModelTestSeam::feedPending(*model, "##    20.0%\r######  60.0%\r######## 100.0%\r\n");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(model->session()->output(), QStringLiteral("######## 100.0%\n"));
    }

    void pipeOutputStartsLinesAtTheMargin() {
        ModelHarness harness;
        auto model = runningModel(harness);
        ModelTestSeam::setUsingPTY(*model, false);
        ModelTestSeam::feedPending(*model, "a\nb\n");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(model->session()->output(), QStringLiteral("a\nb\n"));
    }

    void questionIsRecognised_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("asks");
        QTest::newRow("homebrew")
            << QByteArray("==> Do you want to proceed with the installation? [y/n]  ") << true;
        QTest::newRow("Y/n") << QByteArray("Proceed? [Y/n]") << true;
        QTest::newRow("y/N") << QByteArray("Continue (y/N)") << true;
        QTest::newRow("upper") << QByteArray("Continue [Y/N]") << true;
        QTest::newRow("followed by a line") << QByteArray("Proceed? [y/n]\r\n") << true;
        QTest::newRow("answered") << QByteArray("Proceed? [y/n] y") << false;
        QTest::newRow("no question") << QByteArray("==> Pouring wget") << false;
    }
    void questionIsRecognised() {
        QFETCH(QByteArray, text);
        QFETCH(bool, asks);
        ModelHarness harness;
        auto model = runningModel(harness);
        ModelTestSeam::feedPending(*model, "==> Planning\r\n" + text);
        ModelTestSeam::flush(*model, false);
        QCOMPARE(model->session()->awaitingInput(), asks);
        QCOMPARE(model->session()->promptText().isEmpty(), !asks);
    }

    // A command writing to an output file has no terminal: nothing can answer its question, so
    // no yes/no bar appears.
    void questionWithoutATerminalRaisesNoBar() {
        ModelHarness harness;
        auto model = runningModel(harness);
        ModelTestSeam::setUsingPTY(*model, false);
        ModelTestSeam::feedPending(*model, "==> Planning\nProceed? [y/n] ");
        ModelTestSeam::flush(*model, false);
        QVERIFY(model->session()->output().endsWith(QStringLiteral("Proceed? [y/n] ")));
        QVERIFY(!model->session()->awaitingInput());
        QCOMPARE(model->session()->promptText(), QString());
    }

    void questionKeepsItsFirstTextAndIsDismissedByLaterOutput() {
        ModelHarness harness;
        auto model = runningModel(harness);
        ModelTestSeam::feedPending(*model, "Proceed? [y/n]");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(model->session()->promptText(), QStringLiteral("Proceed? [y/n]"));
        ModelTestSeam::feedPending(*model, " ");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(model->session()->promptText(), QStringLiteral("Proceed? [y/n]"));
        ModelTestSeam::feedPending(*model, "\r\n==> Installing\r\n");
        ModelTestSeam::flush(*model, false);
        QVERIFY(!model->session()->awaitingInput());
        QCOMPARE(model->session()->promptText(), QString());
    }

    void answerAndPasswordNeedSomethingAwaited() {
        ModelHarness harness;
        auto model = harness.makeModel(false);
        model->session()->answer(true);
        model->session()->submitPassword(QStringLiteral("secret"));
        model->session()->cancelPassword();
        QVERIFY(!model->session()->awaitingInput());
        QVERIFY(!model->session()->awaitingPassword());
    }

    void adminPasswordRule_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("needs");
        QTest::newRow("install cask") << QStringList{"install", "--cask", "firefox"} << true;
        QTest::newRow("upgrade alone") << QStringList{"upgrade"} << true;
        QTest::newRow("upgrade greedy") << QStringList{"upgrade", "--greedy"} << true;
        QTest::newRow("upgrade cask") << QStringList{"upgrade", "--cask", "wget"} << true;
        QTest::newRow("uninstall zap") << QStringList{"uninstall", "--cask", "--zap", "x"} << true;
        QTest::newRow("reinstall cask") << QStringList{"reinstall", "x", "--cask"} << true;
        QTest::newRow("install formula") << QStringList{"install", "wget"} << false;
        QTest::newRow("upgrade formula") << QStringList{"upgrade", "wget"} << false;
        QTest::newRow("zap") << QStringList{"zap", "x"} << false;
        QTest::newRow("empty") << QStringList{} << false;
        QTest::newRow("doctor") << QStringList{"doctor", "--cask"} << false;
    }
    void adminPasswordRule() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, needs);
        QCOMPARE(ConsoleCommand::mayNeedAdminPassword(arguments), needs);
    }

    void consoleTimeHasSecondsAndNoZone() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QDateTime when(QDate(2026, 12, 15), QTime(15, 4, 5));
        QCOMPARE(ConsoleText::time(when), QStringLiteral("3:04:05 PM"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(ConsoleText::time(when), QStringLiteral("15:04:05"));
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_GUILESS_MAIN(ModelConsoleBufferTest)
#include "ModelConsoleBufferTest.moc"
