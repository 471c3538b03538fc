#include "BrewModelProbe.h"
#include "CatalogueState.h"
#include "ModelHarness.h"

#include <QSignalSpy>
#include <QTest>

// Foreground update checks, the definitions refresh and upgrades on the Homebrew stand-in.
class ModelUpdatesTest : public QObject {
    Q_OBJECT

private:
    static QStringList ids(const QList<PackageUpdate>& updates) {
        QStringList result;
        for (const PackageUpdate& update : updates)
            result.append(update.id());
        return result;
    }

    static const QStringList& checkArguments() {
        static const QStringList arguments{QStringLiteral("outdated"), QStringLiteral("--json=v2")};
        return arguments;
    }

    static PackageUpdate listed(const BrewModel& model, const QString& id) {
        for (const PackageUpdate& update : model.updates()) {
            if (update.id() == id)
                return update;
        }
        return {};
    }

    // A ready model on a stand-in with the given installation whose check has succeeded.
    static std::unique_ptr<BrewModel>
    checkedModel(ModelHarness& harness, const QStringList& formulae, const QStringList& casks) {
        if (!CatalogueState::keepInstalled(harness, formulae, casks).isEmpty())
            return nullptr;
        auto model = harness.makeReadyModel();
        if (!model)
            return nullptr;
        model->checkUpdates(false);
        if (!QTest::qWaitFor([&] { return !model->busy(); }, 20000) || !model->updatesLoaded() ||
            model->updatesStale())
            return nullptr;
        return model;
    }

    static std::unique_ptr<BrewModel> checkedModel(ModelHarness& harness) {
        return checkedModel(harness, {QStringLiteral("git"), QStringLiteral("wget")},
                            {QStringLiteral("firefox")});
    }

private Q_SLOTS:
    void checkListsTheOutdatedPackages() {
        ModelHarness harness;
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {"firefox"}), QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->loadUpdatesIfNeeded();
        QVERIFY(model->checkingUpdates());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);

        QVERIFY(!model->checkingUpdates());
        QVERIFY(model->updatesLoaded());
        QVERIFY(!model->updatesStale());
        QCOMPARE(model->updatesError(), std::nullopt);
        QVERIFY(model->updatesChecked().isValid());
        QCOMPARE(ids(model->updates()), QStringList({"App:firefox", "Formula:wget"}));
        QCOMPARE(model->updateCount(), 2);
        QVERIFY(model->output().contains(QStringLiteral("] $ brew outdated --json=v2\n")));
        QVERIFY(model->output().endsWith(
            QStringLiteral("\n2 available updates in current definitions.\n")));
        QCOMPARE(harness.brewCalls(), QList<QStringList>{checkArguments()});
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());

        // Loaded once, the list is not checked again by showing the view.
        model->loadUpdatesIfNeeded();
        QVERIFY(!model->busy());
    }

    void checkFindingNothing() {
        ModelHarness harness;
        auto model = checkedModel(harness, {QStringLiteral("git")}, {});
        QVERIFY(model);
        QVERIFY(model->updates().isEmpty());
        QCOMPARE(model->updateCount(), 0);
        QVERIFY(model->output().endsWith(
            QStringLiteral("\n0 available updates in current definitions.\n")));
    }

    void failedCheckKeepsThePreviousList_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("status");
        const QString unreadable =
            QStringLiteral("Could not read Homebrew update data. Retry the check.");
        QTest::newRow("stopped") << QString() << true << "Update check cancelled."
                                 << "Cancelled";
        QTest::newRow("outdated fails")
            << "outdated-fails" << false << "Update check failed. See console and retry."
            << "Needs attention";
        QTest::newRow("garbage JSON")
            << "json-garbage" << false << unreadable << "Update data error";
        QTest::newRow("truncated JSON")
            << "json-truncated" << false << unreadable << "Update data error";
    }
    void failedCheckKeepsThePreviousList() {
        QFETCH(QString, scenario);
        QFETCH(bool, stop);
        QFETCH(QString, error);
        QFETCH(QString, status);
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        const QList<PackageUpdate> before = model->updates();
        const QDateTime checked = model->updatesChecked();

        harness.setScenarios(*model, {scenario});
        model->checkUpdates(false);
        if (stop)
            model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);

        QVERIFY(!model->checkingUpdates());
        QCOMPARE(model->updatesError(), std::optional<QString>(error));
        QCOMPARE(model->status(), status);
        QCOMPARE(model->failed(), !stop);
        QVERIFY(model->updatesStale());
        QVERIFY(model->updatesLoaded());
        QCOMPARE(model->updates(), before);
        QCOMPARE(model->updateCount(), before.size());
        QCOMPARE(model->updatesChecked(), checked);
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());

        // A stale list refuses upgrades until a check succeeds again.
        harness.setScenarios(*model, {});
        model->upgrade(listed(*model, QStringLiteral("Formula:wget")));
        model->upgradeAll();
        QVERIFY(!model->busy());
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("upgrade")), 0);
        model->checkUpdates(false);
        QCOMPARE(model->updatesError(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QVERIFY(!model->updatesStale());
        model->upgrade(listed(*model, QStringLiteral("Formula:wget")));
        QVERIFY(model->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 30000);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("upgrade")), 1);
    }

    void refreshDefinitionsThenChecks() {
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        model->refreshDefinitions();
        QVERIFY(model->updatesStale());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy() && !model->checkingUpdates(), 20000);

        QVERIFY(!model->updatesStale());
        // `brew update` brought a newer git.
        QCOMPARE(ids(model->updates()),
                 QStringList({"App:firefox", "Formula:git", "Formula:wget"}));
        QCOMPARE(model->updateCount(), 3);
        const QList<QStringList> calls = harness.brewCalls();
        QCOMPARE(calls.mid(1), (QList<QStringList>{{QStringLiteral("update")}, checkArguments()}));
        // The check's output follows the update's in the same console.
        const QString output = model->output();
        const qsizetype update = output.indexOf(QStringLiteral("] $ brew update\n"));
        const qsizetype check = output.indexOf(QStringLiteral("] $ brew outdated --json=v2\n"));
        QVERIFY(update >= 0);
        QVERIFY(check > update);
        QVERIFY(output.endsWith(QStringLiteral("\n3 available updates in current definitions.\n")));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void failedDefinitionsRefreshRunsNoCheck_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("stop");
        QTest::newRow("fails") << "exit-status" << false;
        QTest::newRow("stopped") << "slow-output" << true;
    }
    void failedDefinitionsRefreshRunsNoCheck() {
        QFETCH(QString, scenario);
        QFETCH(bool, stop);
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        const QList<PackageUpdate> before = model->updates();
        harness.setScenarios(*model, {scenario});
        model->refreshDefinitions();
        if (stop)
            model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(model->updatesError(),
                 std::optional<QString>("Definitions were not refreshed. See console and retry."));
        QVERIFY(model->updatesStale());
        QCOMPARE(model->updates(), before);
        QCOMPARE(CatalogueState::callCount(harness, checkArguments()), 1);
    }

    void upgradeOnePackage_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("formula") << "Formula:wget" << QStringList{"upgrade", "--formula", "wget"}
                                 << QStringList{"App:firefox"};
        QTest::newRow("cask forced")
            << "App:firefox" << QStringList{"upgrade", "--cask", "--force", "firefox"}
            << QStringList{"Formula:wget"};
    }
    void upgradeOnePackage() {
        QFETCH(QString, id);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, remaining);
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        QSignalSpy updates(model.get(), &BrewModel::updatesChanged);
        model->upgrade(listed(*model, id));
        QVERIFY(model->busy());
        // The row goes as soon as the upgrade succeeds, before the check that follows it.
        QTRY_VERIFY_WITH_TIMEOUT(updates.count() > 0, 30000);
        QCOMPARE(ids(model->updates()), remaining);
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy() && !model->checkingUpdates(), 30000);

        QCOMPARE(harness.brewCalls().mid(1), (QList<QStringList>{arguments, checkArguments()}));
        QCOMPARE(ids(model->updates()), remaining);
        QCOMPARE(model->updateCount(), 1);
        QVERIFY(model->inventoryStale());
        QVERIFY(!model->updatesStale());
        QVERIFY(model->output().endsWith(
            QStringLiteral("\n1 available updates in current definitions.\n")));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void failedUpgradeMarksTheListStale() {
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        const QList<PackageUpdate> before = model->updates();
        harness.setScenarios(*model, {QStringLiteral("exit-status")});
        model->upgrade(listed(*model, QStringLiteral("Formula:wget")));
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 30000);
        QCOMPARE(model->status(), QStringLiteral("Needs attention"));
        QCOMPARE(model->updates(), before);
        QVERIFY(model->updatesStale());
        QVERIFY(model->inventoryStale());
        QCOMPARE(model->updatesError(), std::nullopt);
        QCOMPARE(CatalogueState::callCount(harness, checkArguments()), 1);
    }

    void upgradeIgnoresWhatItMustNotTouch() {
        ModelHarness harness;
        auto model = checkedModel(harness, {"git", "wget", "someuser/tools/foo"}, {"firefox"});
        QVERIFY(model);
        QCOMPARE(model->updateCount(), 3);
        const PackageUpdate pinned = listed(*model, QStringLiteral("Formula:someuser/tools/foo"));
        QVERIFY(pinned.pinned);
        PackageUpdate unlisted = listed(*model, QStringLiteral("Formula:wget"));
        unlisted.name = QStringLiteral("git");
        PackageUpdate unsafe = listed(*model, QStringLiteral("Formula:wget"));
        unsafe.name = QStringLiteral("--force");
        QList<PackageUpdate> withUnsafe = model->updates();
        withUnsafe.append(unsafe);
        model->setUpdates(withUnsafe);

        QSignalSpy busy(model.get(), &BrewModel::busyChanged);
        model->upgrade(pinned);
        model->upgrade(unlisted);
        model->upgrade(unsafe);
        QCOMPARE(busy.count(), 0);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("upgrade")), 0);
    }

    void upgradeAllSkipsAListOfPinnedPackages() {
        ModelHarness harness;
        auto model = checkedModel(harness, {QStringLiteral("someuser/tools/foo")}, {});
        QVERIFY(model);
        QCOMPARE(ids(model->updates()), QStringList{"Formula:someuser/tools/foo"});
        model->upgradeAll();
        QVERIFY(!model->busy());
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("upgrade")), 0);
    }

    void upgradeAllUpgradesEverything() {
        ModelHarness harness;
        auto model = checkedModel(harness, {"git", "wget", "someuser/tools/foo"}, {});
        QVERIFY(model);
        model->upgradeAll();
        QVERIFY(model->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy() && !model->checkingUpdates(), 30000);
        QCOMPARE(harness.brewCalls().mid(1),
                 (QList<QStringList>{{QStringLiteral("upgrade")}, checkArguments()}));
        // The pinned package stays outdated.
        QCOMPARE(ids(model->updates()), QStringList{"Formula:someuser/tools/foo"});
        QVERIFY(!model->updatesStale());
        QVERIFY(model->inventoryStale());
    }

    void failedUpgradeAllMarksTheListStale() {
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        harness.setScenarios(*model, {QStringLiteral("slow-output")});
        model->upgradeAll();
        QVERIFY(model->busy());
        model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(model->status(), QStringLiteral("Cancelled"));
        QVERIFY(model->updatesStale());
        QVERIFY(model->inventoryStale());
        QCOMPARE(CatalogueState::callCount(harness, checkArguments()), 1);
    }

    void checkWhileACommandRunsChangesNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        BrewModelProbe::execute(*model, {QStringLiteral("doctor")});
        QSignalSpy checking(model.get(), &BrewModel::checkingUpdatesChanged);
        QSignalSpy stale(model.get(), &BrewModel::updatesStaleChanged);
        model->checkUpdates(false);
        model->refreshDefinitions();
        model->loadUpdatesIfNeeded();
        QCOMPARE(checking.count(), 0);
        QCOMPARE(stale.count(), 0);
        model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("outdated")), 0);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("update")), 0);
    }
};

QTEST_GUILESS_MAIN(ModelUpdatesTest)
#include "ModelUpdatesTest.moc"
