#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include "console/ConsoleCommand.h"
#include "console/ConsoleText.h"

#include <QTest>

// The session's reading of its console buffer (the yes/no question and its bar) and the
// password-command rule, driven through the model's pending output without a child process.
class ModelConsoleBufferTest : public QObject {
    Q_OBJECT

private:
    // A model running a command on a pseudo-terminal that prints nothing after its first line:
    // what the session reads from then on is what the test feeds it.
    std::unique_ptr<BrewModel> runningModel(ModelHarness& harness) {
        auto model = harness.makeReadyModel();
        if (!model || !startCommandThatRunsUntilStopped(*model))
            return nullptr;
        return model;
    }

private Q_SLOTS:
    // A command writing to an output file has no terminal: nothing can answer its question, so
    // no yes/no bar appears.
    void questionWithoutATerminalRaisesNoBar() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(startCommandThatRunsUntilStoppedIntoFile(
            *model, harness.root() + QStringLiteral("/config-output.txt")));
        ModelTestSeam::feedPending(*model, "==> Planning\nProceed? [y/n] ");
        ModelTestSeam::flush(*model, false);
        QVERIFY(model->session()->output().endsWith(QStringLiteral("Proceed? [y/n] ")));
        QVERIFY(!awaitingAnswer(*model));
        QCOMPARE(currentJob(*model)->question(), QString());
    }

    void questionKeepsItsFirstTextAndIsDismissedByLaterOutput() {
        ModelHarness harness;
        auto model = runningModel(harness);
        QVERIFY(model);
        ModelTestSeam::feedPending(*model, "Proceed? [y/n]");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(currentJob(*model)->question(), QStringLiteral("Proceed? [y/n]"));
        ModelTestSeam::feedPending(*model, " ");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(currentJob(*model)->question(), QStringLiteral("Proceed? [y/n]"));
        ModelTestSeam::feedPending(*model, "\r\n==> Installing\r\n");
        ModelTestSeam::flush(*model, false);
        QVERIFY(!awaitingAnswer(*model));
        QCOMPARE(currentJob(*model)->question(), QString());
    }

    // A job's hooks act only in the state they fit: on a command that simply runs they change
    // nothing and raise no bar.
    void answerAndPasswordNeedSomethingAwaited() {
        ModelHarness harness;
        auto model = runningModel(harness);
        QVERIFY(model);
        BrewJob* job = currentJob(*model);
        QVERIFY(job);
        job->answer(true);
        job->submitPassword(QStringLiteral("secret"));
        job->cancelPassword();
        QVERIFY(!awaitingAnswer(*model));
        QVERIFY(!awaitingPassword(*model));
        QCOMPARE(job->state(), BrewJob::State::Running);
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
