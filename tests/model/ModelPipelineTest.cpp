#include "ModelHarness.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

// The command pipeline end to end: the real model runs the stand-in on a real pseudo-terminal.
class ModelPipelineTest : public QObject {
    Q_OBJECT

private:
    // Text that ends in a newline gives an empty last piece: "a\nb\n" becomes "a", "b" and "". The
    // indexes counted from the end in the tests below allow for it.
    static QStringList lines(const QString& text) { return text.split(QLatin1Char('\n')); }

    // Compares status and exit code and accepts whatever time the brackets hold: "[9:41:00 AM]
    // Succeeded · Exit 0" is a footer for "Succeeded" and 0. The pattern also takes a negative
    // code.
    static bool isFooter(const QString& line, const QString& status, int exitCode) {
        static const QRegularExpression footer(
            QStringLiteral("^\\[[^\\]]+\\] (.+) · Exit (-?\\d+)$"));
        const auto match = footer.match(line);
        return match.hasMatch() && match.captured(1) == status &&
               match.captured(2).toInt() == exitCode;
    }

private Q_SLOTS:
    // The header test expects a 12-hour time with AM or PM, so the locale is fixed before the
    // first test runs instead of being taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void consoleHasHeaderOutputAndFooter() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QSignalSpy busy(model->session(), &CommandSession::busyChanged);
        // Both variables start at values the test does not expect, so a result that is never
        // written fails the comparisons below.
        int status = -1;
        bool cancelled = true;
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}, &status, &cancelled));
        QCOMPARE(status, 0);
        QVERIFY(!cancelled);
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        QCOMPARE(exitStatus(*model), std::optional<int>(0));
        QVERIFY(!model->session()->failed());
        QVERIFY(!model->session()->busy());
        QCOMPARE(currentJob(*model)->command(), QStringLiteral("brew --version"));
        QVERIFY(currentJob(*model)->ended().isValid());

        const QStringList shown = lines(model->session()->output());
        // The four pieces are the header, the version line, the footer and the empty piece after
        // the last newline.
        QVERIFY2(shown.size() == 4, qPrintable(model->session()->output()));
        QVERIFY(QRegularExpression(
                    QStringLiteral("^\\[\\d{1,2}:\\d\\d:\\d\\d [AP]M\\] \\$ brew --version$"))
                    .match(shown[0])
                    .hasMatch());
        QVERIFY(shown[1].startsWith(QStringLiteral("Homebrew ")));
        QVERIFY2(isFooter(shown[2], QStringLiteral("Succeeded"), 0), qPrintable(shown[2]));
        QCOMPARE(shown[3], QString());
        // One activity was begun for the command, and the next line checks that it has ended
        // again.
        QCOMPARE(harness.platform.activitiesBegun, 1);
        QCOMPARE(harness.platform.activeActivities, 0);
        // The runner has to be gone once the command is reported as complete, not at some later
        // turn of the event loop.
        QVERIFY(!ModelTestSeam::hasRunner(*model));
    }

    // Arguments reach the console header as text: a control character in one shows as a
    // replacement and never moves the cursor or clears the screen. The command itself gets
    // the argument unchanged.
    void headerShowsControlCharactersVisibly() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // Holds an escape sequence that clears the screen, a carriage return and a Unicode line
        // separator. The escape character, the return and the separator each turn into one U+FFFD
        // in the header, while "[2J" stays as ordinary text.
        const QString argument = QStringLiteral("a\x1b[2J\rb\u2028c");
        QVERIFY(runToCompletion(*model, {QStringLiteral("info"), argument}));
        const QStringList shown = lines(model->session()->output());
        QVERIFY2(shown[0].endsWith(QStringLiteral("] $ brew info a\uFFFD[2J\uFFFDb\uFFFDc")),
                 qPrintable(shown[0]));
        QCOMPARE(currentJob(*model)->command(), QStringLiteral("brew info ") + argument);
        // The extra parentheses are needed: the preprocessor would take the comma inside the
        // braces as a separator between macro arguments.
        QCOMPARE(harness.brewCalls().last(), (QStringList{QStringLiteral("info"), argument}));
    }

    void secondCommandWhileBusyIsIgnored() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        bool firstDone = false;
        bool secondCalled = false;
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")}, std::nullopt, false,
                               [&](int, bool) { firstDone = true; });
        QVERIFY(model->session()->busy());
        // The refused call is dropped together with its callback, which gets no failure report
        // either. Code that waits for a callback must therefore check first that the session is
        // idle.
        ModelTestSeam::execute(*model, {QStringLiteral("--version")}, std::nullopt, false,
                               [&](int, bool) { secondCalled = true; });
        QCOMPARE(currentJob(*model)->command(), QStringLiteral("brew doctor"));
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(firstDone, 15000);
        QVERIFY(!secondCalled);
    }

    void failureSetsNeedsAttention() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        int status = 0;
        QVERIFY(runToCompletion(*model, {QStringLiteral("no-such-command")}, &status));
        QCOMPARE(status, 1);
        QVERIFY(model->session()->failed());
        QCOMPARE(model->session()->status(), QStringLiteral("Needs attention"));
        const QStringList shown = lines(model->session()->output());
        QVERIFY(shown.contains(QStringLiteral("Error: Unknown command: no-such-command")));
        // The last piece is empty, so the footer is the one before it.
        QVERIFY(isFooter(shown[shown.size() - 2], QStringLiteral("Needs attention"), 1));
        // An ordinary failure offers no remedy; only output that is recognised sets a hint.
        QVERIFY(!model->session()->recoveryHint().has_value());
    }

    void preservedOutputStartsAtTheMargin() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        bool done = false;
        // The fourth argument, true here and false in the other tests, keeps the console text of
        // the earlier command.
        ModelTestSeam::execute(*model, {QStringLiteral("--version")}, std::nullopt, true,
                               [&](int, bool) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        const QStringList shown = lines(model->session()->output());
        // header, version, footer, blank separator, header, version, footer, end
        QVERIFY2(shown.size() == 8, qPrintable(model->session()->output()));
        QCOMPARE(shown[3], QString());
        QVERIFY(shown[4].contains(QStringLiteral("$ brew --version")));
        QVERIFY(shown[5].startsWith(QStringLiteral("Homebrew ")));
    }

    void stopEndsAStubbornCommand() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("ignore-sigint")});
        QVERIFY(model);
        int status = 0;
        bool cancelled = false;
        bool done = false;
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")}, std::nullopt, false,
                               [&](int s, bool c) {
                                   status = s;
                                   cancelled = c;
                                   done = true;
                               });
        QTRY_VERIFY_WITH_TIMEOUT(
            model->session()->output().contains(QStringLiteral("Ignoring interrupts")), 10000);
        model->session()->stop();
        // stop() changes the state and the status line before it returns, while the process is
        // still alive.
        QVERIFY(currentJob(*model)->stopping());
        QCOMPARE(model->session()->status(), QStringLiteral("Stopping…"));
        // A password request while stopping raises nothing.
        ModelTestSeam::requestPassword(*model);
        QVERIFY(!awaitingPassword(*model));
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        QVERIFY(cancelled);
        // The interrupt is ignored, so it is SIGTERM that ends the process. The status follows the
        // shell's convention of 128 plus the signal number: 128 + 15 = 143.
        QCOMPARE(status, 128 + SIGTERM);
        QCOMPARE(model->session()->status(), QStringLiteral("Cancelled"));
        // A cancelled command counts as neither failed nor succeeded, and it offers no recovery
        // hint.
        QVERIFY(!model->session()->failed());
        QVERIFY(!currentJob(*model)->stopping());
        QVERIFY(!model->session()->recoveryHint().has_value());
        QVERIFY(model->session()->output().endsWith(QStringLiteral(
            "\nCompleted changes are not rolled back. Run Doctor to check Homebrew.\n")));
        // The note about completed changes follows the footer here, so the last pieces are footer,
        // note and empty, which puts the footer third from the end.
        QVERIFY(isFooter(
            lines(model->session()->output()).value(lines(model->session()->output()).size() - 3),
            QStringLiteral("Cancelled"), 128 + SIGTERM));
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::childProcesses().isEmpty(), 5000);
    }

    // The columns that fit the console's width, given its font's advance.
    void consoleWidthGivesTheTerminalColumns_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("characterWidth");
        QTest::addColumn<int>("columns");
        // 502 / 6.62 is about 75.8, and a column that fits only in part does not count.
        QTest::newRow("the panel's console") << 502.0 << 6.62 << 75;
        // 661.99 / 6.62 is about 99.998. Plain truncation would give 99, so the calculation has to
        // tolerate a tiny shortfall in the measured width.
        QTest::newRow("a hair below a whole column") << 661.99 << 6.62 << 100;
        // Only 6 whole columns fit in this width, so the lower limit of 20 applies.
        QTest::newRow("too narrow for a terminal") << 40.0 << 6.62 << 20;
        QTest::newRow("no width yet: unchanged") << 0.0 << 6.62 << 80;
        QTest::newRow("no font yet: unchanged") << 502.0 << 0.0 << 80;
        // NaN makes every ordered comparison false, so a test such as `width <= 0` alone would let
        // it through.
        QTest::newRow("not a number: unchanged") << qQNaN() << 6.62 << 80;
    }
    void consoleWidthGivesTheTerminalColumns() {
        QFETCH(qreal, width);
        QFETCH(qreal, characterWidth);
        QFETCH(int, columns);
        ModelHarness harness;
        auto model = harness.makeModel();
        // The rows marked as unchanged rely on this starting value of 80.
        QCOMPARE(model->session()->terminalColumns(), 80);
        model->session()->setConsoleWidth(width, characterWidth);
        QCOMPARE(model->session()->terminalColumns(), columns);
    }

    // A command sees a terminal as wide as the console can show, and a change of the width
    // while it runs, as programs in a resized terminal window do.
    void commandSeesTheConsoleWidth() {
        ModelHarness harness;
        harness.config.brewOverride =
            TestSupport::writeExecutable(harness.root(), QStringLiteral("brew"),
                                         "#!/bin/sh\n"
                                         "trap 'echo \"resized $(stty size)\"' WINCH\n"
                                         "echo \"start $(stty size)\"\n"
                                         "i=0\n"
                                         "while [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n");
        auto model = harness.makeModel(true);
        QTRY_VERIFY_WITH_TIMEOUT(model->session()->ready(), 10000);
        CommandSession* session = model->session();
        session->setConsoleWidth(502.0, 6.62);
        bool done = false;
        ModelTestSeam::execute(*model, {QStringLiteral("resize-probe")}, std::nullopt, false,
                               [&](int, bool) { done = true; });
        // `stty size` prints rows before columns: 24 rows, and 75 columns from 502 / 6.62.
        QTRY_VERIFY_WITH_TIMEOUT(session->output().contains(QStringLiteral("start 24 75")), 10000);
        session->setConsoleWidth(662.0, 6.62);
        // The session's own count changes at once, but the program's report has to come back
        // through the terminal, hence the wait that follows.
        QCOMPARE(session->terminalColumns(), 100);
        QTRY_VERIFY2_WITH_TIMEOUT(session->output().contains(QStringLiteral("resized 24 100")),
                                  qPrintable(session->output()), 10000);
        session->stop();
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        // The next command starts with the width the console has now.
        session->setConsoleWidth(400.0, 6.62);
        // Without this reset the last wait would pass at once on the first command's result.
        done = false;
        ModelTestSeam::execute(*model, {QStringLiteral("resize-probe")}, std::nullopt, false,
                               [&](int, bool) { done = true; });
        // 400 / 6.62 is about 60.4, which gives 60 columns.
        QTRY_VERIFY_WITH_TIMEOUT(session->output().contains(QStringLiteral("start 24 60")), 10000);
        session->stop();
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
    }

    // Stop with nothing running touches neither the status line nor the last command's job.
    void stopWhenIdleChangesNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        // The spy is created after the command has ended, so it counts only the changes that
        // stop() makes.
        QSignalSpy status(model->session(), &CommandSession::statusChanged);
        model->session()->stop();
        QCOMPARE(status.count(), 0);
        QVERIFY(!currentJob(*model)->stopping());
        QCOMPARE(currentJob(*model)->state(), BrewJob::State::Succeeded);
    }

    void questionIsAnsweredThroughTheTerminal_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("expectedStatus");
        QTest::newRow("yes installs") << true << 0;
        QTest::newRow("no abandons") << false << 1;
    }
    void questionIsAnsweredThroughTheTerminal() {
        QFETCH(bool, yes);
        QFETCH(int, expectedStatus);
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("ask")});
        QVERIFY(model);
        int status = -1;
        bool done = false;
        ModelTestSeam::execute(
            *model,
            {QStringLiteral("install"), QStringLiteral("--formula"), QStringLiteral("tree")},
            std::nullopt, false, [&](int s, bool) {
                status = s;
                done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(awaitingAnswer(*model), 15000);
        QCOMPARE(currentJob(*model)->question(),
                 QStringLiteral("==> Do you want to proceed with the installation? [y/n]"));
        // The answer clears the question straight away, so the next two checks need no wait,
        // although the command is still running.
        currentJob(*model)->answer(yes);
        QVERIFY(!awaitingAnswer(*model));
        QCOMPARE(currentJob(*model)->question(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(status, expectedStatus);
        QVERIFY(!awaitingAnswer(*model));
        // The stand-in's state shows which way the answer went.
        QVERIFY(runToCompletion(
            *model, {QStringLiteral("list"), QStringLiteral("--formula"), QStringLiteral("-1")}));
        // The newline in front ties the match to the start of a line, so a name that merely ends
        // in "tree" does not count.
        QCOMPARE(model->session()->output().contains(QStringLiteral("\ntree")), yes);
    }

    void downloadsFollowTheQueueAndEmptyAtTheEnd() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("download-grid")});
        QVERIFY(model);
        QList<QList<DownloadEntry>> snapshots;
        // Each job carries its own list: follow the one of the job that runs.
        connect(model->session(), &CommandSession::currentJobChanged, this, [&] {
            // The list belongs to the job, so it can be connected to only once the job exists. The
            // connection is made when the current job changes, and each change of content then
            // stores a copy of the whole list.
            connect(model->session()->currentJob()->downloads(), &RecordListModel::contentChanged,
                    this, [&] { snapshots.append(model->session()->downloads()); });
        });
        int status = -1;
        QVERIFY(runToCompletion(
            *model,
            {QStringLiteral("install"), QStringLiteral("--formula"), QStringLiteral("tree")},
            &status));
        QCOMPARE(status, 0);
        // The list is empty again by the end, so the progress can be judged only from the stored
        // copies.
        QVERIFY(model->session()->downloads().isEmpty());
        QVERIFY(snapshots.size() >= 3);

        QSet<QString> names;
        bool sawPartial = false;
        bool sawAllDone = false;
        for (const auto& snapshot : std::as_const(snapshots)) {
            // An empty copy must not count as finished: the loop below would not run for it and
            // would leave the flag true.
            bool allDone = !snapshot.isEmpty();
            for (const DownloadEntry& entry : snapshot) {
                names.insert(entry.name);
                QVERIFY(entry.fraction() >= 0.0 && entry.fraction() <= 1.0);
                // Partial means strictly between 0 and 1, so entries that have not started or are
                // complete do not satisfy the check.
                if (entry.fraction() > 0.0 && entry.fraction() < 1.0)
                    sawPartial = true;
                allDone = allDone && entry.done;
            }
            sawAllDone = sawAllDone || allDone;
        }
        // Manifests are metadata and never show as a download called "Manifest".
        QCOMPARE(names, (QSet<QString>{QStringLiteral("libidn2"), QStringLiteral("wget"),
                                       QStringLiteral("foo"), QStringLiteral("firefox")}));
        QVERIFY(sawPartial);
        QVERIFY(sawAllDone);
    }

    // The hint's kind travels as an int, and the test converts the actual kind in the same way
    // before comparing. The token is the name of the cask given on the command line.
    void failuresOfferTheirRemedy_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("token");
        QTest::newRow("cannot resume")
            << "resume-error" << QStringList{"install", "--cask", "firefox"}
            << int(RecoveryHint::Kind::ResumableDownload) << "firefox";
        QTest::newRow("app in the way")
            << "app-exists" << QStringList{"install", "--cask", "firefox"}
            << int(RecoveryHint::Kind::StaleAppArtifact) << "firefox";
    }
    void failuresOfferTheirRemedy() {
        QFETCH(QString, scenario);
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, token);
        ModelHarness harness;
        auto model = harness.makeReadyModel({scenario});
        QVERIFY(model);
        int status = 0;
        QVERIFY(runToCompletion(*model, arguments, &status));
        // Only a status other than zero is required, and the console text is printed if the
        // command succeeds after all.
        QVERIFY2(status != 0, qPrintable(model->session()->output()));
        QVERIFY(model->session()->recoveryHint().has_value());
        QCOMPARE(int(model->session()->recoveryHint()->kind), kind);
        QCOMPARE(model->session()->recoveryHint()->token, token);
        // The next command starts without the hint.
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        QVERIFY(!model->session()->recoveryHint().has_value());
    }

    void clearDuringACommandStartsAnEmptyScreen() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        bool done = false;
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")}, std::nullopt, false,
                               [&](int, bool) { done = true; });
        // Once step 2 is on screen, the header and step 1 have been printed too, so clear() has
        // something to remove.
        QTRY_VERIFY_WITH_TIMEOUT(
            model->session()->output().contains(QStringLiteral("step 2 of 20")), 10000);
        model->session()->clear();
        QVERIFY(!model->session()->output().contains(QStringLiteral("$ brew doctor")));
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        // Checked again at the end, because output that arrives after clear() must not bring the
        // earlier lines back.
        QVERIFY(!model->session()->output().contains(QStringLiteral("$ brew doctor")));
        // The " of" after the number matters: "step 1" alone would also match steps 10 to 19,
        // which are printed after the screen was cleared.
        QVERIFY(!model->session()->output().contains(QStringLiteral("step 1 of 20")));
        QVERIFY(model->session()->output().contains(QStringLiteral("step 20 of 20")));
    }

    void copyAppendsTheDownloads() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        model->session()->copy();
        // `--version` downloads nothing, so the copied text is exactly the console text.
        QCOMPARE(harness.platform.clipboardText, model->session()->output());
    }

    void manyCommandsLeaveNothingBehind() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // Warm up once so that lazily created Qt internals are not counted as a leak.
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        // Gives whatever the warm-up command still has to release some time to go before the
        // baseline is counted.
        QTest::qWait(100);
        const int descriptors = TestSupport::openDescriptorCount();
        const int threads = TestSupport::threadCount();
        // With 200 runs, even one descriptor or thread lost per command would stand far above the
        // baseline.
        for (int i = 0; i < 200; ++i) {
            int status = -1;
            QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}, &status));
            QCOMPARE(status, 0);
        }
        // Threads and descriptors may be released slightly after a command is reported as
        // complete, so both counts are polled for up to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::threadCount(), threads, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::openDescriptorCount(), descriptors, 5000);
        QVERIFY(TestSupport::childProcesses().isEmpty());
        QCOMPARE(harness.platform.activeActivities, 0);
    }
};

// A QCoreApplication without a GUI is enough here: the clipboard and the system activities are
// reached through the harness's platform object.
QTEST_GUILESS_MAIN(ModelPipelineTest)
#include "ModelPipelineTest.moc"
