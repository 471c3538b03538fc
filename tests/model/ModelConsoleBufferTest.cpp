#include "BrewModelProbe.h"
#include "ModelHarness.h"

#include <QTest>

// The console buffer's byte handling, prompt recognition and password-command rule, driven
// through the model's pending buffer without a child process.
class ModelConsoleBufferTest : public QObject {
    Q_OBJECT

private:
    // A model that behaves as if a pseudo-terminal command were running.
    std::unique_ptr<BrewModel> runningModel(ModelHarness& harness) {
        auto model = harness.makeModel(false);
        BrewModelProbe::setBusy(*model, true);
        BrewModelProbe::setUsingPTY(*model, true);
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
        QCOMPARE(BrewModel::normalizeLineBreaks(input), expected);
    }

    void escapeSafeCount_data() {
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
        QTest::newRow("beyond look-back") << (QByteArray("\x1b[") + QByteArray(30, '1')) << 32;
    }
    void escapeSafeCount() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        QCOMPARE(BrewModel::escapeSafeCount(bytes, bytes.size()), qsizetype(expected));
    }

    void splitCharacterAndSequenceWaitForTheirEnd() {
        ModelHarness harness;
        auto model = runningModel(harness);
        BrewModelProbe::feedPending(*model, "caf\xc3");
        BrewModelProbe::flush(*model, false);
        QCOMPARE(model->output(), QStringLiteral("caf"));
        BrewModelProbe::feedPending(*model, "\xa9 \x1b[1");
        BrewModelProbe::flush(*model, false);
        QCOMPARE(model->output(), QStringLiteral("café "));
        QCOMPARE(BrewModelProbe::pending(*model), QByteArray("\x1b[1"));
        BrewModelProbe::feedPending(*model, "2Gx");
        BrewModelProbe::flush(*model, false);
        QCOMPARE(model->output(), QStringLiteral("café       x"));
        // At the end of a command everything goes through, invalid bytes as U+FFFD.
        BrewModelProbe::feedPending(*model, "\r\n\xff\x1b[");
        BrewModelProbe::flush(*model, true);
        QCOMPARE(model->output(), QStringLiteral("café       x\n\uFFFD"));
        QVERIFY(BrewModelProbe::pending(*model).isEmpty());
    }

    void progressBarShowsOnlyItsLastState() {
        ModelHarness harness;
        auto model = runningModel(harness);
        BrewModelProbe::feedPending(*model, "##    20.0%\r######  60.0%\r######## 100.0%\r\n");
        BrewModelProbe::flush(*model, false);
        QCOMPARE(model->output(), QStringLiteral("######## 100.0%\n"));
    }

    void pipeOutputStartsLinesAtTheMargin() {
        ModelHarness harness;
        auto model = runningModel(harness);
        BrewModelProbe::setUsingPTY(*model, false);
        BrewModelProbe::feedPending(*model, "a\nb\n");
        BrewModelProbe::flush(*model, false);
        QCOMPARE(model->output(), QStringLiteral("a\nb\n"));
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
        BrewModelProbe::feedPending(*model, "==> Planning\r\n" + text);
        BrewModelProbe::flush(*model, false);
        QCOMPARE(model->awaitingInput(), asks);
        QCOMPARE(model->promptText().isEmpty(), !asks);
    }

    void questionKeepsItsFirstTextAndIsDismissedByLaterOutput() {
        ModelHarness harness;
        auto model = runningModel(harness);
        BrewModelProbe::feedPending(*model, "Proceed? [y/n]");
        BrewModelProbe::flush(*model, false);
        QCOMPARE(model->promptText(), QStringLiteral("Proceed? [y/n]"));
        BrewModelProbe::feedPending(*model, " ");
        BrewModelProbe::flush(*model, false);
        QCOMPARE(model->promptText(), QStringLiteral("Proceed? [y/n]"));
        BrewModelProbe::feedPending(*model, "\r\n==> Installing\r\n");
        BrewModelProbe::flush(*model, false);
        QVERIFY(!model->awaitingInput());
        QCOMPARE(model->promptText(), QString());
    }

    void answerAndPasswordNeedSomethingAwaited() {
        ModelHarness harness;
        auto model = harness.makeModel(false);
        model->answer(true);
        model->submitPassword(QStringLiteral("secret"));
        model->cancelPassword();
        QVERIFY(!model->awaitingInput());
        QVERIFY(!model->awaitingPassword());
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
        QCOMPARE(BrewModel::commandMayNeedAdminPassword(arguments), needs);
    }

    void consoleTimeHasSecondsAndNoZone() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QDateTime when(QDate(2026, 12, 15), QTime(15, 4, 5));
        QCOMPARE(BrewModel::consoleTime(when), QStringLiteral("3:04:05 PM"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(BrewModel::consoleTime(when), QStringLiteral("15:04:05"));
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_GUILESS_MAIN(ModelConsoleBufferTest)
#include "ModelConsoleBufferTest.moc"
