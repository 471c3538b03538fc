/*
 * Checks that `PackageSort` orders names by the default locale, ignoring case and comparing digits
 * by value, and that equal names keep their order. `PackageSort::order` returns positions, while
 * `sortByName` rearranges a list of records in place. The default `QLocale` is state shared by the
 * whole process: `followsTheUserLocale` changes it, and `init` sets it back before each test, so
 * the results do not depend on test order.
 */
#include "catalogue/PackageSort.h"
#include "catalogue/InstalledPackage.h"
#include "catalogue/PackageUpdate.h"
#include "catalogue/SearchResult.h"

#include <QLocale>
#include <QTest>

// The package sort rule shared by every list: file-browser order, stable.
class PackageSortTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void order_data();
    void order();
    void followsTheUserLocale();
    void keepsEqualNamesInParserOrder();
    void sortsEveryRecordList();
};

namespace {

// Turns the positions returned by `order` back into names. `names` itself is never rearranged, so
// each position refers to the original list.
QStringList sortedNames(const QStringList& names) {
    QStringList sorted;
    for (const qsizetype position : PackageSort::order(names))
        sorted.append(names.at(position));
    return sorted;
}

} // namespace

// Qt Test calls this before each test function and each data row.
void PackageSortTest::init() {
    // The suite runs under LC_ALL=C.UTF-8; the C locale must sort like a file browser too.
    QLocale::setDefault(QLocale::c());
}

// Qt Test calls this once after the last test, when no further `init` would undo a changed locale.
void PackageSortTest::cleanupTestCase() {
    QLocale::setDefault(QLocale::c());
}

void PackageSortTest::order_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    // By character code "Zlib" would come first and "tool10" before "tool2", so this row fails if
    // either rule is lost.
    QTest::newRow("numbers by value, case ignored")
        << QStringList{"tool10", "tool2", "Zlib", "abc"}
        << QStringList{"abc", "tool2", "tool10", "Zlib"};
    // The bare name is a prefix of the others and comes first; then 9, 10 and 12 are compared as
    // numbers.
    QTest::newRow("versioned formulae")
        << QStringList{"python@3.12", "python@3.9", "python@3.10", "python"}
        << QStringList{"python", "python@3.9", "python@3.10", "python@3.12"};
    QTest::newRow("display names")
        << QStringList{"wget", "Mozilla Firefox", "iTerm2", "foo", "openssl@3"}
        << QStringList{"foo", "iTerm2", "Mozilla Firefox", "openssl@3", "wget"};
    QTest::newRow("empty") << QStringList{} << QStringList{};
    QTest::newRow("one") << QStringList{"a"} << QStringList{"a"};
}

void PackageSortTest::order() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QCOMPARE(sortedNames(names), expected);
}

void PackageSortTest::followsTheUserLocale() {
    // The same input is sorted twice with only the default locale changed in between, so the
    // locale must be looked up on each call. One remembered from the German sort would fail the
    // Swedish check.
    const QStringList names = {"zebra", "äpple", "apple"};
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(sortedNames(names), QStringList({"apple", "äpple", "zebra"}));
    // Swedish puts ä after z.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    QCOMPARE(sortedNames(names), QStringList({"apple", "zebra", "äpple"}));
}

void PackageSortTest::keepsEqualNamesInParserOrder() {
    // Names equal but for case compare equal, so the earlier one stays first either way round.
    QCOMPARE(sortedNames({"b", "Docker", "docker", "a"}),
             QStringList({"a", "b", "Docker", "docker"}));
    QCOMPARE(sortedNames({"b", "docker", "Docker", "a"}),
             QStringList({"a", "b", "docker", "Docker"}));

    // Two records share the name "docker" and differ in kind. The formula stays ahead of the app
    // because it was listed first; ordering equal names by id would put "App:docker" before it.
    QList<InstalledPackage> packages = {
        {"docker", "docker", "Container runtime", "28.0", "Formula"},
        {"alpha", "alpha", "", "1", "Formula"},
        {"docker", "docker", "Docker Desktop", "4.0", "App"},
    };
    PackageSort::sortByName(packages);
    QCOMPARE(packages.at(0).id(), QStringLiteral("Formula:alpha"));
    QCOMPARE(packages.at(1).id(), QStringLiteral("Formula:docker"));
    QCOMPARE(packages.at(2).id(), QStringLiteral("App:docker"));
}

void PackageSortTest::sortsEveryRecordList() {
    // The flag differs between the two records, so checking it after the sort shows that the whole
    // record moved with its name.
    QList<PackageUpdate> updates = {
        {"tool10", {"1"}, "2", false, "Formula"},
        {"tool2", {"1"}, "2", true, "App"},
    };
    PackageSort::sortByName(updates);
    QCOMPARE(updates.at(0).id(), QStringLiteral("App:tool2"));
    QVERIFY(updates.at(0).pinned);

    // By character code "Beta" would sort before "alpha", so this also shows that case is ignored
    // for search results.
    QList<SearchResult> results = {
        {"b", "Beta", "", "1", "Formula", false},
        {"a", "alpha", "", "1", "App", true},
    };
    PackageSort::sortByName(results);
    QCOMPARE(results.at(0).id(), QStringLiteral("App:a"));
    QVERIFY(results.at(0).installed);
}

QTEST_GUILESS_MAIN(PackageSortTest)
#include "PackageSortTest.moc"
