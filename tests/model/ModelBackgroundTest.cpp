/*
 * Starts silent package checks alone, beside foreground checks, upgrades and other commands, and
 * from the timed schedule, then inspects the update list, the session and the temporary files they
 * leave. A running check is recognised from outside by its temporary file, and the harness's
 * record of brew calls shows what was run and in which order. Much turns on the stale mark: a
 * background answer that changes the list sets it, a successful foreground check clears it, and
 * upgrades are refused while it is set. The schedule tests add a small HTTP server that counts
 * release requests. Harness and server are declared before the model, so they outlive it.
 */
#include "CatalogueState.h"
#include "ModelHarness.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>

namespace {

// A release feed that knows no release: answers every request with 404 and counts the requests
// of the release check.
class ReleaseFeed : public QObject {
public:
    // Port 0 lets the system pick a free port, so tests can run side by side. A failed listen() is
    // not reported here; the tests ask isListening().
    ReleaseFeed() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_pending[socket] += socket->readAll();
                    // TCP may deliver a request in pieces. The bytes are collected until the blank
                    // line that ends the headers, so "GET /re" followed by the rest still counts
                    // as one request.
                    if (!m_pending[socket].contains("\r\n\r\n"))
                        return;
                    // take() removes the collected bytes while reading them. Requests for the
                    // release page are answered too but not counted, since their path does not
                    // start with /repos/.
                    if (m_pending.take(socket).startsWith("GET /repos/"))
                        ++apiRequests;
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n");
                    // Closing waits until the written answer has been sent, so the client still
                    // receives the 404.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }

    // All three addresses share one base, as the server tells requests apart by path. The port is
    // known once the server listens, so isListening() has to be checked first.
    AppUpdate::Endpoints endpoints() const {
        const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
        return {QStringLiteral("cellarix/cellarix"), base, base, base};
    }

    // Requests to the API alone. The handler runs in the test's own event loop, so the count grows
    // while a test waits.
    int apiRequests = 0;

private:
    QTcpServer m_server;
    // Bytes received so far from a socket whose request is not complete yet.
    QHash<QTcpSocket*, QByteArray> m_pending;
};

} // namespace

// The silent background check, a silent job of the session's queue, and its schedule with the
// release check.
class ModelBackgroundTest : public QObject {
    Q_OBJECT

private:
    // Foreground and background checks call brew with these same arguments, so the order of calls,
    // not their text, tells them apart.
    static const QStringList& checkArguments() {
        static const QStringList arguments{QStringLiteral("outdated"), QStringLiteral("--json=v2")};
        return arguments;
    }

    // Files of background checks; one exists exactly while a check runs.
    static QStringList backgroundFiles(const ModelHarness& harness) {
        return TestSupport::filesWithPrefix(harness.tempDir(), QStringLiteral("Cellarix-bg-"));
    }

    // The order of the list is kept, so comparing the result also verifies the sorting.
    static QStringList ids(const QList<PackageUpdate>& updates) {
        QStringList result;
        for (const PackageUpdate& update : updates)
            result.append(update.id());
        return result;
    }

    // Starts a background check and waits for it to end.
    static bool checkInBackground(const ModelHarness& harness, BrewModel& model) {
        model.updates()->backgroundCheckUpdates();
        // The file must exist as soon as the call returns. If it does not, the check was refused,
        // and waiting for the file to vanish would succeed at once without any check having run.
        if (backgroundFiles(harness).size() != 1)
            return false;
        return QTest::qWaitFor([&] { return backgroundFiles(harness).isEmpty(); }, 20000);
    }

private Q_SLOTS:
    // The result arrives through the update list alone. Session state, console and the checking
    // flag stay as they were, and the list is marked stale because no foreground check has
    // confirmed it.
    void silentCheckFillsAnEmptyListMarkedStale() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QSignalSpy busy(model->session(), &CommandSession::busyChanged);
        QSignalSpy status(model->session(), &CommandSession::statusChanged);
        QSignalSpy output(model->session(), &CommandSession::outputChanged);
        QSignalSpy failed(model->session(), &CommandSession::failedChanged);
        QSignalSpy checking(model->updates(), &Updates::checkingUpdatesChanged);

        model->updates()->backgroundCheckUpdates();
        const QStringList files = backgroundFiles(harness);
        QCOMPARE(files.size(), 1);
        QVERIFY(
            QRegularExpression(QStringLiteral("^Cellarix-bg-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                              "[0-9A-F]{4}-[0-9A-F]{12}\\.json$"))
                .match(files.first())
                .hasMatch());
        // On Unix, Qt reports the current user's rights in addition to the owner's. Those two bits
        // are masked out, and what remains must be read and write for the owner, with nothing for
        // group or others.
        QCOMPARE(QFile::permissions(harness.tempDir() + QLatin1Char('/') + files.first()) &
                     ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QTRY_COMPARE_WITH_TIMEOUT(model->updates()->updateCount(), 3, 20000);

        QCOMPARE(ids(model->updates()->outdated()),
                 QStringList({"App:firefox", "Formula:someuser/tools/foo", "Formula:wget"}));
        QVERIFY(model->updates()->updatesLoaded());
        QVERIFY(model->updates()->updatesStale());
        QCOMPARE(busy.count(), 0);
        QCOMPARE(status.count(), 0);
        QCOMPARE(output.count(), 0);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(checking.count(), 0);
        QCOMPARE(model->session()->output(), QString());
        // A single brew call: the silent check asks for outdated packages without running an
        // update first.
        QCOMPARE(harness.brewCalls(), QList<QStringList>{checkArguments()});
        // The count may change before the file has been removed, so the clean-up gets some time of
        // its own.
        QTRY_COMPARE_WITH_TIMEOUT(harness.leftoverTemporaryFiles(), QStringList(), 5000);
    }

    void backgroundListBlocksUpgradesUntilAForegroundCheck() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(checkInBackground(harness, *model));
        QVERIFY(model->updates()->updatesStale());
        // The list is sorted by id, as the first test shows, which puts wget last.
        const PackageUpdate wget = model->updates()->outdated().last();
        QCOMPARE(wget.id(), QStringLiteral("Formula:wget"));

        QSignalSpy busy(model->session(), &CommandSession::busyChanged);
        model->updates()->upgrade(wget.id());
        model->updates()->upgradeAll();
        // Both upgrade calls must be ignored outright. A job that was queued and then given up
        // would have changed the busy state.
        QCOMPARE(busy.count(), 0);

        model->updates()->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QVERIFY(!model->updates()->updatesStale());
        model->updates()->upgrade(wget.id());
        QVERIFY(model->session()->busy());
        // Waiting for both states means that a check following the upgrade has ended as well.
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy() && !model->updates()->checkingUpdates(),
                                 30000);
        QCOMPARE(CatalogueState::callCount(harness, {"upgrade", "--formula", "wget"}), 1);
    }

    // One truth: a later background result replaces the list as well as the count, so the
    // Updates tab and the tray never disagree; a changed list waits for a foreground check.
    void laterCheckReplacesTheListMarkedStale() {
        ModelHarness harness;
        // The helper returns a text that is empty on success, so comparing it shows the reason
        // when the preparation fails.
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {"firefox"}), QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->updates()->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->updates()->updateCount(), 2);
        const QList<PackageUpdate> foreground = model->updates()->outdated();
        // New definitions make git outdated too.
        QVERIFY(runToCompletion(*model, {QStringLiteral("update")}));
        // Taken after the update command, so the comparison at the end covers the background check
        // alone.
        const QString output = model->session()->output();

        QVERIFY(checkInBackground(harness, *model));
        // The count goes from two to three and the list follows it. Comparing both catches a
        // change that reaches just one of them.
        QCOMPARE(model->updates()->updateCount(), 3);
        QCOMPARE(model->updates()->outdated().size(), 3);
        QVERIFY(ids(model->updates()->outdated()).contains(QStringLiteral("Formula:git")));
        QVERIFY(model->updates()->updatesStale());
        QVERIFY(!model->updates()->canUpgradeAll());
        QCOMPARE(model->session()->output(), output);
    }

    // The same answer as the confirmed list leaves it confirmed: Upgrade All stays available.
    void sameResultKeepsAConfirmedList() {
        // Counterpart of the previous test: nothing changes between the two checks, so the
        // background answer must not set the stale mark again.
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->updates()->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        const QList<PackageUpdate> foreground = model->updates()->outdated();
        QVERIFY(model->updates()->canUpgradeAll());

        QVERIFY(checkInBackground(harness, *model));
        // Compares the entries themselves, as an equal count could hide a different package.
        QCOMPARE(model->updates()->outdated(), foreground);
        QVERIFY(!model->updates()->updatesStale());
        QVERIFY(model->updates()->canUpgradeAll());
    }

    // The tray's Upgrade All on a background list: a foreground check confirms it first.
    void confirmAndUpgradeAllChecksAStaleListFirst() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(checkInBackground(harness, *model));
        QVERIFY(model->updates()->updatesStale());
        QVERIFY(!model->updates()->canUpgradeAll());
        // With true, a stale list is accepted too: this is the question whether an upgrade may be
        // requested, not whether it can start right away.
        QVERIFY(model->updates()->canUpgradeAll(true));

        model->updates()->confirmAndUpgradeAll();
        QVERIFY(model->session()->busy());
        QTRY_COMPARE_WITH_TIMEOUT(CatalogueState::callCount(harness, {"upgrade"}), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy() && !model->updates()->checkingUpdates(),
                                 30000);
        const QList<QStringList> calls = harness.brewCalls();
        // The search starts at index 1 because call 0 is the background check with the same
        // arguments. With the calls outdated, outdated, upgrade it finds 1, which is before the
        // upgrade at 2; a missing check gives -1 and fails the next line.
        const qsizetype check = calls.indexOf(checkArguments(), 1);
        QVERIFY(check > 0);
        QVERIFY(check < calls.indexOf(QStringList{QStringLiteral("upgrade")}));
        QVERIFY(!model->updates()->updatesStale());
    }

    // A check that fails leaves the stale list alone and upgrades nothing; a later foreground
    // check does not upgrade either.
    void confirmAndUpgradeAllStopsWhenTheCheckFails() {
        // The wish to upgrade has to end with the failed check. If it were kept, the next
        // successful check would carry it out.
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(checkInBackground(harness, *model));
        harness.setScenarios(*model, {QStringLiteral("outdated-fails")});
        model->updates()->confirmAndUpgradeAll();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        QVERIFY(model->updates()->updatesStale());
        // Brew works again from here, so the second check succeeds and would start any upgrade
        // still waiting.
        harness.setScenarios(*model, {});
        model->updates()->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        QVERIFY(!model->updates()->updatesStale());
        QCOMPARE(CatalogueState::callCount(harness, {"upgrade"}), 0);
    }

    // A background answer taken before a foreground check (or an upgrade) began is older than
    // that check's: it must not replace the newer count or the badge.
    void olderBackgroundCountIsDropped_data() {
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("foreground check") << false;
        QTest::newRow("upgrade") << true;
    }
    // Three updates are known at first, and both rows bring the number down to two while the older
    // answer of three is still on its way.
    void olderBackgroundCountIsDropped() {
        QFETCH(bool, upgrade);
        ModelHarness harness;
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {"firefox"}), QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // New definitions make git outdated too: three updates.
        QVERIFY(runToCompletion(*model, {QStringLiteral("update")}));
        model->updates()->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->updates()->updateCount(), 3);

        // The background check answers "three" at once and ends ten seconds later.
        harness.setScenarios(*model, {QStringLiteral("outdated-late-exit")});
        model->updates()->backgroundCheckUpdates();
        // The first call was the foreground check, so the second one shows that the background
        // brew has started.
        QTRY_COMPARE_WITH_TIMEOUT(CatalogueState::commandCount(harness, "outdated"), 2, 20000);
        // Reset after that start, so the commands that follow are not slowed down by the scenario.
        harness.setScenarios(*model, {});
        QSignalSpy count(model->updates(), &Updates::updateCountChanged);
        if (upgrade) {
            const QList<PackageUpdate> listed = model->updates()->outdated();
            // The entry is looked up by name, because its position depends on what else is
            // outdated.
            const auto wget = std::find_if(listed.cbegin(), listed.cend(), [](const auto& u) {
                return u.name == QStringLiteral("wget");
            });
            QVERIFY(wget != listed.cend());
            model->updates()->upgrade(wget->id());
        } else {
            // Meanwhile git is gone: a foreground check counts two.
            QCOMPARE(CatalogueState::keepInstalled(harness, {"wget"}, {"firefox"}), QString());
            model->updates()->checkUpdates(false);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy() && !model->updates()->checkingUpdates(),
                                 20000);
        QCOMPARE(model->updates()->updateCount(), 2);
        // The background check has to be over before the count is compared again, or a late answer
        // of three would be missed.
        QTRY_VERIFY_WITH_TIMEOUT(backgroundFiles(harness).isEmpty(), 20000);
        QCOMPARE(model->updates()->updateCount(), 2);
        // Exactly one change, from three to two. Had the old answer been applied for a moment and
        // then corrected, the final count would be right but the spy would have seen more changes.
        QCOMPARE(count.count(), 1);
    }

    // The user's command stops a running check and starts once its `brew` is gone: the two
    // never run at once, the check's count is dropped, and the command does not wait for the
    // check's ten seconds.
    void yieldsToAForegroundCommand() {
        // The check must still be running when the command is requested, so the test first waits
        // for its brew call and its file.
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("outdated-slow")});
        QVERIFY(model);
        CommandSession* session = model->session();
        model->updates()->backgroundCheckUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(CatalogueState::commandCount(harness, "outdated"), 1, 20000);
        QCOMPARE(backgroundFiles(harness).size(), 1);
        QVERIFY(session->canRun()); // a silent check does not hold the user back

        // Starts as true so that the test also fails if the signal does not arrive at all.
        bool checkRanAtStart = true;
        connect(session, &CommandSession::currentJobChanged, this,
                [&] { checkRanAtStart = ModelTestSeam::backgroundCheckRunning(*model); });
        // Every status the command shows: a short command may already have ended by the time
        // the test looks, so "Running" is checked in the order it came.
        QStringList statuses;
        connect(session, &CommandSession::statusChanged, this,
                [&] { statuses.append(session->status()); });
        QElapsedTimer waited;
        waited.start();
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")});
        // The session is busy from the request on, while the job itself may have to wait until the
        // stopped check is gone.
        QVERIFY(session->busy());
        QTRY_VERIFY_WITH_TIMEOUT(session->currentJob(), 20000);
        QVERIFY(!checkRanAtStart);
        // Eight seconds is below the ten that the check would take, so passing means that it was
        // stopped and not waited for.
        QVERIFY2(waited.elapsed() < 8000, "the command waited for the whole background check");
        QCOMPARE(backgroundFiles(harness), QStringList());

        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 20000);
        QCOMPARE(session->status(), QStringLiteral("Succeeded"));
        const qsizetype running = statuses.indexOf(QStringLiteral("Running"));
        QVERIFY2(running >= 0, qPrintable(statuses.join(QStringLiteral(", "))));
        // The first Running must come before the last Succeeded. An index of -1 for Running would
        // pass this comparison, which is why it is ruled out first.
        QVERIFY(running < statuses.lastIndexOf(QStringLiteral("Succeeded")));
        QVERIFY(session->output().contains(QStringLiteral("] $ brew doctor\n")));
        QVERIFY(!session->output().contains(QStringLiteral("outdated")));
        QVERIFY(!model->updates()->checkingUpdates());
        // The stopped check leaves the list as if it had not been started: no count, and not
        // marked as loaded.
        QCOMPARE(model->updates()->updateCount(), 0);
        QVERIFY(!model->updates()->updatesLoaded());
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // The first half makes two requests in a row and expects one file and one brew call. The
    // second half makes a request during a running command and expects none.
    void oneCheckAtATimeAndNoneWhileACommandRuns() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        model->updates()->backgroundCheckUpdates();
        model->updates()->backgroundCheckUpdates();
        QCOMPARE(backgroundFiles(harness).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(backgroundFiles(harness).isEmpty(), 20000);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("outdated")), 1);

        ModelTestSeam::execute(*model, {QStringLiteral("doctor")});
        model->updates()->backgroundCheckUpdates();
        // No wait is needed, since a check that was accepted would have created its file before
        // the call returned.
        QCOMPARE(backgroundFiles(harness), QStringList());
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
    }

    // One row where the command itself fails and two where its answer cannot be parsed. They are
    // treated alike.
    void failuresChangeNothing_data() {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("outdated fails") << "outdated-fails";
        QTest::newRow("garbage JSON") << "json-garbage";
        QTest::newRow("truncated JSON") << "json-truncated";
    }
    // The first check gives a list of two. The failing one must leave list, count, console and
    // status as they are, and must not mark the session as failed.
    void failuresChangeNothing() {
        QFETCH(QString, scenario);
        ModelHarness harness;
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {"firefox"}), QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(checkInBackground(harness, *model));
        QCOMPARE(model->updates()->updateCount(), 2);
        const QList<PackageUpdate> before = model->updates()->outdated();
        // Make a real change the failing check would otherwise report.
        QVERIFY(runToCompletion(*model, {QStringLiteral("update")}));
        const QString output = model->session()->output();
        const QString status = model->session()->status();

        harness.setScenarios(*model, {scenario});
        QVERIFY(checkInBackground(harness, *model));
        // Proves that the second check really called brew. If it had been refused, everything
        // below would be unchanged for the wrong reason.
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("outdated")), 2);
        QCOMPARE(model->updates()->updateCount(), 2);
        QCOMPARE(model->updates()->outdated(), before);
        QCOMPARE(model->session()->output(), output);
        QCOMPARE(model->session()->status(), status);
        QVERIFY(!model->session()->failed());
    }

    // Destroys the model while a check is running and both delayed first checks are still to come.
    // Neither a process, a file nor a timer may outlive it.
    void modelGoneDuringACheck() {
        ModelHarness harness;
        ReleaseFeed feed;
        QVERIFY(feed.isListening());
        harness.config.releaseEndpoints = feed.endpoints();
        // Long enough for the model to be gone before they are due, even on a slow sanitizer build.
        constexpr int delay = 5000;
        harness.config.firstBackgroundCheckDelay = std::chrono::milliseconds(delay);
        harness.config.firstReleaseCheckDelay = std::chrono::milliseconds(delay);
        auto model = harness.makeReadyModel({QStringLiteral("outdated-slow")});
        QVERIFY(model);
        QElapsedTimer scheduled;
        scheduled.start();
        model->startBackgroundUpdateChecks();
        model->updates()->backgroundCheckUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(CatalogueState::commandCount(harness, "outdated"), 1, 20000);
        QCOMPARE(backgroundFiles(harness).size(), 1);
        // A check that came due earlier would have run with the model still alive, and the test
        // would prove nothing.
        QVERIFY2(scheduled.elapsed() < delay, "the delayed checks came due before the model went");
        model.reset();
        // Not waited for: the file has to be gone when the destructor returns.
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
        // The child process may need a moment to disappear, so this gets a time limit instead of
        // an immediate comparison.
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::childProcesses().isEmpty(), 10000);
        // The delayed checks went with the model: nothing more runs after they were due.
        QTest::qWait(int(std::max<qint64>(0, delay + 500 - scheduled.elapsed())));
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("outdated")), 1);
        QCOMPARE(feed.apiRequests, 0);
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // Short delays make both first checks come due almost at once. The repeat interval keeps its
    // default here.
    void scheduleRunsBothChecksOnce() {
        ModelHarness harness;
        ReleaseFeed feed;
        QVERIFY(feed.isListening());
        harness.config.releaseEndpoints = feed.endpoints();
        harness.config.firstBackgroundCheckDelay = std::chrono::milliseconds(50);
        harness.config.firstReleaseCheckDelay = std::chrono::milliseconds(80);
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->startBackgroundUpdateChecks();
        // Starting the schedule must not call brew by itself; the first check waits for its delay.
        QCOMPARE(harness.brewCalls(), QList<QStringList>());
        QTRY_COMPARE_WITH_TIMEOUT(model->updates()->updateCount(), 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(feed.apiRequests, 1, 20000);

        // The schedule exists once: a second start adds no first checks of its own.
        model->startBackgroundUpdateChecks();
        // Far longer than the delays of 50 and 80 ms, so first checks from a second schedule would
        // show up in the counts.
        QTest::qWait(500);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("outdated")), 1);
        QCOMPARE(feed.apiRequests, 1);
    }

    // The first checks are put an hour away, so the calls counted here can come from the repeating
    // timer alone.
    void timerRepeatsBothChecks() {
        ModelHarness harness;
        ReleaseFeed feed;
        QVERIFY(feed.isListening());
        harness.config.releaseEndpoints = feed.endpoints();
        harness.config.firstBackgroundCheckDelay = std::chrono::hours(1);
        harness.config.firstReleaseCheckDelay = std::chrono::hours(1);
        harness.config.backgroundCheckInterval = std::chrono::milliseconds(300);
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->startBackgroundUpdateChecks();
        // At least two, not exactly two, because the timer keeps running while the test waits.
        QTRY_VERIFY_WITH_TIMEOUT(
            CatalogueState::commandCount(harness, QStringLiteral("outdated")) >= 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(feed.apiRequests >= 2, 20000);
        // The release check gets a 404 for every request here, and even repeated failures write
        // nothing to the console.
        QCOMPARE(model->session()->output(), QString());
    }
};

// The event loop of this application serves the local server, the timers and the brew processes
// while a test waits.
QTEST_GUILESS_MAIN(ModelBackgroundTest)
#include "ModelBackgroundTest.moc"
