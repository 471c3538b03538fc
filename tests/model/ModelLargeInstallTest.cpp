#include "CatalogueState.h"
#include "ModelHarness.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// The real model on the stand-in's large installation (5,000 installed packages, 300 outdated,
// 20 of those pinned): the documents are parsed off the GUI thread while the command still
// counts as running, the lists take them whole, and a refresh in which one package changed
// changes one row of the list and of its filter, with no reset.
class ModelLargeInstallTest : public QObject {
    Q_OBJECT

    // Generating and printing 17 MB of JSON takes the stand-in seconds; more on a loaded machine
    // or under a sanitizer.
    static constexpr int commandTimeout = 240000;

    struct RowSignals {
        explicit RowSignals(QAbstractItemModel* model)
            : dataChanged(model, &QAbstractItemModel::dataChanged),
              inserted(model, &QAbstractItemModel::rowsInserted),
              removed(model, &QAbstractItemModel::rowsRemoved),
              moved(model, &QAbstractItemModel::rowsMoved),
              layoutChanged(model, &QAbstractItemModel::layoutChanged),
              reset(model, &QAbstractItemModel::modelReset) {}
        QSignalSpy dataChanged, inserted, removed, moved, layoutChanged, reset;
    };

private Q_SLOTS:
    void largeInstallationReadsAndRefreshesRowByRow() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("large")});
        QVERIFY(model);
        Inventory* inventory = model->inventory();

        inventory->refreshInstalled();
        QVERIFY(inventory->loadingInventory());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), commandTimeout);
        QVERIFY(!inventory->loadingInventory());
        QVERIFY(inventory->inventoryLoaded());
        QCOMPARE(inventory->inventoryError(), QString());
        QCOMPARE(inventory->packages().size(), 5000);
        QCOMPARE(std::count_if(inventory->packages().cbegin(), inventory->packages().cend(),
                               [](const InstalledPackage& p) { return p.kind == "App"; }),
                 800);
        QCOMPARE(inventory->filteredPackageList()->count(), 5000);
        QVERIFY(model->session()->output().contains(
            QStringLiteral("Loaded 5000 installed Homebrew packages.\n")));
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));

        Updates* updates = model->updates();
        updates->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), commandTimeout);
        QCOMPARE(updates->outdated().size(), 300);
        QCOMPARE(updates->updateCount(), 300);
        QCOMPARE(std::count_if(updates->outdated().cbegin(), updates->outdated().cend(),
                               [](const PackageUpdate& u) { return u.pinned; }),
                 20);
        QVERIFY(!updates->updatesStale());

        // One package changes: a library (nothing it depends on is upgraded with it).
        const auto target = std::find_if(
            updates->outdated().cbegin(), updates->outdated().cend(), [](const PackageUpdate& u) {
                return !u.pinned && u.kind == "Formula" && u.name.startsWith("lib");
            });
        QVERIFY(target != updates->outdated().cend());
        const PackageUpdate upgraded = *target;
        QVERIFY(runToCompletion(*model, upgraded.arguments(), nullptr, nullptr, commandTimeout));
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));

        // The installed filter shows the upgraded formula among a few others.
        inventory->setFilterText(upgraded.name);
        RecordFilterModel* filtered = inventory->filteredPackageList();
        QVERIFY(filtered->count() >= 1);
        QVERIFY(filtered->count() < 5000);
        QAbstractItemModelTester listTester(inventory->packageList(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester filterTester(
            filtered, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowSignals list(inventory->packageList());
        RowSignals filter(filtered);
        const int shownBefore = filtered->count();

        inventory->refreshInstalled();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), commandTimeout);
        QVERIFY(!inventory->inventoryStale());
        QCOMPARE(inventory->packages().size(), 5000);
        QCOMPARE(list.dataChanged.count(), 1);
        QCOMPARE(list.inserted.count() + list.removed.count() + list.moved.count(), 0);
        QCOMPARE(list.layoutChanged.count() + list.reset.count(), 0);
        QCOMPARE(filter.dataChanged.count(), 1);
        QCOMPARE(filter.inserted.count() + filter.removed.count() + filter.moved.count(), 0);
        QCOMPARE(filter.layoutChanged.count() + filter.reset.count(), 0);
        QCOMPARE(filtered->count(), shownBefore);

        const QModelIndex changed = list.dataChanged.first().at(0).value<QModelIndex>();
        const InstalledPackage row =
            inventory->packageList()->get(changed.row()).value<InstalledPackage>();
        QCOMPARE(row.id(), QStringLiteral("Formula:") + upgraded.name);
        // Homebrew lists every keg it keeps; the new one comes last.
        QCOMPARE(row.version.split(QStringLiteral(", ")).last(), upgraded.currentVersion);
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // The model goes while the inventory's JSON is still being parsed: no crash, nothing
    // delivered, nothing left behind.
    void modelGoneWhileTheInventoryIsParsed() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("large")});
        QVERIFY(model);
        model->inventory()->refreshInstalled();
        // The stand-in has exited and its output is being parsed: the command still runs.
        QVERIFY(
            QTest::qWaitFor([&] { return ModelTestSeam::decodingOutput(*model); }, commandTimeout));
        QVERIFY(model->session()->busy());
        QVERIFY(model->inventory()->loadingInventory());
        QVERIFY(!model->session()->output().contains(QStringLiteral("Loaded ")));
        model.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
        QTRY_VERIFY(TestSupport::childProcesses().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ModelLargeInstallTest)
#include "ModelLargeInstallTest.moc"
