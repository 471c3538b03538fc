#include "CatalogueState.h"
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <QSignalSpy>
#include <QTest>

// One job per command, driven by real commands on the stand-in: its states from start to end,
// its exit code and times, and the hooks a view calls on it.
class BrewJobTest : public QObject {
    Q_OBJECT

private:
    using State = BrewJob::State;

    // Every state `job` passes through from now on, in order.
    static void recordStates(BrewJob* job, QList<State>& states) {
        connect(job, &BrewJob::stateChanged, job, [job, &states] { states.append(job->state()); });
    }

private Q_SLOTS:
    void jobFollowsTheCommandToItsEnd_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("action"); // what the user does while it runs
        QTest::addColumn<QList<State>>("states");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("succeeds") << QString() << QStringList{"--version"} << QString()
                                  << QList<State>{State::Running, State::Succeeded} << 0;
        QTest::newRow("fails with its own status")
            << "exit-status" << QStringList{"doctor"} << QString()
            << QList<State>{State::Running, State::Failed} << 3;
        QTest::newRow("cancelled")
            << "slow-output" << QStringList{"doctor"} << "cancel"
            << QList<State>{State::Running, State::Stopping, State::Cancelled} << 130;
        QTest::newRow("question answered yes")
            << "ask" << QStringList{"install", "--formula", "tree"} << "yes"
            << QList<State>{State::Running, State::AwaitingAnswer, State::Running, State::Succeeded}
            << 0;
        QTest::newRow("question answered no")
            << "ask" << QStringList{"install", "--formula", "tree"} << "no"
            << QList<State>{State::Running, State::AwaitingAnswer, State::Running, State::Failed}
            << 1;
    }
    void jobFollowsTheCommandToItsEnd() {
        QFETCH(QString, scenario);
        QFETCH(QStringList, arguments);
        QFETCH(QString, action);
        QFETCH(QList<State>, states);
        QFETCH(int, exitCode);
        ModelHarness harness;
        auto model =
            harness.makeReadyModel(scenario.isEmpty() ? QStringList() : QStringList{scenario});
        QVERIFY(model);
        QCOMPARE(model->session()->currentJob(), nullptr);
        QSignalSpy jobChanges(model->session(), &CommandSession::currentJobChanged);

        bool done = false;
        ModelTestSeam::execute(*model, arguments, std::nullopt, false,
                               [&](int, bool) { done = true; });
        QCOMPARE(jobChanges.count(), 1);
        BrewJob* job = model->session()->currentJob();
        QVERIFY(job);
        QCOMPARE(job->arguments(), arguments);
        QCOMPARE(job->command(), QStringLiteral("brew ") + arguments.join(QLatin1Char(' ')));
        QCOMPARE(job->state(), State::Running);
        QVERIFY(job->active());
        QVERIFY(!job->hasExitCode());
        QList<State> seen{job->state()};
        recordStates(job, seen);
        QSignalSpy finished(job, &BrewJob::finished);

        // A hook that does not fit the state is ignored.
        job->submitPassword(QStringLiteral("secret"));
        if (action == QStringLiteral("cancel")) {
            QTRY_VERIFY_WITH_TIMEOUT(
                model->session()->output().contains(QStringLiteral("Still working: step 1 of 20")),
                15000);
            job->cancel();
        } else if (!action.isEmpty()) {
            job->answer(true); // no question yet: nothing is sent
            QTRY_COMPARE_WITH_TIMEOUT(job->state(), State::AwaitingAnswer, 15000);
            QVERIFY(awaitingAnswer(*model));
            QVERIFY2(job->question().endsWith(QStringLiteral("[y/n]")),
                     qPrintable(job->question()));
            job->answer(action == QStringLiteral("yes"));
            QVERIFY(!awaitingAnswer(*model));
            QCOMPARE(job->question(), QString());
        }
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);

        QCOMPARE(seen, states);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!job->active());
        QVERIFY(job->hasExitCode());
        QCOMPARE(job->exitCode(), exitCode);
        QCOMPARE(currentJob(*model)->exitCode(), exitCode);
        QCOMPARE(job->failed(), states.last() == State::Failed);
        // The status line's failure follows the job's.
        QCOMPARE(model->session()->failed(), job->failed());
        QVERIFY(job->ended().isValid());
        QVERIFY(job->started() <= job->ended());
        // Ended jobs take no more orders and stay the current job until the next command.
        job->cancel();
        job->answer(true);
        QCOMPARE(job->state(), states.last());
        QCOMPARE(model->session()->currentJob(), job);
        QCOMPARE(jobChanges.count(), 1);
    }

    // The flags a view binds to follow the state, and each hook acts only in the state it fits.
    // The command runs until stopped; the test raises the question and the password request
    // through the session as Homebrew's output and sudo's helper would.
    void flagsAndHooksFollowTheState() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(startCommandThatRunsUntilStopped(*model));
        BrewJob* job = currentJob(*model);
        QVERIFY(job);
        const auto flags = [job] {
            return QList<bool>{job->awaitingAnswer(), job->awaitingPassword(), job->stopping(),
                               job->failed(), job->passwordRejected()};
        };
        QCOMPARE(flags(), (QList<bool>{false, false, false, false, false}));
        QSignalSpy questions(job, &BrewJob::questionChanged);

        ModelTestSeam::requestPassword(*model);
        QCOMPARE(job->state(), State::AwaitingPassword);
        QCOMPARE(flags(), (QList<bool>{false, true, false, false, false}));
        job->answer(true); // no question is asked
        QCOMPARE(job->state(), State::AwaitingPassword);
        job->cancelPassword();
        QCOMPARE(job->state(), State::Running);
        ModelTestSeam::requestPassword(*model);
        job->submitPassword(QStringLiteral("secret"));
        QCOMPARE(job->state(), State::Running);

        ModelTestSeam::feedPending(*model, "Proceed? [y/n]");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(flags(), (QList<bool>{true, false, false, false, false}));
        QCOMPARE(job->question(), QStringLiteral("Proceed? [y/n]"));
        QCOMPARE(questions.count(), 1);
        job->cancelPassword(); // no password is asked for
        QCOMPARE(job->state(), State::AwaitingAnswer);
        // sudo's helper waits for its answer: its request is shown in place of the question.
        ModelTestSeam::requestPassword(*model);
        QCOMPARE(job->state(), State::AwaitingPassword);
        QCOMPARE(job->question(), QString());
        // A question in the output does not hide the request being shown.
        ModelTestSeam::feedPending(*model, "\r\nContinue? [y/n]");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(job->state(), State::AwaitingPassword);
        QCOMPARE(job->question(), QString());

        job->cancel();
        QCOMPARE(flags(), (QList<bool>{false, false, true, false, false}));
        // Neither a password request nor a question is offered while it stops.
        ModelTestSeam::requestPassword(*model);
        ModelTestSeam::feedPending(*model, "\r\nProceed? [y/n]");
        ModelTestSeam::flush(*model, false);
        QCOMPARE(job->state(), State::Stopping);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 15000);
        QCOMPARE(job->state(), State::Cancelled);
        QCOMPARE(flags(), (QList<bool>{false, false, false, false, false}));
        QCOMPARE(job->question(), QString());
    }

    // A follow-up is a job of its own: the upgrade's job has ended when its re-check's starts.
    void followUpRunsAsANewJob() {
        ModelHarness harness;
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {}), QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->updates()->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QVERIFY(model->updates()->canUpgradeAll());

        QList<QStringList> jobs;
        QList<bool> previousEnded;
        QList<const DownloadListModel*> downloadLists;
        bool sessionShowsTheJobsDownloads = true;
        BrewJob* previous = nullptr;
        connect(model->session(), &CommandSession::currentJobChanged, this, [&] {
            BrewJob* job = model->session()->currentJob();
            jobs.append(job->arguments());
            previousEnded.append(previous && !previous->active());
            downloadLists.append(job->downloads());
            sessionShowsTheJobsDownloads = sessionShowsTheJobsDownloads &&
                                           model->session()->downloadList() == job->downloads();
            previous = job;
        });
        model->updates()->upgradeAll();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        QCOMPARE(jobs, (QList<QStringList>{{"upgrade"}, {"outdated", "--json=v2"}}));
        QCOMPARE(previousEnded, (QList<bool>{false, true}));
        // Each job carries its own downloads, and the session's are the current job's.
        QCOMPARE(downloadLists.size(), 2);
        QVERIFY(downloadLists.first() != downloadLists.last());
        QVERIFY(sessionShowsTheJobsDownloads);
        QCOMPARE(model->session()->currentJob()->state(), State::Succeeded);
    }
};

QTEST_GUILESS_MAIN(BrewJobTest)
#include "BrewJobTest.moc"
