/*
 * Runs `PackageInfo::parse`, `formatBytes`, `installSizeText` and `homepageIsValid` on recorded
 * Homebrew output and on small hand-written JSON. Qt Test calls the private slots in turn, and a
 * slot with a `_data` partner runs once per row, with `QFETCH` reading the columns by name. Parsed
 * records are flattened by `describe` into one " | " separated line, so a row can state a whole
 * record as a single text, and the empty text stands for "no record". The slots share no state, so
 * they can run alone or in any order.
 */
#include "support/CatalogueFixtures.h"

#include "catalogue/PackageInfo.h"

#include <QTest>

#include <limits>

using CatalogueFixtures::describe;

// The details record: which package is used, fallbacks, sizes and safe homepages.
class PackageInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesFormula();
    void parsesCask();
    void realInstalledOutputHasNoSize();
    void parse_data();
    void parse();
    void formatBytes_data();
    void formatBytes();
    void homepageIsValid_data();
    void homepageIsValid();
};

void PackageInfoTest::parsesFormula() {
    const QByteArray output = CatalogueFixtures::read(QStringLiteral("info_formula.json"));
    // An empty output also makes `parse` return nothing, so checking it first tells a fixture that
    // was not read from a parser that failed.
    QVERIFY(!output.isEmpty());
    const std::optional<PackageInfo> info = PackageInfo::parse(output);
    QVERIFY(info.has_value());
    // The members are filled by position: token, name, kind, description, homepage, version,
    // dependencies, size text, caveats. Most are plain strings, so reordering the struct would
    // still compile here and only fail in the comparison.
    const PackageInfo expected{
        QStringLiteral("openssl@3"),
        QStringLiteral("openssl@3"),
        QStringLiteral("Formula"),
        QStringLiteral("Cryptography and SSL/TLS Toolkit"),
        QStringLiteral("https://openssl-library.org"),
        QStringLiteral("3.5.2"),
        {QStringLiteral("ca-certificates")},
        QStringLiteral("1.5 MB"),
        QStringLiteral("A CA file has been bootstrapped using certificates from the system\n"
                       "keychain. To add additional certificates, place .pem files in\n"
                       "  $HOMEBREW_PREFIX/etc/openssl@3/certs\n\n"
                       "and run\n"
                       "  $HOMEBREW_PREFIX/opt/openssl@3/bin/c_rehash")};
    // The text comparison comes first because its failure prints both records, while a failed
    // `QVERIFY` on the next line says no more than that they differ.
    QCOMPARE(describe(*info), describe(expected));
    QVERIFY(*info == expected);
    QVERIFY(info->homepageIsValid());
}

void PackageInfoTest::parsesCask() {
    const QByteArray output = CatalogueFixtures::read(QStringLiteral("info_cask.json"));
    QVERIFY(!output.isEmpty());
    // A warning line before the JSON and a line feed after it must not stop the parser from
    // finding the object.
    const std::optional<PackageInfo> info = PackageInfo::parse("Warning: x\n" + output + "\n");
    QVERIFY(info.has_value());
    // `describe` puts the kind first, then token, name, description, homepage, version,
    // dependencies, size and caveats. The comma in "4.44.3,202357" belongs to the version, while
    // those in the next field separate dependencies.
    QCOMPARE(describe(*info),
             "App | docker-desktop | Docker Desktop | App to build and share containerised "
             "applications and microservices | https://www.docker.com/products/docker-desktop | "
             "4.44.3,202357 | qemu,socket_vmnet,someuser/apps/docker-helper | (no size) | "
             "If your Docker Desktop installation is not working, run:\n"
             "  /Applications/Docker.app/Contents/MacOS/install");
}

void PackageInfoTest::realInstalledOutputHasNoSize() {
    // Homebrew never prints "installed_size"; only the first formula is used.
    const std::optional<PackageInfo> info =
        PackageInfo::parse(CatalogueFixtures::read(QStringLiteral("info_installed.json")));
    QVERIFY(info.has_value());
    QCOMPARE(info->token, QStringLiteral("openssl@3"));
    QVERIFY(!info->installSize.has_value());
    // An absent size reads as empty text. It differs from a size of zero, which is present and
    // reads as a dash.
    QCOMPARE(info->installSizeText(), QString());
}

// Each row changes one thing in otherwise minimal JSON, so the rest of the expected line shows the
// fallbacks: a description chosen by kind, an empty homepage, a dash for the version and no
// dependencies.
void PackageInfoTest::parse_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("expected"); // empty: nothing

    // "full_name" alone does not make a formula usable, so the parser goes on to the casks as if
    // no formula had been listed.
    QTest::newRow("formula without name gives the cask")
        << QByteArray(R"({"formulae": [{"full_name": "a"}], "casks": [{"token": "b"}]})")
        << "App | b | b | Homebrew application |  | — |  | (no size) | (no caveats)";
    QTest::newRow("formula wins over cask")
        << QByteArray(R"({"formulae": [{"name": "a"}, {"name": "z"}], "casks": [{"token": "b"}]})")
        << "Formula | a | a | Command-line tool or library |  | — |  | (no size) | (no caveats)";
    QTest::newRow("only the first cask")
        << QByteArray(R"({"formulae": [], "casks": [{"token": "b"}, {"token": "c"}]})")
        << "App | b | b | Homebrew application |  | — |  | (no size) | (no caveats)";
    // The first cask decides: "full_token" cannot replace "token", and the parser does not move on
    // to "c".
    QTest::newRow("first cask without token")
        << QByteArray(R"({"formulae": [], "casks": [{"full_token": "b"}, {"token": "c"}]})")
        << QString();
    // A missing list counts as an empty one here, whereas the update and search parsers report a
    // missing "casks" as an error.
    QTest::newRow("formulae missing, cask present")
        << QByteArray(R"({"casks": [{"token": "b", "version": "2"}]})")
        << "App | b | b | Homebrew application |  | 2 |  | (no size) | (no caveats)";
    // The full name becomes the token and the short name stays the name. A null field takes the
    // same fallback as a missing one.
    QTest::newRow("tapped formula, null fields")
        << QByteArray(R"({"formulae": [{"name": "f", "full_name": "u/t/f", "desc": null,
                          "homepage": null, "versions": {"stable": null}, "dependencies": null,
                          "caveats": null}], "casks": []})")
        << "Formula | u/t/f | f | Command-line tool or library |  | — |  | (no size) | "
           "(no caveats)";
    QTest::newRow("blank caveats are absent")
        << QByteArray(R"({"formulae": [{"name": "f", "caveats": " \n\t\n "}], "casks": []})")
        << "Formula | f | f | Command-line tool or library |  | — |  | (no size) | (no caveats)";
    // One wrong item discards the whole dependency list, so "a" is lost too, but the record itself
    // survives.
    QTest::newRow("dependencies with a non-string")
        << QByteArray(R"({"formulae": [{"name": "f", "dependencies": ["a", 1]}], "casks": []})")
        << "Formula | f | f | Command-line tool or library |  | — |  | (no size) | (no caveats)";
    // The names under "cask" become dependencies. The "macos" entry is a system requirement, not a
    // package, so it is left out.
    QTest::newRow("cask depends_on only casks")
        << QByteArray(R"({"formulae": [], "casks": [{"token": "b", "depends_on": {"cask": ["c"],
                          "macos": {">=": ["12"]}}}]})")
        << "App | b | b | Homebrew application |  | — | c | (no size) | (no caveats)";
    QTest::newRow("cask depends_on not an object")
        << QByteArray(R"({"formulae": [], "casks": [{"token": "b", "depends_on": ["c"]}]})")
        << "App | b | b | Homebrew application |  | — |  | (no size) | (no caveats)";
    // A size is not taken from a cask, even a numeric one; 2048 would otherwise show as "2.0 KB".
    QTest::newRow("cask installed_size ignored")
        << QByteArray(R"({"formulae": [], "casks": [{"token": "b", "installed": "1",
                          "installed_size": 2048}]})")
        << "App | b | b | Homebrew application |  | — |  | (no size) | (no caveats)";
    // The first entry has no size and the second has a string, so both are passed over. The third
    // gives 1536 / 1024 = 1.5 KB, and 4096 is not used.
    QTest::newRow("first numeric size wins")
        << QByteArray(R"({"formulae": [{"name": "f", "installed": [{"version": "1"},
                          {"installed_size": "9"}, {"installed_size": 1536},
                          {"installed_size": 4096}]}], "casks": []})")
        << "Formula | f | f | Command-line tool or library |  | — |  | 1.5 KB | (no caveats)";
    // Zero is still a number, so the size is present and formatted as a dash, not reported as "(no
    // size)".
    QTest::newRow("zero size")
        << QByteArray(R"({"formulae": [{"name": "f", "installed": [{"installed_size": 0}]}],
                          "casks": []})")
        << "Formula | f | f | Command-line tool or library |  | — |  | — | (no caveats)";
    // 1e300 does not fit a `qint64`. The expected text equals that of the largest `qint64`, so the
    // value has to be capped before it is formatted, not wrapped or dropped.
    QTest::newRow("size beyond 64 bits")
        << QByteArray(R"({"formulae": [{"name": "f", "installed": [{"installed_size": 1e300}]}],
                          "casks": []})")
        << "Formula | f | f | Command-line tool or library |  | — |  | 8388608.0 TB | "
           "(no caveats)";
    // A single entry that is not an object discards the whole list, even though the entry before
    // it holds a size that would read "1 B".
    QTest::newRow("installed not a list of objects")
        << QByteArray(R"({"formulae": [{"name": "f", "installed": [{"installed_size": 1},
                          "x"]}], "casks": []})")
        << "Formula | f | f | Command-line tool or library |  | — |  | (no size) | (no caveats)";
    QTest::newRow("nothing listed") << QByteArray(R"({"formulae": [], "casks": []})") << QString();
    QTest::newRow("garbage") << QByteArray("Error: No available formula") << QString();
    // The formula object is complete, but the list and outer object are never closed, so nothing
    // is salvaged from it.
    QTest::newRow("truncated") << QByteArray(R"({"formulae": [{"name": "f"})") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    // This is valid JSON, but the top level must be an object.
    QTest::newRow("array") << QByteArray("[1]") << QString();
}

void PackageInfoTest::parse() {
    QFETCH(QByteArray, output);
    QFETCH(QString, expected);
    const std::optional<PackageInfo> info = PackageInfo::parse(output);
    QCOMPARE(info ? describe(*info) : QString(), expected);
}

// Units step by 1024. Plain bytes are shown without decimals and larger units with one.
void PackageInfoTest::formatBytes_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    constexpr qint64 kb = 1024;
    QTest::newRow("negative") << qint64(-1) << "—";
    QTest::newRow("zero") << qint64(0) << "—";
    QTest::newRow("one") << qint64(1) << "1 B";
    QTest::newRow("512") << qint64(512) << "512 B";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    QTest::newRow("1024") << kb << "1.0 KB";
    QTest::newRow("1536") << qint64(1536) << "1.5 KB";
    // 1048516 / 1024 is about 1023.94, which still rounds to 1023.9 and so stays in KB.
    QTest::newRow("just below a MB") << kb * kb - 60 << "1023.9 KB";
    // Rounding up to "1024.0 KB" moves to the next unit instead.
    QTest::newRow("rounds to a MB") << kb * kb - 1 << "1.0 MB";
    QTest::newRow("1 MB") << kb * kb << "1.0 MB";
    QTest::newRow("1 GB") << kb * kb * kb << "1.0 GB";
    // The multiplication has to come before the division: `5 / 2` on its own is 2 in integer
    // arithmetic and would test 2 GB.
    QTest::newRow("2.5 GB") << kb * kb * kb * 5 / 2 << "2.5 GB";
    QTest::newRow("1 TB") << kb * kb * kb * kb << "1.0 TB";
    // TB is the last unit, so 1024.0 stays here instead of moving on as it does from KB to MB.
    QTest::newRow("stays in TB") << kb * kb * kb * kb * kb << "1024.0 TB";
    // 2^63 - 1 divided by 2^40 is just under 2^23, which rounds to 8388608.0.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "8388608.0 TB";
}

void PackageInfoTest::formatBytes() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(PackageInfo::formatBytes(bytes), text);
}

// A homepage needs an http or https scheme in any letter case and also a host; the refused rows
// each break at least one of these.
void PackageInfoTest::homepageIsValid_data() {
    QTest::addColumn<QString>("homepage");
    QTest::addColumn<bool>("valid");

    QTest::newRow("https") << "https://jqlang.org/" << true;
    QTest::newRow("http with path") << "http://www.gnu.org/software/wget/" << true;
    QTest::newRow("scheme in capitals") << "HTTPS://EXAMPLE.ORG/x" << true;
    QTest::newRow("port and query") << "https://example.org:8443/a?b=c#d" << true;
    QTest::newRow("ftp") << "ftp://ftp.gnu.org/gnu/wget/" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("mailto") << "mailto:someone@example.org" << false;
    QTest::newRow("no host") << "https://" << false;
    // With a single slash, "path" is a path and not a host, so the host is empty although the
    // scheme is right.
    QTest::newRow("no host, path") << "https:/path" << false;
    QTest::newRow("no scheme") << "//example.org/" << false;
    QTest::newRow("not a URL") << "not a url" << false;
    QTest::newRow("empty") << "" << false;
}

void PackageInfoTest::homepageIsValid() {
    QFETCH(QString, homepage);
    QFETCH(bool, valid);
    // The other members keep their defaults, so the result depends on the homepage alone.
    PackageInfo info;
    info.homepage = homepage;
    QCOMPARE(info.homepageIsValid(), valid);
}

// The guiless main creates a `QCoreApplication`, so the tests need no display. The .moc include
// below is needed because the `Q_OBJECT` class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(PackageInfoTest)
#include "PackageInfoTest.moc"
