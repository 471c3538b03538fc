#include "ModelHarness.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Start-up: the login-environment capture, finding Homebrew, and the guards around it.
class ModelStartupTest : public QObject {
    Q_OBJECT

private:
    // A login shell that ignores its arguments and runs `body`.
    QString shell(ModelHarness& harness, const QByteArray& body) {
        // The shebang line is added here, so `body` is plain sh text and has to bring its own
        // final newline.
        return TestSupport::writeExecutable(harness.root(), QStringLiteral("login-shell"),
                                            "#!/bin/sh\n" + body);
    }

private Q_SLOTS:
    // Whoever waits for Homebrew may start a command the moment it is found (the Installed tab
    // does): that command runs to its end with its own status and console.
    void commandStartedAsHomebrewIsFoundRunsToItsEnd() {
        ModelHarness harness;
        auto model = harness.makeModel(true);
        QVERIFY(model->session()->busy());
        QStringList statusesAtReady;
        // The handler runs inside the emission of readyChanged, so the command starts while the
        // start-up code is still on the call stack. With the model as context object, the
        // connection ends when the model does.
        connect(model->session(), &CommandSession::readyChanged, model.get(), [&] {
            // The signal tells of a change in either direction; only the change to ready may start
            // the refresh.
            if (!model->session()->ready())
                return;
            model->inventory()->refreshInstalled();
            // Only the number of entries is checked later: one entry means that ready turned true
            // exactly once.
            statusesAtReady.append(model->session()->status());
        });
        QTRY_VERIFY_WITH_TIMEOUT(model->inventory()->inventoryLoaded(), 20000);
        QCOMPARE(statusesAtReady.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // "Succeeded" rather than "Ready" shows that the remaining start-up steps did not
        // overwrite the status of the command started in between.
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        QVERIFY(model->session()->output().contains(
            QStringLiteral("$ brew info --json=v2 --installed\n")));
        QCOMPARE(harness.brewCalls(),
                 (QList<QStringList>{{QStringLiteral("info"), QStringLiteral("--json=v2"),
                                      QStringLiteral("--installed")}}));
    }

    void craftedEnvironmentIsParsed() {
        ModelHarness harness;
        // printf reads at most three octal digits, so `\0001ABC` is a NUL followed by `1ABC`. The
        // records are A=b=c, _X1=ok, 1ABC=bad, FOO-BAR=bad, noequals, an empty one, a MULTI with a
        // line break in its value, and TERM=dumb.
        harness.config.loginShell =
            shell(harness, "printf 'A=b=c\\000_X1=ok\\0001ABC=bad\\000FOO-BAR=bad\\000"
                           "noequals\\000\\000MULTI=line1\\nline2\\000TERM=dumb\\000'\n");
        auto model = harness.makeModel(true);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);

        const Environment& env = model->session()->environment();
        // The name ends at the first equals sign; later ones belong to the value.
        QCOMPARE(env.value(QStringLiteral("A")), QStringLiteral("b=c"));
        QCOMPARE(env.value(QStringLiteral("_X1")), QStringLiteral("ok"));
        // NUL ends a record, not a newline, so a value of several lines stays whole.
        QCOMPARE(env.value(QStringLiteral("MULTI")), QStringLiteral("line1\nline2"));
        // Records are dropped one by one: a name that starts with a digit, a name with a hyphen
        // and a record without an equals sign vanish, while the valid ones around them are kept.
        QVERIFY(!env.contains(QStringLiteral("1ABC")));
        QVERIFY(!env.contains(QStringLiteral("FOO-BAR")));
        QVERIFY(!env.contains(QStringLiteral("noequals")));
        // The forced variables win over what the shell printed.
        QCOMPARE(env.value(QStringLiteral("TERM")), QStringLiteral("xterm-256color"));
        // The script never printed this one, so it is set even without a value to replace. A
        // helper that only fails hands sudo no password.
        QCOMPARE(env.value(QStringLiteral("SUDO_ASKPASS")), QStringLiteral("/usr/bin/false"));
        // Variables the shell did not print keep the application's own values.
        QCOMPARE(env.value(QStringLiteral("FAKEBREW_STATE")), harness.stateDir());

        QVERIFY(model->session()->ready());
        QVERIFY(!model->session()->homebrewMissing());
        QCOMPARE(model->session()->status(), QStringLiteral("Ready"));
        QCOMPARE(model->session()->brewPath(), harness.config.layout.firstCandidate);
        // A capture that works leaves the console empty; only the fallback writes a line there.
        QCOMPARE(model->session()->output(), QString());
    }

    void failingShellFallsBackToOwnEnvironment() {
        ModelHarness harness;
        // The record is well formed, but the exit status of 3 makes the whole capture void, so A
        // must not show up below.
        harness.config.loginShell = shell(harness, "printf 'A=1\\000'; exit 3\n");
        auto model = harness.makeModel(true);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);
        QVERIFY(model->session()->ready());
        QVERIFY(!model->session()->environment().contains(QStringLiteral("A")));
        QCOMPARE(model->session()->output(),
                 QStringLiteral("Login environment unavailable; using standard Homebrew paths.\n"));
    }

    void missingShellFallsBack() {
        ModelHarness harness;
        harness.config.loginShell = harness.root() + QStringLiteral("/no-such-shell");
        auto model = harness.makeModel(true);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);
        QVERIFY(model->session()->ready());
        // Only the beginning is compared, which leaves room for further text after the sentence.
        QVERIFY(model->session()->output().startsWith(
            QStringLiteral("Login environment unavailable; using standard Homebrew paths.")));
    }

    void hangingShellIsStoppedByTheWatchdog() {
        ModelHarness harness;
        // With exec the sleep takes the place of the shell, so stopping that one process leaves no
        // orphaned sleep behind for the child check at the end.
        harness.config.loginShell = shell(harness, "exec sleep 60\n");
        // Started before the model, so the measured time covers the whole of the watchdog's wait.
        QElapsedTimer clock;
        clock.start();
        auto model = harness.makeModel(true);
        QVERIFY(model->session()->busy());
        QCOMPARE(model->session()->status(), QStringLiteral("Preparing environment…"));
        // The limit is far below the 60 seconds of the sleep, so a shell that ended by itself
        // cannot satisfy this wait.
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 15000);
        // The watchdog waits five seconds. The lower bound leaves half a second of slack for timer
        // inaccuracy, yet still fails if the capture was given up early.
        QVERIFY(clock.elapsed() >= 4500);
        QVERIFY(model->session()->ready());
        QCOMPARE(model->session()->status(), QStringLiteral("Ready"));
        QVERIFY(
            model->session()->output().startsWith(QStringLiteral("Login environment unavailable")));
        // Polled, because the stopped process may take a moment longer to disappear than busy()
        // takes to fall.
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::childProcesses().isEmpty(), 5000);
    }

    void missingBrewReportsAndHints() {
        ModelHarness harness;
        // Each place the search could look at is pointed away from a real installation: the
        // folders and the first candidate lie in the harness root, and the shell's PATH names a
        // folder that does not exist.
        harness.config.layout.preferredDirectories = {harness.root()};
        harness.config.layout.fallbackDirectories = {};
        harness.config.layout.firstCandidate = harness.root() + QStringLiteral("/brew");
        harness.config.loginShell = shell(harness, "printf 'PATH=/nonexistent\\000'\n");
        auto model = harness.makeModel(true);
        // Missing only once the search has ended.
        QVERIFY(model->session()->busy());
        // Not ready and missing are different states: while the search runs, neither ready() nor
        // homebrewMissing() holds.
        QVERIFY(!model->session()->homebrewMissing());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);
        QVERIFY(!model->session()->ready());
        QVERIFY(model->session()->homebrewMissing());
        QVERIFY(model->session()->brewPath().isEmpty());
        QCOMPARE(model->session()->status(), QStringLiteral("Homebrew not found"));
        QVERIFY(model->session()->output().endsWith(
            QStringLiteral("Install Homebrew from brew.sh, then choose Retry.\n")));
        // Retry searches again: not missing while it does.
        model->prepare();
        QVERIFY(model->session()->busy());
        QVERIFY(!model->session()->homebrewMissing());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);
        QVERIFY(model->session()->homebrewMissing());
        // Every command-starting operation stays inert.
        bool called = false;
        // The callback records whether an outcome was ever reported; without a brew to run,
        // neither a job nor a callback may come of this.
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")}, std::nullopt, false,
                               [&](int, bool) { called = true; });
        QVERIFY(!model->session()->busy());
        // Lets the event loop run, so that a callback queued for later would arrive before the
        // check that none did.
        QTest::qWait(200);
        QVERIFY(!called);
    }

    // A --brew that cannot be started ends the start-up as "not found", naming the path, instead
    // of reporting "Ready" and failing at the first command.
    void unusableBrewOverrideIsNotFound_data() {
        // The column says what lies at the override's path; the "missing" row creates nothing
        // there.
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("no execute bit") << "plain";
    }
    void unusableBrewOverrideIsNotFound() {
        QFETCH(QString, kind);
        ModelHarness harness;
        QString path = harness.root() + QStringLiteral("/my-brew");
        if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == u"plain") {
            // QFile creates files without the execute bit, which makes this a script that exists
            // but cannot be started.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
        }
        harness.config.brewOverride = path;
        auto model = harness.makeModel(true);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);
        QVERIFY(!model->session()->ready());
        // The search folders are left as the harness set them, and other tests find a brew there.
        // An empty path therefore shows that a bad override is not silently replaced by the brew
        // the search would find.
        QVERIFY(model->session()->brewPath().isEmpty());
        QCOMPARE(model->session()->status(), QStringLiteral("Homebrew not found"));
        QVERIFY(model->session()->output().contains(
            QStringLiteral("The brew given with --brew is not an executable file: ") + path +
            QLatin1Char('\n')));
        QVERIFY(model->session()->output().endsWith(
            QStringLiteral("Install Homebrew from brew.sh, then choose Retry.\n")));
    }

    void usableBrewOverrideIsUsed() {
        ModelHarness harness;
        // The script does nothing and prints nothing, so being ready rests on the file being
        // executable, not on an answer from it.
        const QString path =
            TestSupport::writeExecutable(harness.root(), QStringLiteral("my-brew"), "#!/bin/sh\n");
        harness.config.brewOverride = path;
        auto model = harness.makeModel(true);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);
        QVERIFY(model->session()->ready());
        QCOMPARE(model->session()->brewPath(), path);
    }

    // Stop during the start-up ends the capture; the resolution that follows ends the stop. The
    // search for Homebrew is no command: its stop shows on the status line alone.
    void stopDuringStartupEndsStopping() {
        ModelHarness harness;
        harness.config.loginShell = shell(harness, "exec sleep 60\n");
        auto model = harness.makeModel(true);
        QVERIFY(model->session()->busy());
        model->session()->stop();
        // The status changes within the call to stop(), before the event loop has run again.
        QCOMPARE(model->session()->status(), QStringLiteral("Stopping…"));
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);
        // The capture is not a job, so stopping it leaves none behind.
        QCOMPARE(currentJob(*model), nullptr);
        QVERIFY(model->session()->ready());
        // The stop ends the capture but not the start-up: Homebrew is still looked up and the
        // status ends as "Ready", not "Cancelled".
        QCOMPARE(model->session()->status(), QStringLiteral("Ready"));
    }

    // Every runner (the start-up capture and the silent background check included) comes from
    // the configured factory.
    void runnerFactoryMakesTheRunners() {
        ModelHarness harness;
        // Declared before the model and so destroyed after it; the factory holds a reference to
        // this counter.
        int made = 0;
        harness.config.runnerFactory = [&made] {
            ++made;
            return std::make_unique<CommandRunner>();
        };
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // The first runner served the start-up capture.
        QCOMPARE(made, 1);
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        QCOMPARE(made, 2);
        QVERIFY(model->session()->output().contains(QStringLiteral("Homebrew ")));
        model->updates()->backgroundCheckUpdates();
        // Checked without waiting: the background check asks for its runner within the call.
        QCOMPARE(made, 3);
        QTRY_COMPARE_WITH_TIMEOUT(model->updates()->updateCount(), 3, 20000);
    }

    void prepareTwiceStartsOneResolution() {
        ModelHarness harness;
        const QString counter = harness.root() + QStringLiteral("/runs");
        // Each run appends one line to the counter file. The short sleep keeps the first
        // resolution open, and `env -0` prints the environment in the NUL-terminated form the
        // capture expects.
        harness.config.loginShell =
            shell(harness, "echo run >> '" + counter.toLocal8Bit() + "'; sleep 0.3; env -0\n");
        auto model = harness.makeModel(false);
        QVERIFY(!model->session()->busy());
        // The status already reads this way before prepare() is called, so busy() is what tells a
        // waiting model from a working one.
        QCOMPARE(model->session()->status(), QStringLiteral("Preparing environment…"));
        model->prepare();
        model->prepare();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);
        QFile runs(counter);
        QVERIFY(runs.open(QIODevice::ReadOnly));
        // One line means one run: the second prepare() neither started a shell beside the first
        // nor queued another.
        QCOMPARE(runs.readAll(), QByteArray("run\n"));
    }

    void olderWatchdogDoesNotStopANewerResolution() {
        ModelHarness harness;
        auto model = harness.makeModel(true);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 10000);
        QVERIFY(model->session()->ready());

        // The first resolution's watchdog fires five seconds after it started, while this
        // slower retry is still running; it must leave the retry alone.
        QTest::qWait(1500);
        // The retry starts at least 1.5 s after the first start-up and takes 4 s, so it is still
        // running when the old watchdog is due at 5 s. Its own watchdog is due at 6.5 s or later,
        // a second after the shell should be done.
        ModelTestSeam::setLoginShell(*model, shell(harness, "sleep 4; printf 'SECOND=yes\\000'\n"));
        model->prepare();
        QVERIFY(model->session()->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 15000);
        // SECOND can only come from the retry's shell, so its presence proves that this capture
        // ran to its end and was used.
        QCOMPARE(model->session()->environment().value(QStringLiteral("SECOND")),
                 QStringLiteral("yes"));
        QVERIFY(
            !model->session()->output().contains(QStringLiteral("Login environment unavailable")));
    }

    void lazyLoadsAreGuarded() {
        ModelHarness harness;
        // Start-up has not begun, so no Homebrew is known and both lazy loads must return without
        // starting a command.
        auto model = harness.makeModel(false);
        QSignalSpy busy(model->session(), &CommandSession::busyChanged);
        model->inventory()->loadInstalledIfNeeded();
        model->updates()->loadUpdatesIfNeeded();
        // Counting signals also catches a command that started and ended again, which a look at
        // busy() would miss.
        QCOMPARE(busy.count(), 0);
    }

    void appearanceIsRemembered() {
        QStandardPaths::setTestModeEnabled(true);
        // QSettings outlives the process, so a value left by an aborted run would otherwise hide
        // the default checked below.
        QSettings().remove(QStringLiteral("appearance"));
        ModelHarness harness;
        auto first = harness.makeModel(false);
        QCOMPARE(first->appearance(), QStringLiteral("System"));
        QSignalSpy changed(first.get(), &BrewModel::appearanceChanged);
        first->setAppearance(QStringLiteral("Dark"));
        QCOMPARE(changed.count(), 1);
        // The first model still exists, so the value must have been stored when it was set, not
        // when the model is destroyed.
        auto second = harness.makeModel(false);
        QCOMPARE(second->appearance(), QStringLiteral("Dark"));
        QSettings().remove(QStringLiteral("appearance"));
    }

    // Views re-render on a notification, so one comes only with a new value: a second Stop
    // while the first is under way sets the same status again.
    void onlyAChangeNotifies() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(startCommandThatRunsUntilStopped(*model));
        QCOMPARE(model->session()->status(), QStringLiteral("Running"));
        // Attached once the command is running, so only the changes made by the stops are counted.
        QSignalSpy status(model->session(), &CommandSession::statusChanged);
        model->session()->stop();
        QCOMPARE(status.count(), 1);
        model->session()->stop();
        QCOMPARE(status.count(), 1);
        QCOMPARE(model->session()->status(), QStringLiteral("Stopping…"));
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->session()->status(), QStringLiteral("Cancelled"));
    }
};

// Creates a QCoreApplication, whose event loop the waits above need, without requiring a display.
QTEST_GUILESS_MAIN(ModelStartupTest)
#include "ModelStartupTest.moc"
