#include "ModelHarness.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QDir>
#include <QTest>

// Many commands through the real model on the stand-in, of every sort the pipeline handles:
// pipe and terminal mode, stops, failures, password requests answered and cancelled, and
// background checks beside a foreground command. Afterwards the process holds exactly the
// descriptors, threads, child processes and temporary files it held before: nothing leaks per
// command.
//
// The model is driven only through its public operations and a few properties (busy, output,
// awaitingPassword, consoleInput, consoleCommandCandidate), so that the test outlives changes
// of the model's surface.
class ModelSoakTest : public QObject {
    Q_OBJECT

    static constexpr int commandCount = 500;
    static constexpr const char* password = "soak-secret";

    // What the process holds; equal before and after the soak.
    struct Holdings {
        int descriptors = 0;
        int threads = 0;
        qsizetype children = 0;
        qsizetype temporaryFiles = 0;

        bool operator==(const Holdings&) const = default;
        QByteArray text() const {
            return QStringLiteral("%1 descriptors, %2 threads, %3 children, %4 temporary files")
                .arg(descriptors)
                .arg(threads)
                .arg(children)
                .arg(temporaryFiles)
                .toUtf8();
        }
    };

    static Holdings holdings(const ModelHarness& harness) {
        return {
            TestSupport::openDescriptorCount(), TestSupport::threadCount(),
            TestSupport::childProcesses().size(),
            TestSupport::filesWithPrefix(harness.tempDir(), QStringLiteral("Cellarix-")).size()};
    }

    static bool waitUntilIdle(const BrewModel& model) {
        return QTest::qWaitFor([&] { return !model.session()->busy(); }, 30000);
    }

    // Types a command into the console and runs it, confirming it when the model asks to.
    static void type(BrewModel& model, const QString& command) {
        model.commandLine()->setConsoleInput(command);
        model.commandLine()->runConsoleInput();
        if (!model.commandLine()->consoleCommandCandidate().isEmpty())
            model.commandLine()->confirmConsoleCommand();
    }

    // One command of the mix; `round` picks which and how it ends. False when the model did not
    // take it up or did not come back to idle.
    static bool runOne(ModelHarness& harness, BrewModel& model, int round) {
        harness.setScenarios(model, {});
        switch (round % 10) {
        case 0: // pipe mode: JSON into a temporary file
            model.inventory()->refreshInstalled();
            break;
        case 1: // terminal mode
            type(model, QStringLiteral("info jq"));
            break;
        case 2: // a background check, then a foreground command that stops it
            model.updates()->backgroundCheckUpdates();
            type(model, QStringLiteral("list --versions"));
            break;
        case 3: // a failure of Homebrew's own
            type(model, QStringLiteral("info no-such-formula-anywhere"));
            break;
        case 4: // a failure with the command's own status
            harness.setScenarios(model, {QStringLiteral("exit-status")});
            type(model, QStringLiteral("config"));
            break;
        case 5: // stopped at once
        case 6: // stopped while it prints
            harness.setScenarios(model, {QStringLiteral("slow-output")});
            type(model, QStringLiteral("doctor"));
            if (!model.session()->busy())
                return false;
            if (round % 10 == 6 &&
                !QTest::qWaitFor(
                    [&] { return model.session()->output().contains(u"Still working"); }, 20000))
                return false;
            model.session()->stop();
            break;
        case 7: // a password request: right, wrong or cancelled in turn
            harness.setScenarios(model, {QStringLiteral("sudo")});
            type(model, QStringLiteral("reinstall --cask firefox"));
            if (!model.session()->busy() ||
                !QTest::qWaitFor([&] { return awaitingPassword(model); }, 20000))
                return false;
            switch ((round / 10) % 3) {
            case 0:
                currentJob(model)->submitPassword(QString::fromLatin1(password));
                break;
            case 1:
                currentJob(model)->submitPassword(QStringLiteral("wrong"));
                break;
            default:
                currentJob(model)->cancelPassword();
                break;
            }
            break;
        case 8: // search: `brew search`, then the details of its results
            model.search()->searchPackages(QStringLiteral("git"));
            break;
        default: // a background check, then a pipe-mode command that stops it
            model.updates()->backgroundCheckUpdates();
            model.inventory()->refreshInstalled();
            break;
        }
        return waitUntilIdle(model);
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void commandsLeaveNothingBehind() {
        ModelHarness harness;
        QVERIFY(harness.isValid());
        // sudo itself never asks root for a password; a stand-in asks the askpass helper the way
        // `sudo -A` does and accepts only the right answer.
        const QString bin = harness.root() + QStringLiteral("/bin");
        QVERIFY(QDir().mkpath(bin));
        TestSupport::writeExecutable(
            bin, QStringLiteral("sudo"),
            QByteArray("#!/bin/sh\n"
                       "answer=$(\"$SUDO_ASKPASS\" \"[sudo] password for soak: \") || exit 1\n"
                       "[ \"$answer\" = \"") +
                password + "\" ] || { echo 'Sorry, try again.' >&2; exit 1; }\n");

        auto model = harness.makeReadyModel();
        QVERIFY(model);
        ModelTestSeam::setVariable(
            *model, QStringLiteral("PATH"),
            bin + QLatin1Char(':') + model->session()->environment().value(QStringLiteral("PATH")));

        // One round of every sort first, so that what Qt creates once on first use (its
        // process-watching thread, the timers' structures) is part of the baseline.
        for (int round = 0; round < 10; ++round)
            QVERIFY2(runOne(harness, *model, round), qPrintable(QString::number(round)));
        // The warm-up's last round leaves a background check finishing beside the foreground
        // command: the baseline is taken once it has let go of its child, file and runner (its
        // detached worker thread gets a moment to exit).
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !ModelTestSeam::backgroundCheckRunning(*model) &&
                       TestSupport::childProcesses().isEmpty() &&
                       holdings(harness).temporaryFiles == 0;
            },
            30000));
        const int threadsAtRest = holdings(harness).threads;
        (void)QTest::qWaitFor([&] { return holdings(harness).threads < threadsAtRest; }, 1000);
        const Holdings before = holdings(harness);
        const qsizetype callsBefore = harness.brewCalls().size();

        for (int round = 0; round < commandCount; ++round)
            QVERIFY2(runOne(harness, *model, round), qPrintable(QString::number(round)));

        // Every command of the mix reached the stand-in; searches and background checks add
        // calls of their own.
        QVERIFY(harness.brewCalls().size() - callsBefore >= commandCount);
        // A background check may still be finishing; its runner is the last to let go.
        const bool settled = QTest::qWaitFor([&] { return holdings(harness) == before; }, 30000);
        const Holdings after = holdings(harness);
        QVERIFY2(settled && after == before, after.text() + " instead of " + before.text());
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }
};

QTEST_GUILESS_MAIN(ModelSoakTest)
#include "ModelSoakTest.moc"
