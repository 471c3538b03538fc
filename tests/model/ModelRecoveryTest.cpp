/*
 * Drives the model through a failed brew command, then applies or dismisses the remedy it offers
 * and compares the commands that ran and the state left behind. Every test builds its own harness,
 * brings a model to a failure under a chosen scenario, and mostly calls performRecovery() and
 * waits until the session is no longer busy. The scenario that caused the failure stays in force
 * for the remedy unless a test replaces it with setScenarios(). The harness is declared before the
 * model in each test, so the model is destroyed first.
 */
#include "CatalogueState.h"
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The one-click remedies, end to end on the stand-in's failure scenarios.
class ModelRecoveryTest : public QObject {
    Q_OBJECT

private:
    // A ready model whose last command failed under `scenario`, leaving a hint.
    static std::unique_ptr<BrewModel> failedModel(ModelHarness& harness, const QString& scenario,
                                                  const QStringList& arguments) {
        auto model = harness.makeReadyModel({scenario});
        if (!model)
            return nullptr;
        // Starting at 0 means that a status which was never written counts as success, and the
        // caller then gets null.
        int status = 0;
        // QVERIFY leaves its function with a bare return, which a function returning a pointer
        // can't use. Each missed precondition therefore becomes null, and the caller's
        // QVERIFY(model) reports it.
        if (!runToCompletion(*model, arguments, &status) || status == 0 ||
            !model->session()->recoveryHint())
            return nullptr;
        return model;
    }

    // A scenario of the test's own, written into the harness: installs, upgrades and reinstalls
    // of a cask (or, with `bare`, `brew` without arguments) print `message` on stderr and exit 1,
    // also when run again. Returns its path.
    static QString caskFailureScenario(const ModelHarness& harness, const QString& message,
                                       bool bare = false) {
        QJsonObject rule{
            {"match", QJsonArray{QJsonArray{"install", "upgrade", "reinstall"}}},
            {"has", QJsonArray{"--cask"}},
            {"steps", QJsonArray{QJsonObject{{"stderr", message}}, QJsonObject{{"exit", 1}}}}};
        // A call without arguments can't contain "--cask", so that condition has to go along with
        // the changed match, or the rule would never apply.
        if (bare) {
            rule.insert("match", QJsonArray{"$"});
            rule.remove("has");
        }
        // The name is fixed, so a second scenario written into the same harness replaces the
        // first.
        const QString path = harness.root() + QStringLiteral("/cask-failure.json");
        QFile file(path);
        // QFile::write() returns -1 on error. An empty path tells the caller that the file
        // couldn't be opened or written.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(QJsonDocument(QJsonObject{{"rules", QJsonArray{rule}}}).toJson()) < 0)
            return {};
        // The QFile is destroyed on return, which flushes and closes it, so the content is written
        // out before the caller passes the path on.
        return path;
    }

    // Drops the first recorded call, which is the command that failed. This relies on the ready
    // model having recorded no brew call before it. With only the failure recorded the result is
    // an empty list.
    static QList<QStringList> callsAfterTheFailure(const ModelHarness& harness) {
        return harness.brewCalls().mid(1);
    }

    // The check expected as the last call after a re-run that succeeded. A failed re-run has no
    // such entry.
    static const QStringList& outdatedCheck() {
        static const QStringList arguments = {"outdated", "--json=v2"};
        return arguments;
    }

private Q_SLOTS:
    void resumableDownloadIsCleanedAndRetried() {
        ModelHarness harness;
        const QStringList install = {"install", "--cask", "vlc"};
        auto model = failedModel(harness, QStringLiteral("resume-error"), install);
        QVERIFY(model);
        QCOMPARE(model->session()->recoveryHint()->kind, RecoveryHint::Kind::ResumableDownload);
        QCOMPARE(model->session()->recoveryHint()->token, QStringLiteral("vlc"));

        model->session()->performRecovery();
        // Both hold as soon as performRecovery() returns, before the event loop runs again.
        // Without the busy check, the wait below would pass at once for a remedy that never
        // started.
        QVERIFY(!model->session()->recoveryHint().has_value());
        QVERIFY(model->session()->busy());
        // The wait ends the first time busy() reads false, so the full list below also needs the
        // session to stay busy across the gaps between cleanup, re-run and check.
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 40000);
        QCOMPARE(callsAfterTheFailure(harness),
                 QList<QStringList>({{"cleanup", "vlc"}, install, outdatedCheck()}));

        // The cleanup restarted the console; the re-run and the check were appended below it.
        const QString output = model->session()->output();
        QVERIFY(!output.contains(QStringLiteral("Download failed on Cask")));
        const qsizetype cleanup = output.indexOf(QStringLiteral("$ brew cleanup vlc"));
        const qsizetype rerun = output.indexOf(QStringLiteral("$ brew install --cask vlc"));
        const qsizetype check = output.indexOf(QStringLiteral("$ brew outdated --json=v2"));
        // indexOf() gives -1 for missing text. Because the first position must be at least 0 and
        // each later one greater than the one before, these three lines prove presence as well as
        // order.
        QVERIFY(cleanup >= 0);
        QVERIFY(rerun > cleanup);
        QVERIFY(check > rerun);
        QVERIFY(output.contains(QStringLiteral("vlc was successfully installed")));
        QVERIFY(output.contains(QStringLiteral("available updates in current definitions.")));
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        // The re-run changed what is installed and no call re-read it, so the inventory stays
        // stale, while the check that followed has loaded the updates.
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesLoaded());
        QVERIFY(!model->session()->recoveryHint().has_value());
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void hintWithoutTokenCleansEverything() {
        ModelHarness harness;
        const QStringList install = {"install", "--formula", "jq"};
        auto model = failedModel(harness, QStringLiteral("resume-error"), install);
        QVERIFY(model);
        // For a formula this failure leaves a hint without a token. The cleanup then runs without
        // a name, and the install is repeated unchanged.
        QCOMPARE(model->session()->recoveryHint()->token, std::nullopt);

        model->session()->performRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 40000);
        QCOMPARE(callsAfterTheFailure(harness),
                 QList<QStringList>({{"cleanup"}, install, outdatedCheck()}));
    }

    // Only a plain package name goes on the cleanup's command line.
    void tokenThatIsNoPackageNameIsLeftOut_data() {
        // Qt Test pairs this slot by name with the one below and runs that one once per row.
        QTest::addColumn<QString>("token");
        QTest::newRow("space") << "foo bar";
        QTest::newRow("parent folder") << "../etc";
        QTest::newRow("flag") << "--prune=all";
    }
    void tokenThatIsNoPackageNameIsLeftOut() {
        QFETCH(QString, token);
        ModelHarness harness;
        // Homebrew names the cask in its message; here the name is one a command must not get.
        const QString scenario = caskFailureScenario(
            harness, QStringLiteral("Error: Download failed on Cask '%1' with message: Download "
                                    "failed: https://example.com/vlc.dmg\ncurl: (33) HTTP server "
                                    "doesn't seem to support byte ranges. Cannot resume.\n")
                         .arg(token));
        QVERIFY(!scenario.isEmpty());
        auto model = failedModel(harness, scenario, {"install", "--cask", "vlc"});
        QVERIFY(model);
        // The hint keeps the token just as the message gave it; it is dropped only from the
        // command. For "--prune=all" the hint holds that text, yet the cleanup runs with no
        // argument.
        QCOMPARE(model->session()->recoveryHint(),
                 std::optional<RecoveryHint>(
                     RecoveryHint{RecoveryHint::Kind::ResumableDownload, token, true}));
        model->session()->performRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 40000);
        // value(0) yields an empty list when nothing ran, so a missing cleanup fails the
        // comparison instead of reading out of bounds.
        QCOMPARE(callsAfterTheFailure(harness).value(0), QStringList{"cleanup"});
    }

    void staleAppIsOverwrittenOnRetry() {
        ModelHarness harness;
        const QStringList install = {"install", "--cask", "slack"};
        auto model = failedModel(harness, QStringLiteral("app-exists"), install);
        QVERIFY(model);
        QCOMPARE(model->session()->recoveryHint()->kind, RecoveryHint::Kind::StaleAppArtifact);
        QCOMPARE(model->session()->recoveryHint()->token, QStringLiteral("slack"));

        model->session()->performRecovery();
        QVERIFY(!model->session()->recoveryHint().has_value());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 40000);
        // No cleanup comes first here: the same install runs again with "--force" at the end, and
        // the unchanged scenario lets that one succeed.
        QCOMPARE(callsAfterTheFailure(harness),
                 QList<QStringList>({install + QStringList{"--force"}, outdatedCheck()}));
        // The re-run is appended below the failure it remedies.
        const QString output = model->session()->output();
        const qsizetype failure =
            output.indexOf(QStringLiteral("It seems there is already an App"));
        const qsizetype rerun =
            output.indexOf(QStringLiteral("$ brew install --cask slack --force"));
        QVERIFY(failure >= 0);
        QVERIFY(rerun > failure);
        QVERIFY(output.contains(QStringLiteral("slack was successfully installed")));
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        QVERIFY(model->inventory()->inventoryStale());
    }

    // The re-run keeps the arguments and adds "--force" only when it is not there yet; a failed
    // re-run is not followed by an update check.
    void forceIsAddedOnce_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("rerun");
        // The flag goes at the end, after the cask's name.
        QTest::newRow("without") << QStringList{"upgrade", "--cask", "slack"}
                                 << QStringList{"upgrade", "--cask", "slack", "--force"};
        // The flag is found in any position, so the arguments and their order stay as they were.
        QTest::newRow("already forced") << QStringList{"reinstall", "--force", "--cask", "slack"}
                                        << QStringList{"reinstall", "--force", "--cask", "slack"};
        // Only the long spelling counts as present: "-f" is kept and "--force" is still added.
        QTest::newRow("short flag") << QStringList{"install", "--cask", "slack", "-f"}
                                    << QStringList{"install", "--cask", "slack", "-f", "--force"};
    }
    void forceIsAddedOnce() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, rerun);
        ModelHarness harness;
        // The app stays in the way even when forced, so the re-run fails too.
        const QString scenario = caskFailureScenario(
            harness, QStringLiteral("Error: {name}: It seems there is already an App at "
                                    "'/Applications/Slack.app'.\n"));
        QVERIFY(!scenario.isEmpty());
        auto model = harness.makeReadyModel({scenario});
        QVERIFY(model);
        QVERIFY(runToCompletion(*model, arguments));
        // The message holds "{name}" while the hint holds "slack", so the placeholder must have
        // been filled in with the cask's name when the message was printed.
        QCOMPARE(model->session()->recoveryHint(),
                 std::optional<RecoveryHint>(
                     RecoveryHint{RecoveryHint::Kind::StaleAppArtifact, "slack", true}));

        model->session()->performRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 40000);
        // Exactly one call follows the failure, which shows both the final arguments and that no
        // check came after the re-run.
        QCOMPARE(callsAfterTheFailure(harness), QList<QStringList>{rerun});
        QCOMPARE(model->session()->status(), QStringLiteral("Needs attention"));
        // A failed command still marks both lists stale.
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
    }

    void stoppedCleanupCancelsTheRetry() {
        ModelHarness harness;
        auto model =
            failedModel(harness, QStringLiteral("resume-error"), {"install", "--cask", "vlc"});
        QVERIFY(model);
        // Replaced only after the failure, so that the cleanup runs long enough to be stopped
        // midway.
        harness.setScenarios(*model, {QStringLiteral("slow-output")});

        model->session()->performRecovery();
        // Waiting for output makes sure that stop() meets a running cleanup and not one still
        // being started.
        QTRY_VERIFY_WITH_TIMEOUT(
            model->session()->output().contains(QStringLiteral("Still working")), 20000);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->session()->status(), QStringLiteral("Cancelled"));
        // The outer parentheses are needed: braces don't protect the comma in {"cleanup", "vlc"}
        // from the preprocessor, which would split the macro's argument there.
        QCOMPARE(callsAfterTheFailure(harness),
                 (QList<QStringList>{QStringList{"cleanup", "vlc"}}));
        QVERIFY(!model->session()->recoveryHint().has_value());
    }

    void failedCleanupStillRetries() {
        ModelHarness harness;
        const QStringList install = {"install", "--cask", "vlc"};
        auto model = failedModel(harness, QStringLiteral("resume-error"), install);
        QVERIFY(model);
        // From here on both the cleanup and the re-run fail. Unlike a stopped cleanup, a failed
        // one doesn't hold back the re-run.
        harness.setScenarios(*model, {QStringLiteral("exit-status")});

        model->session()->performRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 40000);
        // The list ends with the install because a failed re-run isn't followed by a check.
        QCOMPARE(callsAfterTheFailure(harness), QList<QStringList>({{"cleanup", "vlc"}, install}));
        QCOMPARE(model->session()->status(), QStringLiteral("Needs attention"));
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
    }

    void remedyWhileBusyKeepsTheHint() {
        ModelHarness harness;
        auto model =
            failedModel(harness, QStringLiteral("app-exists"), {"install", "--cask", "slack"});
        QVERIFY(model);
        // A copy, so the later comparisons show that the model's own hint hasn't changed.
        const std::optional<RecoveryHint> hint = model->session()->recoveryHint();
        QVERIFY(hint);
        // A command starting clears the hint, but a background check leaves it, and a command
        // asked for during the check waits (busy) until the check has stopped: the remedy is
        // asked for then, with the hint still offered.
        harness.setScenarios(*model, {QStringLiteral("outdated-slow")});
        model->updates()->backgroundCheckUpdates();
        // The check must have reached brew before the next command is asked for; otherwise it
        // might be missing from the three calls counted at the end.
        QTRY_COMPARE_WITH_TIMEOUT(CatalogueState::commandCount(harness, "outdated"), 1, 20000);
        QCOMPARE(model->session()->recoveryHint(), hint);
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")});
        QVERIFY(model->session()->busy());
        QCOMPARE(model->session()->recoveryHint(), hint);
        model->session()->performRecovery();
        QCOMPARE(model->session()->recoveryHint(), hint);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // The three are the failed install, the interrupted check and the doctor command. A remedy
        // that had been queued instead of ignored would add a fourth.
        QCOMPARE(harness.brewCalls().size(), 3);
        QCOMPARE(harness.brewCalls().last(), QStringList{QStringLiteral("doctor")});
    }

    // `brew` without arguments failed with a message the detector knows: there is no command to
    // run again, so the remedy does nothing and the hint stays.
    void remedyWithoutACommandToRerunKeepsTheHint() {
        ModelHarness harness;
        const QString scenario =
            caskFailureScenario(harness,
                                QStringLiteral("Error: slack: It seems there is already an App at "
                                               "'/Applications/Slack.app'.\n"),
                                true);
        QVERIFY(!scenario.isEmpty());
        auto model = failedModel(harness, scenario, {});
        QVERIFY(model);
        const RecoveryHint hint{RecoveryHint::Kind::StaleAppArtifact, "slack", true};
        QCOMPARE(model->session()->recoveryHint(), std::optional<RecoveryHint>(hint));
        model->session()->performRecovery();
        // Tested without waiting, since a remedy that starts makes the session busy before
        // performRecovery() returns.
        QVERIFY(!model->session()->busy());
        QCOMPARE(model->session()->recoveryHint(), std::optional<RecoveryHint>(hint));
        // The expected value is a list holding one empty argument list, meaning a single bare
        // call, and not an empty list of calls.
        QCOMPARE(harness.brewCalls(), QList<QStringList>{QStringList()});
    }

    void dismissedHintOffersNothing() {
        ModelHarness harness;
        auto model =
            failedModel(harness, QStringLiteral("app-exists"), {"install", "--cask", "slack"});
        QVERIFY(model);
        model->session()->dismissRecovery();
        QVERIFY(!model->session()->recoveryHint().has_value());
        // With the hint gone there is nothing to act on, so the call starts no command and the
        // failed install remains the only one recorded.
        model->session()->performRecovery();
        QVERIFY(!model->session()->busy());
        QCOMPARE(harness.brewCalls().size(), 1);
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop the waits need without a
// display. The moc file is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_GUILESS_MAIN(ModelRecoveryTest)
#include "ModelRecoveryTest.moc"
