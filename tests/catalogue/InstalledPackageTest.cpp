/*
 * Checks the way from Homebrew's JSON text to the installed entries, and from an entry to its
 * uninstall command. A recorded output gives one full comparison, while the tables of small
 * fragments vary one detail of the JSON at a time. Entries are compared as text lines from
 * describeAll(): kind, token, display name, description and versions. An unusable package is
 * dropped quietly, but output without both lists, or with something other than an object in one,
 * is refused as a whole.
 */
#include "support/CatalogueFixtures.h"

#include "catalogue/InstalledPackage.h"

#include <QTest>

using CatalogueFixtures::describeAll;

// Reading `brew info --json=v2 --installed` into the installed inventory.
class InstalledPackageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesHomebrewOutput();
    void ignoresTextAroundTheJson();
    void entries_data();
    void entries();
    void rejects_data();
    void rejects();
    void derivedValues_data();
    void derivedValues();
};

namespace {

// Each argument is the inside of a JSON list: nothing, one object, or several separated by commas.
// Both keys are written even for empty arguments, because the parser refuses a document that lacks
// one.
QByteArray document(const QByteArray& formulae, const QByteArray& casks) {
    return "{\"formulae\": [" + formulae + "], \"casks\": [" + casks + "]}";
}

} // namespace

void InstalledPackageTest::parsesHomebrewOutput() {
    const QByteArray output = CatalogueFixtures::read(QStringLiteral("info_installed.json"));
    // Stops here on an empty fixture, which would otherwise look like a parser failure.
    QVERIFY(!output.isEmpty());
    const auto result = InstalledPackage::parse(output);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    // Not installed (jq: empty "installed"; docker-desktop: null) are left out; the rest is sorted
    // by display name, ignoring case and comparing version numbers by value.
    const QStringList expected = {
        "Formula | someuser/tools/foo | foo | Example tool from a third-party tap | 0.9, 1.0",
        "App | iterm2 | iTerm2 | Terminal emulator as alternative to Apple's Terminal app | 3.5.14",
        "App | someuser/apps/legacy-viewer | legacy-viewer | Homebrew application | 1.0, 1.1",
        "App | firefox | Mozilla Firefox | Web browser | 145.0",
        "Formula | openssl@3 | openssl@3 | Cryptography and SSL/TLS Toolkit | 3.5.2",
        "Formula | python@3.9 | python@3.9 | Interpreted, interactive, object-oriented "
        "programming language | 3.9.23",
        "Formula | python@3.12 | python@3.12 | Interpreted, interactive, object-oriented "
        "programming language | 3.12.11",
        "Formula | wget | wget | Internet file retriever | 1.24.5, 1.25.0_1",
        "Formula | zlib-ng-compat | zlib-ng-compat | Command-line tool or library | 2.2.5",
    };
    QCOMPARE(describeAll(result.value()), expected);
}

void InstalledPackageTest::ignoresTextAroundTheJson() {
    const QByteArray json = CatalogueFixtures::read(QStringLiteral("info_installed.json"));
    const auto plain = InstalledPackage::parse(json);
    const auto noisy = InstalledPackage::parse(
        "Warning: Calling `brew info --installed` is slow with many casks.\n" + json + "\n\n");
    QVERIFY2(noisy.ok(), qPrintable(noisy.error()));
    // Two empty lists would also be equal, so the size is checked first; 9 is the number of
    // entries parsesHomebrewOutput() expects from the same fixture.
    QCOMPARE(plain.value().size(), 9);
    QVERIFY(noisy.value() == plain.value());
}

// An empty `expected` means that the package is left out without an error, since entries()
// requires a successful parse for every row.
void InstalledPackageTest::entries_data() {
    QTest::addColumn<QByteArray>("formulae");
    QTest::addColumn<QByteArray>("casks");
    QTest::addColumn<QStringList>("expected");

    // The times are a day apart (86400 seconds) and appear in none of the expected lines; only the
    // versions do.
    const QByteArray keg10 = R"({"version": "1.0", "time": 1755860000})";
    const QByteArray keg11 = R"({"version": "1.1", "time": 1755946400})";

    QTest::newRow("formula with two kegs")
        << "{\"name\": \"foo\", \"full_name\": \"foo\", \"desc\": \"Foo\", \"installed\": [" +
               keg10 + ", " + keg11 + "]}"
        << QByteArray() << QStringList{"Formula | foo | foo | Foo | 1.0, 1.1"};
    // The full name becomes the token, which tells taps apart, while the short name is displayed.
    // A missing description gets a general text for formulae.
    QTest::newRow("tapped formula")
        << "{\"name\": \"foo\", \"full_name\": \"user/tap/foo\", \"installed\": [" + keg10 + "]}"
        << QByteArray()
        << QStringList{"Formula | user/tap/foo | foo | Command-line tool or library | 1.0"};
    // The short name serves as token when there is no full one, and a null description counts as
    // missing.
    QTest::newRow("formula without full_name, desc null")
        << "{\"name\": \"foo\", \"desc\": null, \"installed\": [" + keg10 + "]}" << QByteArray()
        << QStringList{"Formula | foo | foo | Command-line tool or library | 1.0"};
    // Of three kegs, the first has no version and the third has a number instead of a string,
    // which leaves 1.1.
    QTest::newRow("kegs without versions are passed over")
        << "{\"name\": \"foo\", \"installed\": [{\"time\": 1}, " + keg11 + ", {\"version\": 2}]}"
        << QByteArray() << QStringList{"Formula | foo | foo | Command-line tool or library | 1.1"};
    // A keg is there, so the formula counts as installed although its version is unknown; the
    // expected line ends with an empty version field.
    QTest::newRow("no keg has a version")
        << QByteArray(R"({"name": "foo", "installed": [{"time": 1}]})") << QByteArray()
        << QStringList{"Formula | foo | foo | Command-line tool or library | "};
    QTest::newRow("nameless formula")
        << QByteArray(R"({"name": "", "installed": [{"version": "1.0"}]})") << QByteArray()
        << QStringList{};
    // For a cask the version string itself is the sign of being installed, so an empty one drops
    // the entry, unlike the formula above with no known version.
    QTest::newRow("cask installed as an empty version")
        << QByteArray() << QByteArray(R"({"token": "foo", "installed": ""})") << QStringList{};
    QTest::newRow("formula not installed")
        << QByteArray(R"({"name": "foo", "installed": []})") << QByteArray() << QStringList{};
    QTest::newRow("formula installed null")
        << QByteArray(R"({"name": "foo", "installed": null})") << QByteArray() << QStringList{};
    // One element that is not an object spoils the whole list: the formula is dropped although its
    // 1.0 keg is readable. Compare the kegs without versions above, which are merely skipped.
    QTest::newRow("formula installed holds a non-object")
        << "{\"name\": \"foo\", \"installed\": [" + keg10 + ", \"1.1\"]}" << QByteArray()
        << QStringList{};
    // The full name does not stand in for a missing short one.
    QTest::newRow("formula without name")
        << "{\"full_name\": \"foo\", \"installed\": [" + keg10 + "]}" << QByteArray()
        << QStringList{};
    QTest::newRow("formula name null")
        << "{\"name\": null, \"installed\": [" + keg10 + "]}" << QByteArray() << QStringList{};

    // Casks give their version as a plain string here and as a list in the next row; both forms
    // have to be read.
    QTest::newRow("cask installed as a string")
        << QByteArray()
        << QByteArray(R"({"token": "foo", "full_token": "foo", "name": ["Foo"], "desc": "Foo app",
                          "installed": "1.2.3"})")
        << QStringList{"App | foo | Foo | Foo app | 1.2.3"};
    QTest::newRow("cask installed as a list")
        << QByteArray() << QByteArray(R"({"token": "foo", "installed": ["1.0", "1.1"]})")
        << QStringList{"App | foo | foo | Homebrew application | 1.0, 1.1"};
    // The first of several names is displayed.
    QTest::newRow("tapped cask, several names")
        << QByteArray()
        << QByteArray(R"({"token": "foo", "full_token": "user/tap/foo", "name": ["Foo", "Foo CE"],
                          "installed": "2.0"})")
        << QStringList{"App | user/tap/foo | Foo | Homebrew application | 2.0"};
    // All three fall back to the token. In the last one the 3 makes the list unusable, so the
    // valid "C" is not taken and the name shown is the lower-case c.
    QTest::newRow("cask names empty or not strings")
        << QByteArray() << QByteArray(R"({"token": "a", "name": [], "installed": "1"},
                         {"token": "b", "name": null, "installed": "1"},
                         {"token": "c", "name": ["C", 3], "installed": "1"})")
        << QStringList{"App | a | a | Homebrew application | 1",
                       "App | b | b | Homebrew application | 1",
                       "App | c | c | Homebrew application | 1"};
    QTest::newRow("cask installed null")
        << QByteArray() << QByteArray(R"({"token": "foo", "installed": null})") << QStringList{};
    QTest::newRow("cask installed empty list")
        << QByteArray() << QByteArray(R"({"token": "foo", "installed": []})") << QStringList{};
    QTest::newRow("cask installed missing")
        << QByteArray() << QByteArray(R"({"token": "foo"})") << QStringList{};
    // A number is not turned into the version "1.5"; the cask counts as not installed.
    QTest::newRow("cask installed a number")
        << QByteArray() << QByteArray(R"({"token": "foo", "installed": 1.5})") << QStringList{};
    // As with formulae, the full token does not replace the short one.
    QTest::newRow("cask without token")
        << QByteArray() << QByteArray(R"({"full_token": "foo", "installed": "1.0"})")
        << QStringList{};

    // A formula and a cask with the same display name keep the parser's order: formula first.
    QTest::newRow("formula and cask of one name")
        << "{\"name\": \"docker\", \"installed\": [" + keg10 + "]}"
        << QByteArray(R"({"token": "docker", "installed": "4.0"})")
        << QStringList{"Formula | docker | docker | Command-line tool or library | 1.0",
                       "App | docker | docker | Homebrew application | 4.0"};
}

void InstalledPackageTest::entries() {
    QFETCH(QByteArray, formulae);
    QFETCH(QByteArray, casks);
    QFETCH(QStringList, expected);
    const auto result = InstalledPackage::parse(document(formulae, casks));
    // Holds for the rows that expect no entries as well: dropping a package is not an error.
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(describeAll(result.value()), expected);
}

// `message` is only a part of the expected error text, enough to tell the causes apart.
void InstalledPackageTest::rejects_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("message");

    const QByteArray full = CatalogueFixtures::read(QStringLiteral("info_installed.json"));
    QTest::newRow("empty output") << QByteArray() << "no JSON";
    QTest::newRow("error text") << QByteArray("Error: Homebrew is not installed.")
                                << "not valid JSON";
    // Half of the fixture still has its opening brace, so there is JSON to read, but its lists and
    // objects are never closed.
    QTest::newRow("truncated") << full.left(full.size() / 2) << "not valid JSON";
    // The quotes belong to the expected text, so the message has to name the missing key.
    QTest::newRow("formulae missing") << QByteArray(R"({"casks": []})") << "\"formulae\"";
    QTest::newRow("casks missing") << QByteArray(R"({"formulae": []})") << "\"casks\"";
    // Null is refused like a missing list, whereas a null "installed" inside a package only means
    // that it is not installed.
    QTest::newRow("casks null") << QByteArray(R"({"formulae": [], "casks": null})") << "\"casks\"";
    // The first formula is well formed, yet the string after it fails the whole output instead of
    // being skipped.
    QTest::newRow("formulae holds a string")
        << QByteArray(R"({"formulae": [{"name": "a", "installed": [{}]}, "b"], "casks": []})")
        << "\"formulae\"";
    // The text between the outer braces, {"name": "wget"}, is an object in itself, so the
    // complaint is about its missing key and not about an array.
    QTest::newRow("v1 output") << QByteArray(R"([{"name": "wget"}])") << "\"formulae\"";
}

void InstalledPackageTest::rejects() {
    QFETCH(QByteArray, output);
    QFETCH(QString, message);
    const auto result = InstalledPackage::parse(output);
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains(message), qPrintable(result.error()));
}

void InstalledPackageTest::derivedValues_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("canUninstall");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("formula") << "Formula"
                             << "wget"
                             << "Formula:wget" << true
                             << QStringList{"uninstall", "--formula", "wget"};
    QTest::newRow("tapped formula")
        << "Formula"
        << "user/tap/foo"
        << "Formula:user/tap/foo" << true << QStringList{"uninstall", "--formula", "user/tap/foo"};
    QTest::newRow("cask") << "App"
                          << "firefox"
                          << "App:firefox" << true << QStringList{"uninstall", "--cask", "firefox"};
    // The kind is compared with case: "app" is not "App", so the command gets --formula, while the
    // id keeps the kind as written.
    QTest::newRow("other kind is a formula")
        << "app"
        << "foo"
        << "app:foo" << true << QStringList{"uninstall", "--formula", "foo"};
    // brew would take a token with a leading dash for an option. uninstallArguments() builds the
    // command all the same, so callers have to ask canUninstall() first.
    QTest::newRow("option-like token")
        << "Formula"
        << "-rf"
        << "Formula:-rf" << false << QStringList{"uninstall", "--formula", "-rf"};
    // A space rules a token out as well; in the arguments it stays one element and is not split.
    QTest::newRow("token with a space")
        << "App"
        << "a b"
        << "App:a b" << false << QStringList{"uninstall", "--cask", "a b"};
}

void InstalledPackageTest::derivedValues() {
    QFETCH(QString, kind);
    QFETCH(QString, token);
    QFETCH(QString, id);
    QFETCH(bool, canUninstall);
    QFETCH(QStringList, arguments);
    // Just the token and the kind vary between rows; the other three values show up in no
    // expectation.
    const InstalledPackage package{token, QStringLiteral("Name"), QStringLiteral("Detail"),
                                   QStringLiteral("1.0"), kind};
    // The kind is part of the id so that a formula and a cask with one token stay distinct, as in
    // Formula:docker and App:docker.
    QCOMPARE(package.id(), id);
    QCOMPARE(package.canUninstall(), canUninstall);
    QCOMPARE(package.uninstallArguments(), arguments);
}

QTEST_GUILESS_MAIN(InstalledPackageTest)
#include "InstalledPackageTest.moc"
