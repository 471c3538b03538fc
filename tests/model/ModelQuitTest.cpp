#include "CatalogueState.h"
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <QTest>

// The one quit rule on the stand-in: once a quit is asked for, no command starts (a
// completion's follow-up included), and the app ends only when no `brew` of ours runs.
class ModelQuitTest : public QObject {
    Q_OBJECT

private:
    static const QStringList& outdatedCheck() {
        static const QStringList arguments = {"outdated", "--json=v2"};
        return arguments;
    }

    // What the model looked like in the instant it ended the app.
    struct AtQuit {
        QList<QStringList> calls;
        bool busy = true;
        bool checkRunning = true;
    };
    static void recordQuit(ModelHarness& harness, const BrewModel& model, AtQuit& seen) {
        harness.platform.onQuit = [&harness, &model, &seen] {
            seen.calls = harness.brewCalls();
            seen.busy = model.session()->busy();
            seen.checkRunning = ModelTestSeam::backgroundCheckRunning(model);
        };
    }

private Q_SLOTS:
    void quitWithNothingRunningEndsAtOnceAndStartsNothingMore() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        const QList<QStringList> before = harness.brewCalls();

        model->requestQuit(true);
        QCOMPARE(harness.platform.quitRequests, 1);
        QVERIFY(model->quitRequested());
        model->requestQuit(false); // a second request ends nothing twice
        QCOMPARE(harness.platform.quitRequests, 1);

        // Whoever asks, nothing starts any more.
        QVERIFY(!model->session()->canRun());
        ModelTestSeam::execute(*model, {QStringLiteral("--version")});
        model->updates()->backgroundCheckUpdates();
        model->updates()->checkUpdates(false);
        model->inventory()->refreshInstalled();
        model->prepare();
        QVERIFY(!model->session()->busy());
        QVERIFY(!ModelTestSeam::backgroundCheckRunning(*model));
        QTest::qWait(300);
        QCOMPARE(harness.brewCalls(), before);
        QCOMPARE(harness.platform.quitRequests, 1);
    }

    // A quit while a command with a follow-up runs: stopped, or left to finish (the
    // self-update's hand-over), the command's follow-up never starts and the app ends after it.
    void followUpNeverStartsOnceAQuitIsUnderWay_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("stopRunning");
        QTest::newRow("upgrade's re-check, stopped") << "upgrade" << true;
        QTest::newRow("upgrade's re-check, left to finish") << "upgrade" << false;
        QTest::newRow("remedy's re-run, stopped") << "remedy" << true;
        QTest::newRow("remedy's re-run, left to finish") << "remedy" << false;
    }
    void followUpNeverStartsOnceAQuitIsUnderWay() {
        QFETCH(QString, command);
        QFETCH(bool, stopRunning);
        ModelHarness harness;
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {}), QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QStringList first;
        if (command == QStringLiteral("upgrade")) {
            model->updates()->checkUpdates(false);
            QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
            QVERIFY(model->updates()->canUpgradeAll());
            harness.setScenarios(*model, {QStringLiteral("slow-output")});
            model->updates()->upgradeAll();
            first = QStringList{QStringLiteral("upgrade")};
        } else {
            harness.setScenarios(*model, {QStringLiteral("resume-error")});
            int status = 0;
            QVERIFY(runToCompletion(*model, {"install", "--cask", "vlc"}, &status));
            QVERIFY(model->session()->recoveryHint().has_value());
            // The slow cleanup first: the remedy's own cleanup rule would end at once, and the
            // quit must come while it runs.
            harness.setScenarios(*model,
                                 {QStringLiteral("slow-output"), QStringLiteral("resume-error")});
            model->session()->performRecovery();
            first = QStringList{QStringLiteral("cleanup"), QStringLiteral("vlc")};
        }
        QVERIFY(model->session()->busy());
        QTRY_COMPARE_WITH_TIMEOUT(harness.brewCalls().value(harness.brewCalls().size() - 1), first,
                                  10000);
        AtQuit seen;
        recordQuit(harness, *model, seen);

        model->requestQuit(stopRunning);
        QCOMPARE(harness.platform.quitRequests, 0); // the command still runs
        QTRY_COMPARE_WITH_TIMEOUT(harness.platform.quitRequests, 1, 30000);
        QVERIFY(!seen.busy);
        QCOMPARE(seen.calls.last(), first);
        QCOMPARE(model->session()->status(),
                 stopRunning ? QStringLiteral("Cancelled") : QStringLiteral("Succeeded"));
        // Nothing the completion or the end of the command would chain starts afterwards.
        QTest::qWait(500);
        QCOMPARE(harness.brewCalls(), seen.calls);
        QVERIFY(!model->session()->busy());
        QCOMPARE(harness.platform.quitRequests, 1);
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // A silent check is stopped by a quit, also in the instant its process is being started;
    // the app ends once its process has gone.
    void backgroundCheckIsStoppedBeforeTheAppEnds_data() {
        QTest::addColumn<bool>("whileStarting");
        QTest::newRow("while its process starts") << true;
        QTest::newRow("while it runs") << false;
    }
    void backgroundCheckIsStoppedBeforeTheAppEnds() {
        QFETCH(bool, whileStarting);
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("outdated-slow")});
        QVERIFY(model);
        model->updates()->backgroundCheckUpdates();
        QVERIFY(ModelTestSeam::backgroundCheckRunning(*model));
        if (!whileStarting)
            QTRY_VERIFY_WITH_TIMEOUT(harness.brewCalls().contains(outdatedCheck()), 10000);
        AtQuit seen;
        recordQuit(harness, *model, seen);

        model->requestQuit(true);
        QCOMPARE(harness.platform.quitRequests, 0);
        // Well before the check's ten seconds: it was stopped, not waited for.
        QTRY_COMPARE_WITH_TIMEOUT(harness.platform.quitRequests, 1, 8000);
        QVERIFY(!seen.checkRunning);
        QVERIFY(!seen.busy);
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }
};

QTEST_GUILESS_MAIN(ModelQuitTest)
#include "ModelQuitTest.moc"
