#include "BrewModelProbe.h"
#include "ModelHarness.h"

#include <QSignalSpy>
#include <QTest>

// The maintenance tiles on the stand-in: the argument list each one runs, and the prompt and
// export actions.
class ModelMaintenanceTest : public QObject {
    Q_OBJECT

private:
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
        QTest::newRow("services") << "services" << QStringList{"services", "list"};
    }
    void runActionRunsItsArguments() {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        BrewModelProbe::append(*model, QStringLiteral("\rearlier output\n"));

        model->perform(action(command));
        QVERIFY(model->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 30000);
        QCOMPARE(harness.brewCalls(), QList<QStringList>{arguments});
        // The console was restarted with this command.
        QVERIFY(!model->output().contains(QStringLiteral("earlier output")));
        QVERIFY(model->output().startsWith(QLatin1Char('[')));
        QVERIFY(model->output().contains(QStringLiteral("$ brew ") + arguments.join(u' ') +
                                         QLatin1Char('\n')));
        QCOMPARE(model->status(), QStringLiteral("Succeeded"));
        QVERIFY(model->inventoryStale());
        QVERIFY(model->updatesStale());
    }

    void failedRunStillMarksListsStale() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("exit-status")});
        QVERIFY(model);
        model->perform(action(QStringLiteral("doctor")));
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 30000);
        QCOMPARE(model->exitCode(), std::optional<int>(3));
        QCOMPARE(model->status(), QStringLiteral("Needs attention"));
        QVERIFY(model->inventoryStale());
        QVERIFY(model->updatesStale());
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
        QSignalSpy focus(model.get(), &BrewModel::focusInputRequestChanged);
        model->setConsoleInput(QStringLiteral("half typed"));

        model->perform(action(command));
        QCOMPARE(model->consoleInput(), command + QLatin1Char(' '));
        QVERIFY(model->focusInputRequest());
        QCOMPARE(focus.count(), 1);
        QVERIFY(!model->busy());

        // The input field consumes the request; performing again replaces the text.
        model->setFocusInputRequest(false);
        model->perform(action(command));
        QCOMPARE(model->consoleInput(), command + QLatin1Char(' '));
        QVERIFY(model->focusInputRequest());
        QVERIFY(harness.brewCalls().isEmpty());
    }

    void promptActionEndsHistoryBrowsing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->setConsoleInput(QStringLiteral("zz"));
        model->runConsoleInput(); // asks for confirmation; only recorded
        model->cancelConsoleCommand();
        model->historyUp();
        QCOMPARE(model->historyIndex(), 0);
        model->perform(action(QStringLiteral("search")));
        QCOMPARE(model->historyIndex(), -1);
        model->historyDown();
        QCOMPARE(model->consoleInput(), QStringLiteral("search "));
    }

    // While a command runs, tiles do nothing: no second command, no change to the input.
    void actionsWhileBusyDoNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        model->perform(action(QStringLiteral("doctor")));
        QVERIFY(model->busy());
        model->setConsoleInput(QStringLiteral("typed"));

        model->perform(action(QStringLiteral("pin")));
        model->perform(action(QStringLiteral("leaves")));
        model->perform(action(QStringLiteral("bundle")));
        QCOMPARE(model->consoleInput(), QStringLiteral("typed"));
        QVERIFY(!model->focusInputRequest());
        QVERIFY(harness.platform.dialogRequests.isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(model->output().contains(QStringLiteral("Still working")), 20000);
        model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(harness.brewCalls(), (QList<QStringList>{QStringList{"doctor"}}));
    }

    void promptBeforeReadyDoesNothing() {
        ModelHarness harness;
        auto model = harness.makeModel(false);
        model->perform(action(QStringLiteral("search")));
        QCOMPARE(model->consoleInput(), QString());
        QVERIFY(!model->focusInputRequest());
    }

    void exportActionAsksForADestination() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        harness.platform.dialogAnswers = {std::nullopt};
        model->perform(action(QStringLiteral("bundle")));
        QCOMPARE(harness.platform.dialogRequests.size(), 1);
        QCOMPARE(harness.platform.dialogRequests.first().first(),
                 QStringLiteral("Export Brewfile"));
        QVERIFY(!model->busy());
    }

    // Only complete argument lists run: a bare `brew bundle` or `brew pin` is never started.
    void runIgnoresActionsOfOtherKinds() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->run(action(QStringLiteral("bundle")));
        model->run(action(QStringLiteral("pin")));
        QVERIFY(!model->busy());
        QVERIFY(harness.platform.dialogRequests.isEmpty());
        QVERIFY(harness.brewCalls().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ModelMaintenanceTest)
#include "ModelMaintenanceTest.moc"
