/*
 * Checks the list models that views show, from single models up to a whole BrewModel on the
 * harness. Assigning a new list to a model is compared with the row signals it sends, because a
 * view keeps its place and its delegates only if unchanged rows stay quiet. Filters sit on top of
 * these lists and must follow each change without a reset. Expected rows are worked out from the
 * plain records, using the filter rule itself, so model and rule are checked against each other.
 * Model testers run alongside and fail the test when a signal and the rows disagree.
 */
#include "CatalogueState.h"
#include "ModelHarness.h"

#include "console/KeyboardShortcuts.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Kind and installed version are fixed, so two records made with the same name are the same row to
// the diff. A different version or pin then counts as a change of that row, not as a new one.
PackageUpdate update(const QString& name, const QString& current, bool pinned = false) {
    PackageUpdate u;
    u.name = name;
    u.installedVersions = {QStringLiteral("1.0")};
    u.currentVersion = current;
    u.pinned = pinned;
    u.kind = QStringLiteral("Formula");
    return u;
}

// The token doubles as the name. Together with the kind it makes the id the tests expect, such as
// "Formula:wget" or "App:firefox".
InstalledPackage package(const QString& token, const QString& detail, const QString& kind) {
    InstalledPackage p;
    p.token = token;
    p.name = token;
    p.detail = detail;
    p.version = QStringLiteral("1.0");
    p.kind = kind;
    return p;
}

QStringList names(const QAbstractItemModel& model) {
    // Gives the ids, kind included, and not bare names. It reads through the general model
    // interface, so it serves lists and filters alike.
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.data(model.index(row, 0), RecordListModel::IdRole).toString());
    return result;
}

// Ids of the packages the installed filter's rule accepts for `text`, in order.
QStringList matchingIds(const QList<InstalledPackage>& packages, const QString& text) {
    QStringList ids;
    for (const InstalledPackage& p : packages) {
        // Asks the rule about each record directly, with no model involved, so the result can
        // serve as the expected value for a filter.
        if (Inventory::matchesFilter(p, text))
            ids.append(p.id());
    }
    return ids;
}

} // namespace

// The list models the views bind to: keyed diffs that keep rows' identity, the filters, and the
// rules of Qt's item models (checked by QAbstractItemModelTester on every change).
class ListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keyedDiffSendsOnlyWhatChanged_data() {
        QTest::addColumn<QList<PackageUpdate>>("next");
        // The four numbers are the signals expected when the new list replaces a, b, c.
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        const auto a = update(QStringLiteral("a"), QStringLiteral("2"));
        const auto b = update(QStringLiteral("b"), QStringLiteral("2"));
        const auto c = update(QStringLiteral("c"), QStringLiteral("2"));
        QTest::newRow("same") << QList<PackageUpdate>{a, b, c} << 0 << 0 << 0 << 0;
        // The row for "b" keeps its id and gets another version, so it is one data change and not
        // a removal with an insertion.
        QTest::newRow("one new version")
            << QList<PackageUpdate>{a, update(QStringLiteral("b"), QStringLiteral("3")), c} << 1
            << 0 << 0 << 0;
        QTest::newRow("one pinned")
            << QList<PackageUpdate>{a, b, update(QStringLiteral("c"), QStringLiteral("2"), true)}
            << 1 << 0 << 0 << 0;
        QTest::newRow("one gone") << QList<PackageUpdate>{a, c} << 0 << 0 << 1 << 0;
        // "d" goes between "b" and "c". The row of "c" shifts down, but that needs no signal of
        // its own.
        QTest::newRow("one new")
            << QList<PackageUpdate>{a, b, update(QStringLiteral("d"), QStringLiteral("1")), c} << 0
            << 1 << 0 << 0;
        // Moving "c" to the front is enough, since "a" and "b" keep their order. A diff that moved
        // "a" and "b" instead would send two signals.
        QTest::newRow("reordered") << QList<PackageUpdate>{c, a, b} << 0 << 0 << 0 << 1;
        // The rows go one by one: three removals, and so three count changes in the check below.
        QTest::newRow("emptied") << QList<PackageUpdate>{} << 0 << 0 << 3 << 0;
    }
    void keyedDiffSendsOnlyWhatChanged() {
        QFETCH(QList<PackageUpdate>, next);
        QFETCH(int, changed);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);
        UpdateListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The starting list is assigned before the spies exist, so its own insertion is not
        // counted.
        model.assign({update(QStringLiteral("a"), QStringLiteral("2")),
                      update(QStringLiteral("b"), QStringLiteral("2")),
                      update(QStringLiteral("c"), QStringLiteral("2"))});
        QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy rowsInserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy rowsRemoved(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy rowsMoved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy count(&model, &RecordListModel::countChanged);

        model.assign(next);
        QCOMPARE(model.rows(), next);
        QCOMPARE(dataChanged.count(), changed);
        QCOMPARE(rowsInserted.count(), inserted);
        QCOMPARE(rowsRemoved.count(), removed);
        QCOMPARE(rowsMoved.count(), moved);
        QCOMPARE(reset.count(), 0);
        // The count signals once per insertion and once per removal. Data changes and moves leave
        // the number of rows alone and must not signal it.
        QCOMPARE(count.count(), inserted + removed);
        QCOMPARE(model.count(), int(next.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            // Each row is read by role and through get, because a row that moved or was inserted
            // could carry the right id with another row's record.
            QCOMPARE(model.data(index, RecordListModel::RecordRole).value<PackageUpdate>(),
                     next[row]);
            QCOMPARE(model.data(index, RecordListModel::IdRole).toString(), next[row].id());
            QCOMPARE(model.get(row).value<PackageUpdate>(), next[row]);
        }
        // One past the last row gives an invalid value instead of a crash; for the emptied list
        // that is row 0.
        QVERIFY(!model.get(int(next.size())).isValid());
        // Delegates find the roles by these names, so renaming one breaks the views without a
        // compile error.
        QCOMPARE(model.roleNames().value(RecordListModel::RecordRole), QByteArray("record"));
        QCOMPARE(model.roleNames().value(RecordListModel::IdRole), QByteArray("id"));
    }

    void everyListOfTheModelFollowsTheRules() {
        ModelHarness harness;
        // Nothing but the lists' own reads changes them while the test looks.
        harness.config.firstBackgroundCheckDelay = std::chrono::hours(1);
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {"firefox"}), QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QList<QAbstractItemModel*> lists = {model->inventory()->packageList(),
                                            model->inventory()->filteredPackageList(),
                                            model->search()->searchResultList(),
                                            model->updates()->outdatedList(),
                                            model->updates()->filteredOutdatedList(),
                                            model->session()->downloadList(),
                                            model->tools()->actionList(),
                                            model->tools()->shortcutList()};
        // Held by pointer because a QObject can be neither copied nor moved. Declared after the
        // model, the testers are destroyed before the lists they watch.
        std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
        for (QAbstractItemModel* list : lists)
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::QtTest));

        // These two lists come from fixed tables, so the size and the first entry can be compared
        // with the table itself.
        QCOMPARE(model->tools()->actionList()->count(), int(BrewAction::all().size()));
        QCOMPARE(model->tools()->actionList()->get(0).value<BrewAction>(),
                 BrewAction::all().first());
        QCOMPARE(model->tools()->shortcutList()->count(), int(KeyboardShortcuts::all().size()));
        QCOMPARE(model->tools()->shortcutList()->get(0).value<ShortcutEntry>(),
                 KeyboardShortcuts::all().first());

        // The installed filter: trimmed text, any case, on name, token, description or kind.
        QVERIFY(readInstalled(*model));
        RecordFilterModel* installed = model->inventory()->filteredPackageList();
        // With no filter text, git, wget and firefox are all shown.
        QCOMPARE(installed->count(), 3);
        QSignalSpy installedCount(installed, &RecordFilterModel::countChanged);
        model->inventory()->setFilterText(QStringLiteral("  RETRIEVER "));
        QCOMPARE(names(*installed), QStringList{QStringLiteral("Formula:wget")});
        QCOMPARE(installed->get(0).value<InstalledPackage>().token, QStringLiteral("wget"));
        // Firefox matches by its kind, "App". The next text, "formula", picks the other two in the
        // same way.
        model->inventory()->setFilterText(QStringLiteral("app"));
        QCOMPARE(names(*installed), QStringList{QStringLiteral("App:firefox")});
        model->inventory()->setFilterText(QStringLiteral("formula"));
        QCOMPARE(names(*installed),
                 (QStringList{QStringLiteral("Formula:git"), QStringLiteral("Formula:wget")}));
        // A lower bound, at least one for each of the three texts: a filter may remove and insert
        // rows in separate steps, so the exact number is left open.
        QVERIFY(installedCount.count() >= 3);
        // A package arriving while filtered shows only when it matches.
        QCOMPARE(CatalogueState::keepInstalled(
                     harness, {"wget"}, {},
                     {{QStringLiteral("jq"), false, QStringLiteral("JSON processor")}}),
                 QString());
        // The text is still "formula" here. Git and firefox leave and jq arrives, so the filter
        // has to judge the new row without being set again.
        QVERIFY(readInstalled(*model));
        QCOMPARE(names(*installed),
                 (QStringList{QStringLiteral("Formula:jq"), QStringLiteral("Formula:wget")}));
        model->inventory()->setFilterText(QString());
        QCOMPARE(installed->count(), 2);

        // The updates filter: the name only, as typed (not trimmed), any case. New definitions
        // make git outdated beside wget.
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {}), QString());
        // The order matters: the definitions are updated first, and the check that follows
        // compares the installed packages with them.
        QVERIFY(runToCompletion(*model, {QStringLiteral("update")}));
        QVERIFY(checkForUpdates(*model));
        RecordFilterModel* updates = model->updates()->filteredOutdatedList();
        // Found inside "wget" in spite of the capitals, while "git" has no "ge".
        model->updates()->setFilterText(QStringLiteral("GE"));
        QCOMPARE(names(*updates), QStringList{QStringLiteral("Formula:wget")});
        // The leading space is part of the search, and no name contains one. The installed filter
        // would have trimmed it.
        model->updates()->setFilterText(QStringLiteral(" wget"));
        QCOMPARE(updates->count(), 0);
        // Both updates are formulae, yet neither shows: the kind is not searched here, unlike in
        // the installed filter.
        model->updates()->setFilterText(QStringLiteral("formula"));
        QCOMPARE(updates->count(), 0);
        model->updates()->setFilterText(QString());
        QCOMPARE(updates->count(), 2);
        // Row 1 is wget, so git comes before it.
        QCOMPARE(updates->get(1).value<PackageUpdate>().name, QStringLiteral("wget"));
    }

    // The filter keeps each row's searched text in step with the list through every kind of
    // change a refresh makes; what it shows is always what the filter rule says.
    void filterFollowsEveryChangeOfTheList_data() {
        QTest::addColumn<QList<InstalledPackage>>("next");
        QTest::addColumn<QString>("text");
        const auto wget = package(QStringLiteral("wget"), QStringLiteral("Internet file retriever"),
                                  QStringLiteral("Formula"));
        const auto firefox = package(QStringLiteral("firefox"), QStringLiteral("Web browser"),
                                     QStringLiteral("App"));
        const auto git = package(QStringLiteral("git"), QStringLiteral("Distributed revision"),
                                 QStringLiteral("Formula"));
        const auto jq = package(QStringLiteral("jq"), QStringLiteral("JSON processor"),
                                QStringLiteral("Formula"));
        // Takes the package by value and changes the copy. The id stays the same, so the diff sees
        // a changed row and the filter has to renew the text it holds for it.
        auto described = [](InstalledPackage p, const QString& detail) {
            p.detail = detail;
            return p;
        };
        // Firefox was hidden and must appear beside wget, although no row was added to the list.
        QTest::newRow("a row's text now matches")
            << QList<InstalledPackage>{wget, described(firefox, QStringLiteral("Retriever")), git}
            << "retriever";
        // The one matching row loses its match, so the filter ends empty while the list still has
        // three rows.
        QTest::newRow("a row's text no longer matches")
            << QList<InstalledPackage>{described(wget, QStringLiteral("Downloads")), firefox, git}
            << "retriever";
        // The new row pushes firefox and git down by one. If the stored texts did not shift with
        // them, the filter would judge rows by their neighbour's text.
        QTest::newRow("inserted in the middle")
            << QList<InstalledPackage>{wget, jq, firefox, git} << "processor";
        // Git moves from row 2 to row 1 as wget goes, so its stored text must move up as well.
        QTest::newRow("removed before a match")
            << QList<InstalledPackage>{firefox, git} << "revision";
        QTest::newRow("moved to the front") << QList<InstalledPackage>{git, wget, firefox} << "ge";
        // All three rows match "r", so this case checks the order of the shown rows and not which
        // ones are shown.
        QTest::newRow("moved to the end") << QList<InstalledPackage>{firefox, git, wget} << "r";
        QTest::newRow("reversed") << QList<InstalledPackage>{git, firefox, wget} << "formula";
        QTest::newRow("replaced") << QList<InstalledPackage>{jq} << "JSON";
        // An empty text lets everything through, so all three rows are visible before they go.
        QTest::newRow("emptied") << QList<InstalledPackage>{} << "";
    }
    void filterFollowsEveryChangeOfTheList() {
        QFETCH(QList<InstalledPackage>, next);
        QFETCH(QString, text);
        InstalledListModel list;
        // The filter knows nothing of packages: this function turns a record into the text to
        // search. It must agree with matchesFilter, which gives the expected rows below.
        RecordFilterModel filter(&list, [](const QVariant& record) {
            return Inventory::filterHaystack(record.value<InstalledPackage>());
        });
        QAbstractItemModelTester tester(&filter,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<InstalledPackage> before = {
            package(QStringLiteral("wget"), QStringLiteral("Internet file retriever"),
                    QStringLiteral("Formula")),
            package(QStringLiteral("firefox"), QStringLiteral("Web browser"),
                    QStringLiteral("App")),
            package(QStringLiteral("git"), QStringLiteral("Distributed revision"),
                    QStringLiteral("Formula"))};
        list.assign(before);
        // The text is set before the second assign, so the filter is active while the changes come
        // in.
        filter.setFilterText(text);
        QSignalSpy reset(&filter, &QAbstractItemModel::modelReset);

        list.assign(next);
        QCOMPARE(names(filter), matchingIds(next, text));
        // The right rows are not enough: a filter that rebuilt itself on each change would show
        // them too, but the view would lose its place.
        QCOMPARE(reset.count(), 0);
        // Every other text agrees with the rule too, as the user types on.
        for (const QString& other : {QStringLiteral("e"), QStringLiteral("APP"), QString()}) {
            // A new text goes through the stored texts of all rows, so one left stale by the
            // assign shows up here even if the first text did not reveal it.
            filter.setFilterText(other);
            QCOMPARE(names(filter), matchingIds(next, other));
        }
    }

    // The first list arrives as one insertion; the filter above it shows the matching rows.
    void firstListArrivesAsOneInsertion() {
        InstalledListModel list;
        RecordFilterModel filter(&list, [](const QVariant& record) {
            return Inventory::filterHaystack(record.value<InstalledPackage>());
        });
        // Set while the list is empty, so the rows are filtered as they arrive and not by a later
        // change of text.
        filter.setFilterText(QStringLiteral("formula"));
        QSignalSpy listInserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy filterInserted(&filter, &QAbstractItemModel::rowsInserted);
        QSignalSpy count(&list, &RecordListModel::countChanged);
        QList<InstalledPackage> packages;
        // Every fourth package, from 0 to 196, is an App. That makes 50 apps and 150 formulae.
        for (int i = 0; i < 200; ++i)
            packages.append(package(QStringLiteral("tool%1").arg(i), QStringLiteral("A tool"),
                                    i % 4 ? QStringLiteral("Formula") : QStringLiteral("App")));
        QVERIFY(list.assign(packages));
        QCOMPARE(listInserted.count(), 1);
        // The signal's arguments are the parent, the first row and the last row, both inclusive: 0
        // to 199 is all 200 rows.
        QCOMPARE(listInserted.first().at(1).toInt(), 0);
        QCOMPARE(listInserted.first().at(2).toInt(), 199);
        QCOMPARE(count.count(), 1);
        QCOMPARE(list.rows(), packages);
        QCOMPARE(filter.rowCount(), 150);
        // The matching rows are scattered in the list but stand side by side in the filter, so a
        // single insertion can carry them.
        QCOMPARE(filterInserted.count(), 1);
    }

    // A real refresh that adds one package inserts one row and leaves the others alone.
    void refreshOfOneUpdateTouchesOneRow() {
        ModelHarness harness;
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {"firefox"}), QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->updates()->checkUpdates(false);
        // The check runs in the background. This waits with the event loop running until the
        // session is idle, and the result is read after that.
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // A copy, so the second check cannot change it; its size is what the later count is
        // compared with.
        const QList<PackageUpdate> before = model->updates()->outdated();
        QVERIFY(!before.isEmpty());
        // New definitions make one more package outdated.
        QVERIFY(runToCompletion(*model, {QStringLiteral("update")}));
        // Tester and spies are attached after the first check and the update, so the signals
        // counted are those of the second check.
        RecordListModel* list = model->updates()->outdatedList();
        QAbstractItemModelTester tester(list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy dataChanged(list, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(list, &QAbstractItemModel::modelReset);
        model->updates()->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->updates()->outdated().size(), before.size() + 1);
        QCOMPARE(inserted.count(), 1);
        // The packages that were outdated before come back equal, so they must send nothing, even
        // though the whole list was read again.
        QCOMPARE(dataChanged.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(reset.count(), 0);
    }
};

QTEST_GUILESS_MAIN(ListModelTest)
#include "ListModelTest.moc"
