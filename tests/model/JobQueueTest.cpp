#include "CatalogueState.h"
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <QSignalSpy>
#include <QTest>

// The session's job queue on the stand-in: follow-ups wait for the completion that asked for
// them, a quit drops what waits, and the session is idle only when nothing runs or waits. How a
// background check yields to the user's command is in ModelBackgroundTest.
class JobQueueTest : public QObject {
    Q_OBJECT

private:
    static const QStringList& outdatedCheck() {
        static const QStringList arguments = {"outdated", "--json=v2"};
        return arguments;
    }

    // A background check whose `brew` has started and takes ten seconds.
    static bool startSlowBackgroundCheck(ModelHarness& harness, BrewModel& model) {
        model.updates()->backgroundCheckUpdates();
        if (!ModelTestSeam::backgroundCheckRunning(model))
            return false;
        return QTest::qWaitFor(
            [&] { return CatalogueState::commandCount(harness, QStringLiteral("outdated")) == 1; },
            20000);
    }

private Q_SLOTS:
    // Follow-ups asked for by a completion start in order once it has returned, each as a job
    // of its own, and the whole chain is one busy stretch.
    void followUpsRunAfterTheCompletionInOrder() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        CommandSession* session = model->session();
        QSignalSpy busy(session, &CommandSession::busyChanged);
        QStringList events;
        connect(session, &CommandSession::currentJobChanged, this, [&] {
            events.append(QStringLiteral("start ") + session->currentJob()->command());
        });

        ModelTestSeam::execute(
            *model, {QStringLiteral("--version")}, std::nullopt, false, [&](int status, bool) {
                events.append(QStringLiteral("end %1").arg(status));
                ModelTestSeam::execute(
                    *model, {QStringLiteral("config")}, std::nullopt, true,
                    [&](int, bool) { events.append(QStringLiteral("end config")); });
                ModelTestSeam::execute(
                    *model, {QStringLiteral("doctor")}, std::nullopt, true,
                    [&](int, bool) { events.append(QStringLiteral("end doctor")); });
                // Queued, not started: the ended job is still the current
                // one, and the session takes nothing from the user.
                events.append(QStringLiteral("still ") + session->currentJob()->command());
            });
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("end doctor")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 5000);

        QCOMPARE(events, (QStringList{"start brew --version", "end 0", "still brew --version",
                                      "start brew config", "end config", "start brew doctor",
                                      "end doctor"}));
        // Up once at the first start, down once after the last follow-up.
        QCOMPARE(busy.count(), 2);
        QVERIFY(session->canRun());
        const QList<QStringList> calls = harness.brewCalls();
        QCOMPARE(calls.mid(calls.size() - 3),
                 (QList<QStringList>{{"--version"}, {"config"}, {"doctor"}}));
    }

    // A quit drops what waits: a follow-up asked for in the same completion, or a command of
    // the user's waiting for a background check to stop. Its completion learns it was
    // cancelled, its `brew` never runs, and the app ends once nothing runs.
    void quitDropsQueuedJobs_data() {
        QTest::addColumn<bool>("behindBackgroundCheck");
        QTest::newRow("a follow-up") << false;
        QTest::newRow("a command behind a background check") << true;
    }
    void quitDropsQueuedJobs() {
        QFETCH(bool, behindBackgroundCheck);
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("outdated-slow")});
        QVERIFY(model);
        QList<bool> droppedCancelled;
        const auto queueDoctor = [&] {
            ModelTestSeam::execute(
                *model, {QStringLiteral("doctor")}, std::nullopt, true,
                [&](int, bool cancelled) { droppedCancelled.append(cancelled); });
        };
        bool busyAtQuit = true;
        harness.platform.onQuit = [&] { busyAtQuit = model->session()->busy(); };

        if (behindBackgroundCheck) {
            QVERIFY(startSlowBackgroundCheck(harness, *model));
            queueDoctor();
            // It waits: busy for the views, nothing else may start, no job of its own yet.
            QVERIFY(model->session()->busy());
            QVERIFY(!model->session()->canRun());
            QCOMPARE(model->session()->currentJob(), nullptr);
            model->requestQuit(false);
        } else {
            ModelTestSeam::execute(*model, {QStringLiteral("--version")}, std::nullopt, false,
                                   [&](int, bool) {
                                       queueDoctor();
                                       model->requestQuit(false);
                                   });
        }
        QTRY_COMPARE_WITH_TIMEOUT(harness.platform.quitRequests, 1, 20000);
        QCOMPARE(droppedCancelled, QList<bool>{true});
        QVERIFY(!busyAtQuit);
        QVERIFY(!ModelTestSeam::backgroundCheckRunning(*model));
        QTest::qWait(300);
        QVERIFY(!harness.brewCalls().contains(QStringList{QStringLiteral("doctor")}));
        QCOMPARE(harness.platform.quitRequests, 1);
    }

    // A background check is never queued: it is skipped while a command runs or waits, and
    // while another check runs.
    void backgroundCheckIsSkippedUnlessAllIsIdle() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("outdated-slow")});
        QVERIFY(model);
        QVERIFY(startSlowBackgroundCheck(harness, *model));
        model->updates()->backgroundCheckUpdates();
        ModelTestSeam::execute(*model, {QStringLiteral("--version")});
        // A command waits for the first check to stop: still no second check.
        model->updates()->backgroundCheckUpdates();
        QVERIFY(!model->session()->canRunSilently());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QVERIFY(model->session()->canRunSilently());
        QTest::qWait(300);
        QCOMPARE(harness.brewCalls(), (QList<QStringList>{outdatedCheck(), {"--version"}}));
    }
};

QTEST_GUILESS_MAIN(JobQueueTest)
#include "JobQueueTest.moc"
