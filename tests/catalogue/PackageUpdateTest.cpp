/*
 * Checks how `PackageUpdate::parse` turns the output of `brew outdated` into a list, and what each
 * update derives from its name and kind: id, validity, display name and upgrade arguments. The
 * result holds either a complete list or an error text, so each test looks at `ok()` before it
 * uses the value. One broken element fails the whole list, while an element with an invalid name
 * is kept and marked. The last test ties the ids to those of `InstalledPackage`, using recorded
 * output of both commands.
 */
#include "support/CatalogueFixtures.h"

#include "catalogue/InstalledPackage.h"
#include "catalogue/PackageUpdate.h"

#include <QTest>

using CatalogueFixtures::describeAll;

// Strict, all-or-nothing decoding of `brew outdated --json=v2`.
class PackageUpdateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesHomebrewOutput();
    void nothingOutdated();
    void accepts_data();
    void accepts();
    void rejectsTheWholeList_data();
    void rejectsTheWholeList();
    void derivedValues_data();
    void derivedValues();
    void namesMatchTheInstalledList();
};

namespace {

// A complete element that parses without error. The rejecting rows put it beside the broken one,
// so a parser that kept the good elements and dropped the bad one would be noticed.
const QByteArray validElement =
    R"({"name": "wget", "installed_versions": ["1.25.0"], "current_version": "1.25.0_1",
        "pinned": false, "pinned_version": null})";

} // namespace

void PackageUpdateTest::parsesHomebrewOutput() {
    const QByteArray output = CatalogueFixtures::read(QStringLiteral("outdated.json"));
    QVERIFY(!output.isEmpty());
    // The warning line in front of the JSON has to be skipped, not reported as invalid JSON.
    const auto result = PackageUpdate::parse("Warning: some taps are not up to date.\n" + output);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    // The fields are kind, name, installed versions joined by commas, current version, and
    // "pinned" or a dash.
    const QStringList expected = {
        "App | firefox | 145.0 | 146.0.1 | -",
        "App | iterm2 | 3.5.13 | 3.5.14 | -", // "installed_versions" printed as one string
        "Formula | someuser/tools/foo | 0.9,1.0 | 1.1 | pinned",
        "Formula | wget | 1.25.0 | 1.25.0_1 | -",
    };
    QCOMPARE(describeAll(result.value()), expected);
}

// Two empty lists are a success with no updates. This has to stay distinct from a failure, which
// gives an error instead of an empty list.
void PackageUpdateTest::nothingOutdated() {
    const auto result = PackageUpdate::parse("{\n  \"formulae\": [],\n  \"casks\": []\n}\n");
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QVERIFY(result.value().isEmpty());
}

// Each element becomes the only formula of an otherwise empty document, which is why the expected
// lines all start with "Formula".
void PackageUpdateTest::accepts_data() {
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("expected");

    // A missing or null "pinned" means not pinned. Any other value must be a real boolean, as the
    // rejecting rows show.
    QTest::newRow("pinned missing")
        << QByteArray(R"({"name": "a", "installed_versions": ["1"], "current_version": "2"})")
        << "Formula | a | 1 | 2 | -";
    QTest::newRow("pinned null")
        << QByteArray(
               R"({"name": "a", "installed_versions": ["1"], "current_version": "2", "pinned": null})")
        << "Formula | a | 1 | 2 | -";
    QTest::newRow("pinned true")
        << QByteArray(
               R"({"name": "a", "installed_versions": ["1"], "current_version": "2", "pinned": true})")
        << "Formula | a | 1 | 2 | pinned";
    // A single string counts as a list with one version.
    QTest::newRow("installed_versions as one string")
        << QByteArray(R"({"name": "a", "installed_versions": "2.0", "current_version": "2.1"})")
        << "Formula | a | 2.0 | 2.1 | -";
    // An empty list is accepted and leaves the field blank, while a missing or null list is an
    // error.
    QTest::newRow("installed_versions empty")
        << QByteArray(R"({"name": "a", "installed_versions": [], "current_version": "2"})")
        << "Formula | a |  | 2 | -";
    // The kind comes from the list that holds the element, so the "kind" key changes nothing. The
    // number in "pinned_version" does no harm because that key is not checked.
    QTest::newRow("other keys ignored")
        << QByteArray(R"({"name": "a", "installed_versions": ["1"], "current_version": "HEAD",
                          "pinned_version": 7, "kind": "App", "extra": {"x": [1]}})")
        << "Formula | a | 1 | HEAD | -";
    QTest::newRow("tapped, versioned name")
        << QByteArray(R"({"name": "user/tap/python@3.12", "installed_versions": ["3.12.1"],
                          "current_version": "3.12.2"})")
        << "Formula | user/tap/python@3.12 | 3.12.1 | 3.12.2 | -";
    // Names outside the pattern are kept but marked invalid, so that the list stays complete.
    QTest::newRow("unsafe name kept")
        << QByteArray(R"({"name": "-rf", "installed_versions": ["1"], "current_version": "2"})")
        << "Formula | -rf | 1 | 2 | -";
}

void PackageUpdateTest::accepts() {
    QFETCH(QByteArray, element);
    QFETCH(QString, expected);
    const auto result = PackageUpdate::parse("{\"formulae\": [" + element + "], \"casks\": []}");
    QVERIFY2(result.ok(), qPrintable(result.error()));
    // Comparing with a list of one also proves that nothing was dropped or added.
    QCOMPARE(describeAll(result.value()), QStringList{expected});
}

void PackageUpdateTest::rejectsTheWholeList_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("message");

    // Builds a document with one good formula, one good cask and the broken cask last, so the
    // error can come from nothing else. The lambda needs no capture because `validElement` has
    // namespace scope.
    const auto withCask = [](const QByteArray& cask) {
        return "{\"formulae\": [" + validElement + "], \"casks\": [" + validElement + ", " + cask +
               "]}";
    };
    // The message names the list and counts its elements from one: the broken cask follows a good
    // one, so it is item 2. The other rows check just the key or a shorter part of the text.
    QTest::newRow("pinned a string")
        << withCask(R"({"name": "b", "installed_versions": ["1"], "current_version": "2",
                        "pinned": "yes"})")
        << "item 2 of \"casks\" has a \"pinned\"";
    // The number 1 is not taken for true.
    QTest::newRow("pinned a number")
        << withCask(R"({"name": "b", "installed_versions": ["1"], "current_version": "2",
                        "pinned": 1})")
        << "\"pinned\"";
    QTest::newRow("name missing") << withCask(
                                         R"({"installed_versions": ["1"], "current_version": "2"})")
                                  << "\"name\"";
    QTest::newRow("name null")
        << withCask(R"({"name": null, "installed_versions": ["1"], "current_version": "2"})")
        << "\"name\"";
    QTest::newRow("installed_versions missing")
        << withCask(R"({"name": "b", "current_version": "2"})") << "\"installed_versions\"";
    QTest::newRow("installed_versions null")
        << withCask(R"({"name": "b", "installed_versions": null, "current_version": "2"})")
        << "\"installed_versions\"";
    // One number among the versions is enough to fail. `PackageInfo` is more lenient with its
    // dependencies, where a wrong item costs that list but not the record.
    QTest::newRow("installed_versions holds a number")
        << withCask(R"({"name": "b", "installed_versions": ["1", 2], "current_version": "2"})")
        << "\"installed_versions\"";
    QTest::newRow("current_version null")
        << withCask(R"({"name": "b", "installed_versions": ["1"], "current_version": null})")
        << "\"current_version\"";
    QTest::newRow("current_version a number")
        << withCask(R"({"name": "b", "installed_versions": ["1"], "current_version": 2})")
        << "\"current_version\"";
    QTest::newRow("element not an object") << withCask("\"b\"") << "is not an object";
    // A missing list is an error even though the other one is good; "nothing outdated" needs both
    // lists to be present.
    QTest::newRow("casks missing") << "{\"formulae\": [" + validElement + "]}"
                                   << "\"casks\"";
    QTest::newRow("formulae an object")
        << QByteArray(R"({"formulae": {}, "casks": []})") << "\"formulae\"";
    QTest::newRow("garbage") << QByteArray("Error: Permission denied @ rb_sysopen")
                             << "not valid JSON";
    // The text stops right after a complete element, which is still not taken as a partial result.
    QTest::newRow("truncated") << "{\"formulae\": [" + validElement << "not valid JSON";
}

void PackageUpdateTest::rejectsTheWholeList() {
    QFETCH(QByteArray, output);
    QFETCH(QString, message);
    const auto result = PackageUpdate::parse(output);
    QVERIFY(!result.ok());
    // On failure the full error text is printed, since a failed `contains` alone would not show
    // what was reported.
    QVERIFY2(result.error().contains(message), qPrintable(result.error()));
}

// The id joins kind and full name, while the arguments use the short name and a flag chosen from
// the kind.
void PackageUpdateTest::derivedValues_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("formula") << "Formula"
                             << "wget"
                             << "Formula:wget" << true
                             << QStringList{"upgrade", "--formula", "wget"};
    // `--force` is added for casks and never appears in the formula rows.
    QTest::newRow("cask is forced")
        << "App"
        << "firefox"
        << "App:firefox" << true << QStringList{"upgrade", "--cask", "--force", "firefox"};
    // Upgrading by the full name would make Homebrew trust the package as a side effect.
    QTest::newRow("tapped formula") << "Formula"
                                    << "local/test/tinyhello"
                                    << "Formula:local/test/tinyhello" << true
                                    << QStringList{"upgrade", "--formula", "tinyhello"};
    QTest::newRow("tapped cask") << "App"
                                 << "local/test/tinycask"
                                 << "App:local/test/tinycask" << true
                                 << QStringList{"upgrade", "--cask", "--force", "tinycask"};
    // Exactly "App" selects `--cask`, so "Cask" is handled as a formula. The id still keeps the
    // kind text unchanged.
    QTest::newRow("other kind is a formula")
        << "Cask"
        << "foo"
        << "Cask:foo" << true << QStringList{"upgrade", "--formula", "foo"};
    // `arguments()` is built even when the name is invalid, so a caller has to ask `valid()`
    // before running the command.
    QTest::newRow("unsafe name") << "Formula"
                                 << "a;b"
                                 << "Formula:a;b" << false
                                 << QStringList{"upgrade", "--formula", "a;b"};
}

void PackageUpdateTest::derivedValues() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(bool, valid);
    QFETCH(QStringList, arguments);
    // `kind` is left out of the initialiser so that its default can be checked before the row's
    // kind replaces it.
    PackageUpdate update{name, {QStringLiteral("1.0")}, QStringLiteral("1.1"), false};
    QCOMPARE(update.kind, QStringLiteral("Formula")); // the default before the parser sets it
    update.kind = kind;
    QCOMPARE(update.id(), id);
    QCOMPARE(update.valid(), valid);
    QCOMPARE(update.arguments(), arguments);
}

void PackageUpdateTest::namesMatchTheInstalledList() {
    // Recorded from Homebrew 6.0.18: `info --json=v2 --installed` gives "tinyhello" with the
    // full name "local/test/tinyhello", `outdated --json=v2` gives only the full name.
    const auto installed = InstalledPackage::parse(
        CatalogueFixtures::read(QStringLiteral("realbrew_info_installed.json")));
    const auto outdated =
        PackageUpdate::parse(CatalogueFixtures::read(QStringLiteral("realbrew_outdated.json")));
    QVERIFY(installed);
    QVERIFY(outdated);
    // `constFirst()` needs a list that is not empty. A failed `QCOMPARE` returns from the test, so
    // the calls below are reached with exactly one element in each list.
    QCOMPARE(installed.value().size(), 1);
    QCOMPARE(outdated.value().size(), 1);
    const InstalledPackage& package = installed.value().constFirst();
    const PackageUpdate& update = outdated.value().constFirst();
    // Equal ids are what allows an update to be matched with its installed package, so both sides
    // have to build the id from the full name.
    QCOMPARE(update.id(), package.id());
    // The update has no short name of its own in the JSON; it gets one by cutting the tap from the
    // full name, and that has to give the name reported by the installed list.
    QCOMPARE(update.displayName(), package.name);
    QCOMPARE(update.displayName(), QStringLiteral("tinyhello"));
}

QTEST_GUILESS_MAIN(PackageUpdateTest)
#include "PackageUpdateTest.moc"
