#include "CatalogueState.h"
#include "ModelHarness.h"
#include "app/CellarixApp.h"

#include <QTest>

// The tray menu's Upgrade All: Homebrew found, no command running, a loaded list with at least
// one entry not pinned. Unlike the Updates view's button it also takes a stale list (from a
// background check), which it confirms with a check before upgrading.
class UpgradeAllRuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheButtonsRule_data() {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QList<bool>>("pinned");
        QTest::addColumn<bool>("enabled");
        const QList<bool> mixed{true, false};
        QTest::newRow("fresh list") << true << false << true << false << mixed << true;
        QTest::newRow("Homebrew not found") << false << false << true << false << mixed << false;
        QTest::newRow("command running") << true << true << true << false << mixed << false;
        QTest::newRow("nothing loaded") << true << false << false << false << mixed << false;
        QTest::newRow("stale list, confirmed first")
            << true << false << true << true << mixed << true;
        QTest::newRow("stale list, every entry pinned")
            << true << false << true << true << QList<bool>{true} << false;
        QTest::newRow("every entry pinned")
            << true << false << true << false << QList<bool>{true, true} << false;
        QTest::newRow("empty list") << true << false << true << false << QList<bool>{} << false;
    }
    void followsTheButtonsRule() {
        QFETCH(bool, ready);
        QFETCH(bool, busy);
        QFETCH(bool, loaded);
        QFETCH(bool, stale);
        QFETCH(QList<bool>, pinned);
        QFETCH(bool, enabled);
        ModelHarness harness;
        harness.config.firstBackgroundCheckDelay = std::chrono::hours(1);
        // Homebrew can go missing.
        QVERIFY(harness.useRemovableBrew());
        QList<CatalogueState::AddedPackage> outdated;
        for (const bool isPinned : pinned)
            outdated.append({QStringLiteral("pkg%1").arg(outdated.size()), false,
                             QStringLiteral("A package"), QStringLiteral("1.0"),
                             QStringLiteral("2.0"), isPinned});
        QCOMPARE(CatalogueState::keepInstalled(harness, {}, {}, outdated), QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        if (loaded) {
            QVERIFY(checkForUpdates(*model));
            QCOMPARE(model->updates()->outdated().size(), pinned.size());
        }
        if (stale) {
            // A check that fails keeps the list it had and marks it stale.
            harness.setScenarios(*model, {QStringLiteral("outdated-fails")});
            model->updates()->checkUpdates(false);
            QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
            harness.setScenarios(*model, {});
            QVERIFY(model->updates()->updatesStale());
        }
        // Homebrew gone, and Retry looks for it again.
        if (!ready)
            QVERIFY(harness.loseHomebrew(*model));
        // A command really running; it starts only while Homebrew is usable.
        if (busy)
            QVERIFY(startCommandThatRunsUntilStopped(*model));
        QCOMPARE(model->session()->ready(), ready);
        QCOMPARE(model->updates()->updatesLoaded(), loaded);
        QCOMPARE(model->updates()->updatesStale(), stale);
        QCOMPARE(CellarixApp::canUpgradeAll(*model), enabled);
        if (busy)
            QVERIFY(stopAndWaitForIdle(*model));
    }
};

QTEST_GUILESS_MAIN(UpgradeAllRuleTest)
#include "UpgradeAllRuleTest.moc"
