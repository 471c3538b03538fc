#include "CatalogueState.h"
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <QSignalSpy>
#include <QTest>

// Foreground update checks, the definitions refresh and upgrades on the Homebrew stand-in.
class ModelUpdatesTest : public QObject {
    Q_OBJECT

private:
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents: "App:firefox" comes before "Formula:wget".
    static QStringList ids(const QList<PackageUpdate>& updates) {
        QStringList result;
        for (const PackageUpdate& update : updates)
            result.append(update.id());
        return result;
    }

    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QStringList& checkArguments() {
        static const QStringList arguments{QStringLiteral("outdated"), QStringLiteral("--json=v2")};
        return arguments;
    }

    // An id that is not listed gives a default-made record instead of an error, so callers have to
    // compare a field that tells the two apart.
    static PackageUpdate listed(const BrewModel& model, const QString& id) {
        for (const PackageUpdate& update : model.updates()->outdated()) {
            if (update.id() == id)
                return update;
        }
        return {};
    }

    // A ready model on a stand-in with the given installation whose check has succeeded.
    static std::unique_ptr<BrewModel>
    checkedModel(ModelHarness& harness, const QStringList& formulae, const QStringList& casks,
                 const QList<CatalogueState::AddedPackage>& added = {}) {
        // keepInstalled() returns a text that is empty on success. It runs before the model is
        // made, so the model's first check already sees this installation.
        if (!CatalogueState::keepInstalled(harness, formulae, casks, added).isEmpty())
            return nullptr;
        auto model = harness.makeReadyModel();
        if (!model)
            return nullptr;
        model->updates()->checkUpdates(false);
        // A null result stands for each failure here, because QVERIFY returns without a value and
        // so does not fit a function that returns one. Callers must test the pointer before using
        // it.
        if (!QTest::qWaitFor([&] { return !model->session()->busy(); }, 20000) ||
            !model->updates()->updatesLoaded() || model->updates()->updatesStale())
            return nullptr;
        return model;
    }

    // The usual installation: git is current while wget and firefox are outdated, so the check
    // lists two updates.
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
        // Nothing has been loaded yet, so this starts a check; the flag is already set when the
        // call returns.
        model->updates()->loadUpdatesIfNeeded();
        QVERIFY(model->updates()->checkingUpdates());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);

        QVERIFY(!model->updates()->checkingUpdates());
        QVERIFY(model->updates()->updatesLoaded());
        QVERIFY(!model->updates()->updatesStale());
        QCOMPARE(model->updates()->updatesError(), QString());
        QVERIFY(model->updates()->updatesChecked().isValid());
        // git is installed too but missing here: it is current until the definitions are
        // refreshed.
        QCOMPARE(ids(model->updates()->outdated()), QStringList({"App:firefox", "Formula:wget"}));
        QCOMPARE(model->updates()->updateCount(), 2);
        QVERIFY(
            model->session()->output().contains(QStringLiteral("] $ brew outdated --json=v2\n")));
        QVERIFY(model->session()->output().endsWith(
            QStringLiteral("\n2 available updates in current definitions.\n")));
        // The whole log is compared, so start-up itself must not have called brew either.
        QCOMPARE(harness.brewCalls(), QList<QStringList>{checkArguments()});
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());

        // Loaded once, the list is not checked again by showing the view.
        model->updates()->loadUpdatesIfNeeded();
        // A check would set busy() within the call, as the first load did, so looking at once is
        // enough.
        QVERIFY(!model->session()->busy());
    }

    void checkFindingNothing() {
        ModelHarness harness;
        // checkedModel() has already made sure that the list counts as loaded and not stale, so an
        // empty result is a valid answer and not a failure.
        auto model = checkedModel(harness, {QStringLiteral("git")}, {});
        QVERIFY(model);
        QVERIFY(model->updates()->outdated().isEmpty());
        QCOMPARE(model->updates()->updateCount(), 0);
        QVERIFY(model->session()->output().endsWith(
            QStringLiteral("\n0 available updates in current definitions.\n")));
    }

    void failedCheckKeepsThePreviousList_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("status");
        const QString unreadable =
            QStringLiteral("Could not read Homebrew update data. Retry the check.");
        // This row fails because of the stop, not because of a scenario.
        QTest::newRow("stopped") << QString() << true << "Update check cancelled."
                                 << "Cancelled";
        QTest::newRow("outdated fails")
            << "outdated-fails" << false << "Update check failed. See console and retry."
            << "Needs attention";
        // Output that cannot be read gets a status of its own, "Update data error", apart from the
        // "Needs attention" of a failed command.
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
        // Copies of the list and of the check time, taken before the failure, to show afterwards
        // that neither was touched.
        const QList<PackageUpdate> before = model->updates()->outdated();
        const QDateTime checked = model->updates()->updatesChecked();

        harness.setScenarios(*model, {scenario});
        model->updates()->checkUpdates(false);
        // No event loop runs between start and stop, so the check cannot have finished before it
        // is stopped.
        if (stop)
            model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);

        QVERIFY(!model->updates()->checkingUpdates());
        QCOMPARE(model->updates()->updatesError(), error);
        QCOMPARE(model->session()->status(), status);
        // A stop by the user is not a failure: failed() is true for the other rows only.
        QCOMPARE(model->session()->failed(), !stop);
        QVERIFY(model->updates()->updatesStale());
        // Loaded and stale hold together: there is a list to show, but it may be out of date.
        QVERIFY(model->updates()->updatesLoaded());
        QCOMPARE(model->updates()->outdated(), before);
        QCOMPARE(model->updates()->updateCount(), before.size());
        // The time stays that of the last check that succeeded, since the list shown dates from
        // it.
        QCOMPARE(model->updates()->updatesChecked(), checked);
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());

        // A stale list refuses upgrades until a check succeeds again.
        harness.setScenarios(*model, {});
        // The package is listed and the session is free, so staleness alone is what refuses this
        // upgrade.
        model->updates()->upgrade(QStringLiteral("Formula:wget"));
        model->updates()->upgradeAll();
        QVERIFY(!model->session()->busy());
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("upgrade")), 0);
        model->updates()->checkUpdates(false);
        // Starting a new check clears the old error at once, before its result is known.
        QCOMPARE(model->updates()->updatesError(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QVERIFY(!model->updates()->updatesStale());
        model->updates()->upgrade(QStringLiteral("Formula:wget"));
        QVERIFY(model->session()->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        // One call in total: the two requests refused earlier were dropped, not kept until the
        // list became fresh again.
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("upgrade")), 1);
    }

    void refreshDefinitionsThenChecks() {
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        model->updates()->refreshDefinitions();
        // The old list is stale from the moment the refresh starts, not only if it fails.
        QVERIFY(model->updates()->updatesStale());
        // Two commands run one after the other, so the wait asks for both conditions; either alone
        // could hold for a moment between them.
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy() && !model->updates()->checkingUpdates(),
                                 20000);

        QVERIFY(!model->updates()->updatesStale());
        // `brew update` brought a newer git.
        QCOMPARE(ids(model->updates()->outdated()),
                 QStringList({"App:firefox", "Formula:git", "Formula:wget"}));
        QCOMPARE(model->updates()->updateCount(), 3);
        const QList<QStringList> calls = harness.brewCalls();
        // The first entry is the check made by checkedModel(); after it come exactly the update
        // and the check it triggers, in that order.
        QCOMPARE(calls.mid(1), (QList<QStringList>{{QStringLiteral("update")}, checkArguments()}));
        // The check's output follows the update's in the same console.
        const QString output = model->session()->output();
        const qsizetype update = output.indexOf(QStringLiteral("] $ brew update\n"));
        const qsizetype check = output.indexOf(QStringLiteral("] $ brew outdated --json=v2\n"));
        QVERIFY(update >= 0);
        // Had the check cleared the console, the update's line would be gone and its index would
        // be -1.
        QVERIFY(check > update);
        QVERIFY(output.endsWith(QStringLiteral("\n3 available updates in current definitions.\n")));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void failedDefinitionsRefreshRunsNoCheck_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("stop");
        QTest::newRow("fails") << "exit-status" << false;
        // The slow scenario keeps the update running long enough for the stop to reach it.
        QTest::newRow("stopped") << "slow-output" << true;
    }
    void failedDefinitionsRefreshRunsNoCheck() {
        QFETCH(QString, scenario);
        QFETCH(bool, stop);
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        const QList<PackageUpdate> before = model->updates()->outdated();
        harness.setScenarios(*model, {scenario});
        model->updates()->refreshDefinitions();
        if (stop)
            model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // The wording is the same whether the refresh failed or was stopped, unlike a check, which
        // has a message of its own for a stop.
        QCOMPARE(model->updates()->updatesError(),
                 "Definitions were not refreshed. See console and retry.");
        QVERIFY(model->updates()->updatesStale());
        QCOMPARE(model->updates()->outdated(), before);
        // The one call is that of checkedModel(): without new definitions no second check is made.
        QCOMPARE(CatalogueState::callCount(harness, checkArguments()), 1);
    }

    void upgradeOnePackage_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("remaining");
        // The prefix of the id chooses the kind: "Formula:" leads to `--formula`, while "App:"
        // leads to `--cask` with `--force` added. The prefix itself is not passed to brew.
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
        // Attached after the first check, so the first signal counted is the one caused by the
        // upgrade.
        QSignalSpy updates(model->updates()->outdatedList(), &RecordListModel::contentChanged);
        model->updates()->upgrade(id);
        QVERIFY(model->session()->busy());
        // The row goes as soon as the upgrade succeeds, before the check that follows it.
        QTRY_VERIFY_WITH_TIMEOUT(updates.count() > 0, 30000);
        // Read as soon as the list reports a change. Of the two updates, the one not upgraded must
        // still be there.
        QCOMPARE(ids(model->updates()->outdated()), remaining);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy() && !model->updates()->checkingUpdates(),
                                 30000);

        QCOMPARE(harness.brewCalls().mid(1), (QList<QStringList>{arguments, checkArguments()}));
        QCOMPARE(ids(model->updates()->outdated()), remaining);
        QCOMPARE(model->updates()->updateCount(), 1);
        // The upgrade changed what is installed, so the inventory has to be loaded again; the
        // updates list has just been checked and is fresh.
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(!model->updates()->updatesStale());
        // With exactly one update the line uses the singular; the counts 0, 2 and 3 elsewhere use
        // the plural.
        QVERIFY(model->session()->output().endsWith(
            QStringLiteral("\n1 available update in current definitions.\n")));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void failedUpgradeMarksTheListStale() {
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        const QList<PackageUpdate> before = model->updates()->outdated();
        harness.setScenarios(*model, {QStringLiteral("exit-status")});
        model->updates()->upgrade(QStringLiteral("Formula:wget"));
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        QCOMPARE(model->session()->status(), QStringLiteral("Needs attention"));
        // The row stays, since only an upgrade that succeeds removes it.
        QCOMPARE(model->updates()->outdated(), before);
        // An upgrade that fails midway may still have changed something, so neither list can be
        // relied on afterwards.
        QVERIFY(model->updates()->updatesStale());
        QVERIFY(model->inventory()->inventoryStale());
        // The error text belongs to checks and refreshes; a failed upgrade shows in the session's
        // status instead.
        QCOMPARE(model->updates()->updatesError(), QString());
        // Only a successful upgrade is followed by a check, so the count stays at the one from
        // checkedModel().
        QCOMPARE(CatalogueState::callCount(harness, checkArguments()), 1);
    }

    void upgradeIgnoresWhatItMustNotTouch() {
        ModelHarness harness;
        // Besides the seed's three, one whose name would reach Homebrew as an option.
        const CatalogueState::AddedPackage unsafe{QStringLiteral("--force"), false,
                                                  QStringLiteral("x"), QStringLiteral("1.0"),
                                                  QStringLiteral("2.0")};
        auto model =
            checkedModel(harness, {"git", "wget", "someuser/tools/foo"}, {"firefox"}, {unsafe});
        QVERIFY(model);
        // wget, firefox, the pinned foo and the added package make four. Pinned packages count as
        // updates too, while the current git does not.
        QCOMPARE(model->updates()->updateCount(), 4);
        QVERIFY(listed(*model, QStringLiteral("Formula:someuser/tools/foo")).pinned);
        // Makes sure the odd name really is in the list; otherwise its refusal below could come
        // from being absent.
        QCOMPARE(listed(*model, QStringLiteral("Formula:--force")).name, unsafe.name);

        QSignalSpy busy(model->session(), &CommandSession::busyChanged);
        // Each call meets a different guard: pinned, not in the list, and a name that starts with
        // a hyphen, which brew would take for an option.
        model->updates()->upgrade(QStringLiteral("Formula:someuser/tools/foo"));
        model->updates()->upgrade(QStringLiteral("Formula:tree"));
        model->updates()->upgrade(QStringLiteral("Formula:--force"));
        // Without a single change of busy, no command was started, not even a short one.
        QCOMPARE(busy.count(), 0);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("upgrade")), 0);
        // Each refusal says why in the console.
        const QString console = model->session()->output();
        for (const char* line : {"Not upgraded: Formula:someuser/tools/foo is pinned.",
                                 "Not upgraded: Formula:tree is not in the outdated list.",
                                 "Not upgraded: Formula:--force is not a name Homebrew can be "
                                 "given safely."})
            QVERIFY2(console.contains(QLatin1String(line)), qPrintable(console));
    }

    void upgradeAllSkipsAListOfPinnedPackages() {
        ModelHarness harness;
        // The only installed package is pinned, so the list is not empty and yet there is nothing
        // to upgrade.
        auto model = checkedModel(harness, {QStringLiteral("someuser/tools/foo")}, {});
        QVERIFY(model);
        QCOMPARE(ids(model->updates()->outdated()), QStringList{"Formula:someuser/tools/foo"});
        QCOMPARE(model->updates()->pinnedCount(), 1);
        QVERIFY(!model->updates()->canUpgradeAll());
        // Called although canUpgradeAll() is false: the method has to refuse by itself and not
        // rely on a view disabling its button.
        model->updates()->upgradeAll();
        QVERIFY(!model->session()->busy());
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("upgrade")), 0);
    }

    void upgradeAllUpgradesEverything() {
        ModelHarness harness;
        // Of the three, git is current, wget can be upgraded and foo is pinned, so one upgradable
        // package is enough for canUpgradeAll().
        auto model = checkedModel(harness, {"git", "wget", "someuser/tools/foo"}, {});
        QVERIFY(model);
        QCOMPARE(model->updates()->pinnedCount(), 1);
        QVERIFY(model->updates()->canUpgradeAll());
        QVERIFY(model->session()->canRun());
        // Both spies are attached after the first check, so they see only what the upgrade causes.
        QSignalSpy canUpgradeAll(model->updates(), &Updates::canUpgradeAllChanged);
        QSignalSpy canRun(model->session(), &CommandSession::canRunChanged);
        model->updates()->upgradeAll();
        QVERIFY(model->session()->busy());
        // A running command takes both away, and says so.
        QVERIFY(!model->updates()->canUpgradeAll());
        // Exactly one notification for the change from true to false, sent before upgradeAll()
        // returns.
        QCOMPARE(canUpgradeAll.count(), 1);
        QVERIFY(!model->session()->canRun());
        QVERIFY(!canRun.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy() && !model->updates()->checkingUpdates(),
                                 30000);
        QVERIFY(model->session()->canRun());
        // Only the pinned package is left: nothing for Upgrade All, one pinned entry.
        QVERIFY(!model->updates()->canUpgradeAll());
        QCOMPARE(model->updates()->pinnedCount(), 1);
        // The command names no packages. Leaving out the pinned one is therefore up to brew, and
        // the check that follows still lists it.
        QCOMPARE(harness.brewCalls().mid(1),
                 (QList<QStringList>{{QStringLiteral("upgrade")}, checkArguments()}));
        // The pinned package stays outdated.
        QCOMPARE(ids(model->updates()->outdated()), QStringList{"Formula:someuser/tools/foo"});
        QVERIFY(!model->updates()->updatesStale());
        QVERIFY(model->inventory()->inventoryStale());
    }

    void failedUpgradeAllMarksTheListStale() {
        ModelHarness harness;
        auto model = checkedModel(harness);
        QVERIFY(model);
        // The slow scenario keeps the upgrade running until the stop, so it ends as cancelled and
        // not as succeeded.
        harness.setScenarios(*model, {QStringLiteral("slow-output")});
        model->updates()->upgradeAll();
        QVERIFY(model->session()->busy());
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->session()->status(), QStringLiteral("Cancelled"));
        // A stopped upgrade is treated like a failed one: both lists become stale and no check
        // follows.
        QVERIFY(model->updates()->updatesStale());
        QVERIFY(model->inventory()->inventoryStale());
        QCOMPARE(CatalogueState::callCount(harness, checkArguments()), 1);
    }

    void checkWhileACommandRunsChangesNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        // Any running command will do; this one only keeps the session occupied while the three
        // requests below are made.
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")});
        QSignalSpy checking(model->updates(), &Updates::checkingUpdatesChanged);
        QSignalSpy stale(model->updates(), &Updates::updatesStaleChanged);
        model->updates()->checkUpdates(false);
        model->updates()->refreshDefinitions();
        model->updates()->loadUpdatesIfNeeded();
        // Neither flag may change even for a moment: a request that is turned away must not mark
        // the list stale or show a check in progress.
        QCOMPARE(checking.count(), 0);
        QCOMPARE(stale.count(), 0);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // Counted after the session is free again, so a request held back to run later would have
        // a chance to show up here.
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("outdated")), 0);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("update")), 0);
    }
};

QTEST_GUILESS_MAIN(ModelUpdatesTest)
#include "ModelUpdatesTest.moc"
