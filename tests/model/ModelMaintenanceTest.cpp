#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <QSignalSpy>
#include <QTest>

// The maintenance tiles on the stand-in: the argument list each one runs, and the prompt and
// export actions.
class ModelMaintenanceTest : public QObject {
    Q_OBJECT

private:
    // Looks the action up by its command word. QVERIFY expands to a return without a value, which
    // a function with a result cannot use, so an unknown word ends the whole test program through
    // qFatal instead.
    static BrewAction action(const QString& command) {
        const std::optional<BrewAction> found = BrewAction::find(command);
        if (!found)
            qFatal("no maintenance action %s", qPrintable(command));
        return *found;
    }

private Q_SLOTS:
    void runActionRunsItsArguments_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("update") << "update" << QStringList{"update"};
        QTest::newRow("outdated") << "outdated" << QStringList{"outdated"};
        QTest::newRow("upgrade") << "upgrade" << QStringList{"upgrade"};
        QTest::newRow("cleanup") << "cleanup" << QStringList{"cleanup"};
        QTest::newRow("autoremove") << "autoremove" << QStringList{"autoremove"};
        QTest::newRow("doctor") << "doctor" << QStringList{"doctor"};
        QTest::newRow("leaves") << "leaves" << QStringList{"leaves"};
        // The one row whose arguments differ from its command word: the tile runs `brew services
        // list`.
        QTest::newRow("services") << "services" << QStringList{"services", "list"};
    }
    void runActionRunsItsArguments() {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // Plants a line in the console, so that the check for a restarted console below has
        // something to find missing.
        ModelTestSeam::append(*model, QStringLiteral("\rearlier output\n"));

        model->tools()->perform(action(command));
        // Busy has to be true as soon as perform() returns. Otherwise the wait on the next line
        // could end at once, before the command had started.
        QVERIFY(model->session()->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        // The whole list is compared, so a second call, or one recorded while the model was being
        // set up, fails the test too.
        QCOMPARE(harness.brewCalls(), QList<QStringList>{arguments});
        // The console was restarted with this command.
        QVERIFY(!model->session()->output().contains(QStringLiteral("earlier output")));
        // The first character is the bracket of the header's time, so nothing, not even an empty
        // line, stands before the header.
        QVERIFY(model->session()->output().startsWith(QLatin1Char('[')));
        QVERIFY(model->session()->output().contains(QStringLiteral("$ brew ") +
                                                    arguments.join(u' ') + QLatin1Char('\n')));
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        // Both lists are expected to be stale after each row, including commands such as `leaves`
        // that only report.
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
    }

    // A command can change packages before it fails, so the lists go stale whatever the exit
    // status is; here it is 3.
    void failedRunStillMarksListsStale() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("exit-status")});
        QVERIFY(model);
        model->tools()->perform(action(QStringLiteral("doctor")));
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        QCOMPARE(exitStatus(*model), std::optional<int>(3));
        QCOMPARE(model->session()->status(), QStringLiteral("Needs attention"));
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
    }

    void promptActionFillsTheInput_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("search") << "search";
        QTest::newRow("info") << "info";
        QTest::newRow("pin") << "pin";
    }
    void promptActionFillsTheInput() {
        QFETCH(QString, command);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QSignalSpy focus(model->commandLine(), &CommandLine::focusInputRequestChanged);
        // Text already in the field must be replaced, not added to: for "search" the field ends as
        // "search ", with a trailing space so that a name can follow directly.
        model->commandLine()->setConsoleInput(QStringLiteral("half typed"));

        model->tools()->perform(action(command));
        QCOMPARE(model->commandLine()->consoleInput(), command + QLatin1Char(' '));
        QVERIFY(model->commandLine()->focusInputRequest());
        QCOMPARE(focus.count(), 1);
        QVERIFY(!model->session()->busy());

        // The input field consumes the request; performing again replaces the text.
        model->commandLine()->setFocusInputRequest(false);
        model->tools()->perform(action(command));
        QCOMPARE(model->commandLine()->consoleInput(), command + QLatin1Char(' '));
        QVERIFY(model->commandLine()->focusInputRequest());
        // Neither of the two calls to perform() may have started brew.
        QVERIFY(harness.brewCalls().isEmpty());
    }

    void promptActionEndsHistoryBrowsing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->commandLine()->setConsoleInput(QStringLiteral("zz"));
        model->commandLine()->runConsoleInput(); // asks for confirmation; only recorded
        model->commandLine()->cancelConsoleCommand();
        model->commandLine()->historyUp();
        // Index 0 is the entry just recorded, and -1 below means that the history is not being
        // browsed.
        QCOMPARE(model->commandLine()->historyIndex(), 0);
        model->tools()->perform(action(QStringLiteral("search")));
        QCOMPARE(model->commandLine()->historyIndex(), -1);
        // If browsing were still at index 0, this step would leave the history and could replace
        // the text that the action has just put in the field.
        model->commandLine()->historyDown();
        QCOMPARE(model->commandLine()->consoleInput(), QStringLiteral("search "));
    }

    // While a command runs, tiles do nothing: no second command, no change to the input.
    void actionsWhileBusyDoNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        model->tools()->perform(action(QStringLiteral("doctor")));
        QVERIFY(model->session()->busy());
        model->commandLine()->setConsoleInput(QStringLiteral("typed"));

        // One action of each kind: a prompt, a run and a dialog. The checks below match them:
        // unchanged input, no dialog, and `doctor` as the sole recorded call.
        model->tools()->perform(action(QStringLiteral("pin")));
        model->tools()->perform(action(QStringLiteral("leaves")));
        model->tools()->perform(action(QStringLiteral("bundle")));
        QCOMPARE(model->commandLine()->consoleInput(), QStringLiteral("typed"));
        QVERIFY(!model->commandLine()->focusInputRequest());
        QVERIFY(harness.platform.dialogRequests.isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(
            model->session()->output().contains(QStringLiteral("Still working")), 20000);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(harness.brewCalls(), (QList<QStringList>{QStringList{"doctor"}}));
    }

    void promptBeforeReadyDoesNothing() {
        ModelHarness harness;
        // makeModel() is used in place of makeReadyModel() because the action must arrive before
        // the model is ready.
        auto model = harness.makeModel(false);
        model->tools()->perform(action(QStringLiteral("search")));
        QCOMPARE(model->commandLine()->consoleInput(), QString());
        QVERIFY(!model->commandLine()->focusInputRequest());
    }

    void exportActionAsksForADestination() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // The empty answer stands for a dialog that the user dismisses: the request is still
        // recorded, but no command may follow.
        harness.platform.dialogAnswers = {std::nullopt};
        model->tools()->perform(action(QStringLiteral("bundle")));
        QCOMPARE(harness.platform.dialogRequests.size(), 1);
        QCOMPARE(harness.platform.dialogRequests.first().first(),
                 QStringLiteral("Export Brewfile"));
        QVERIFY(!model->session()->busy());
    }

    // Only complete argument lists run: a bare `brew bundle` or `brew pin` is never started.
    void runIgnoresActionsOfOtherKinds() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // run() is called directly, without perform() choosing the path by kind, so run() itself
        // has to turn these actions away.
        model->tools()->run(action(QStringLiteral("bundle")));
        model->tools()->run(action(QStringLiteral("pin")));
        QVERIFY(!model->session()->busy());
        QVERIFY(harness.platform.dialogRequests.isEmpty());
        QVERIFY(harness.brewCalls().isEmpty());
    }
};

// The guiless main creates a QCoreApplication, so these tests need no display. The moc include
// after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ModelMaintenanceTest)
#include "ModelMaintenanceTest.moc"
