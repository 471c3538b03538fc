/*
 * Checks the pure functions of AppUpdate: building addresses, reading release data, comparing
 * versions and parsing checksum lists. Nothing is fetched, since the tests pass text or URLs in
 * and compare what comes out. Most tests are a table of named rows with a short function that runs
 * for each row. Optional results are turned into text by shown, so that one column can hold both a
 * value and its absence, and localEndpoints gives fixed addresses where the result should not
 * depend on the build settings.
 */
#include "update/AppUpdate.h"

#include "BuildSettings.h"

#include <QTest>

namespace {

// How an absent result appears in the tables.
const QString none = QStringLiteral("<none>");

// Absence gets a text of its own, so that it stays distinguishable from a result that is present
// but empty.
QString shown(const std::optional<QString>& value) {
    return value.value_or(none);
}

// Full encoding keeps percent escapes in the text, so an address is compared in the form in which
// it would be sent.
QString shown(const std::optional<QUrl>& value) {
    return value ? value->toString(QUrl::FullyEncoded) : none;
}

// JSON written with single quotes, which stand for double quotes.
QByteArray json(const char* text) {
    // Every single quote is replaced, so the text cannot contain an apostrophe of its own.
    return QByteArray(text).replace('\'', '"');
}

// The three bases differ in port, so an address built from the wrong one fails the comparison. One
// ends with a slash and one has a path, to cover both ways of joining.
AppUpdate::Endpoints localEndpoints() {
    AppUpdate::Endpoints endpoints;
    endpoints.repo = QStringLiteral("owner/cellarix");
    endpoints.apiBase = QUrl(QStringLiteral("http://127.0.0.1:8081"));
    endpoints.webBase = QUrl(QStringLiteral("http://127.0.0.1:8082/"));
    endpoints.downloadSite = QUrl(QStringLiteral("http://127.0.0.1:8083/site"));
    return endpoints;
}

QByteArray releaseWithAssets(const QByteArray& assets) {
    // Only the opening goes through json; the assets must already be JSON and are inserted as they
    // are, which also allows a value that is not an array.
    return json("{'tag_name': 'v2.0', 'assets': ") + assets + "}";
}

} // namespace

class AppUpdateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected addresses are put together from the build settings, so the test keeps holding
    // when another owner, repository or host is configured.
    void standardEndpointsComeFromTheBuildSettings() {
        const AppUpdate::Endpoints endpoints = AppUpdate::Endpoints::standard();
        const QString repo = QString::fromUtf8(BuildSettings::releaseOwner) + QLatin1Char('/') +
                             QString::fromUtf8(BuildSettings::releaseRepo);
        QCOMPARE(AppUpdate::repo(), repo);
        const QString api = QLatin1String("https://") +
                            QString::fromUtf8(BuildSettings::githubApiHost) +
                            QLatin1String("/repos/") + repo + QLatin1String("/releases/latest");
        QCOMPARE(AppUpdate::latestReleaseAPI().toString(), api);
        const QString page = QLatin1String("https://") +
                             QString::fromUtf8(BuildSettings::githubWebHost) + QLatin1Char('/') +
                             repo + QLatin1String("/releases/latest");
        QCOMPARE(AppUpdate::latestReleasePage().toString(), page);
        QCOMPARE(AppUpdate::checksumsURL().scheme(), QStringLiteral("https"));
        QVERIFY(
            AppUpdate::checksumsURL().path().endsWith(QLatin1String("/downloads/SHA256SUMS.txt")));
        // Leaving out the argument must give the same address as passing the standard endpoints.
        QCOMPARE(AppUpdate::checksumsURL(), AppUpdate::checksumsURL(endpoints));
    }

    void localEndpointsBuildTheSamePaths() {
        const AppUpdate::Endpoints endpoints = localEndpoints();
        QCOMPARE(AppUpdate::latestReleaseAPI(endpoints).toString(),
                 QStringLiteral("http://127.0.0.1:8081/repos/owner/cellarix/releases/latest"));
        // The web base ends with a slash, which must not be doubled in front of the owner.
        QCOMPARE(AppUpdate::latestReleasePage(endpoints).toString(),
                 QStringLiteral("http://127.0.0.1:8082/owner/cellarix/releases/latest"));
        // The download site's own path "/site" must be kept in front of "downloads".
        QCOMPARE(AppUpdate::checksumsURL(endpoints).toString(),
                 QStringLiteral("http://127.0.0.1:8083/site/downloads/SHA256SUMS.txt"));
    }

    // A version becomes a list of whole numbers: surrounding white space and one leading v are
    // dropped, and the numbers end where a suffix begins.
    void versionComponents_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("components");
        QTest::newRow("leading v") << "v1.2.3" << QList<qint64>{1, 2, 3};
        QTest::newRow("upper-case V, white space") << " \tV2.0\n" << QList<qint64>{2, 0};
        // The piece "10-rc1" contributes its number 10, and the digit inside the suffix does not
        // become a component.
        QTest::newRow("pre-release suffix") << "1.10-rc1" << QList<qint64>{1, 10};
        QTest::newRow("suffix after a space") << "1.2 beta 3" << QList<qint64>{1, 2};
        QTest::newRow("no digits") << "nightly" << QList<qint64>{};
        QTest::newRow("empty") << "" << QList<qint64>{};
        // After one v is dropped the text is "v1", which does not start with a digit, so there are
        // no components.
        QTest::newRow("only one v dropped") << "vv1" << QList<qint64>{};
        // Empty pieces leave no zero behind: ".1..2." has five pieces, of which two count.
        QTest::newRow("empty pieces dropped") << ".1..2." << QList<qint64>{1, 2};
        QTest::newRow("leading zeros") << "01.002" << QList<qint64>{1, 2};
        // The middle piece is an Arabic-Indic digit two. It is skipped without ending the list, so
        // the 3 after it still counts.
        QTest::newRow("non-ASCII numerals dropped")
            << QStringLiteral("1.\u0662.3") << QList<qint64>{1, 3};
        // The middle piece has twenty digits and does not fit a qint64, so it is dropped; the last
        // one is the largest qint64 and must be kept exactly.
        QTest::newRow("too large for 64 bits dropped")
            << "1.99999999999999999999.9223372036854775807"
            << QList<qint64>{1, 9223372036854775807LL};
    }

    void versionComponents() {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, components);
        QCOMPARE(AppUpdate::versionComponents(text), components);
    }

    // The question is whether a is strictly newer than b, so equal versions give false in either
    // order.
    void isNewer_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        // Places are compared as numbers: 10 is greater than 9, although as text "1.10" would sort
        // before "1.9".
        QTest::newRow("minor with two digits") << "v1.10.0"
                                               << "1.9.9" << true;
        QTest::newRow("older") << "1.9.9"
                               << "v1.10.0" << false;
        // The missing third place counts as 0, which makes the two equal.
        QTest::newRow("missing place is 0") << "1.2"
                                            << "1.2.0" << false;
        QTest::newRow("extra zero place") << "1.2.0"
                                          << "1.2" << false;
        QTest::newRow("tag against bundle version") << "v1.2"
                                                    << "1.2.0" << false;
        QTest::newRow("extra non-zero place") << "1.2.1"
                                              << "1.2" << true;
        // The first place that differs decides, 2 against 1, whatever the number of places after
        // it.
        QTest::newRow("shorter but greater") << "2"
                                             << "1.99.99" << true;
        // The suffix is left out of the comparison, so 1.3 stands against 1.2.9 and wins at the
        // second place.
        QTest::newRow("pre-release suffix ignored") << "1.3-beta"
                                                    << "1.2.9" << true;
        // A text without numbers has no components. This is not the same as version 0: with either
        // side empty the answer is false, as this row and the next show.
        QTest::newRow("tag without digits is never newer") << "latest"
                                                           << "0.1" << false;
        QTest::newRow("nothing is newer than a tag without digits") << "9.9"
                                                                    << "latest" << false;
        // In contrast to a tag without digits, "0" has one component, so a real release counts as
        // newer than it.
        QTest::newRow("unknown running version 0") << "0.0.1"
                                                   << "0" << true;
    }

    void isNewer() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, newer);
        QCOMPARE(AppUpdate::isNewer(a, b), newer);
    }

    // A tag is returned exactly as it was written, or not at all when it is blank, not a string or
    // not found in an object at the top level.
    void tagName_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("tag");
        QTest::newRow("plain") << json("{'tag_name': 'v1.4.0', 'assets': []}") << "v1.4.0";
        // White space matters only for deciding whether the tag is blank; it is not removed from
        // the result.
        QTest::newRow("returned untrimmed") << json("{'tag_name': ' v1.4 '}") << " v1.4 ";
        // The doubled backslash leaves an escape for the JSON parser, which turns it into a tab;
        // the tag is then nothing but white space.
        QTest::newRow("blank") << json("{'tag_name': ' \\t '}") << none;
        QTest::newRow("empty") << json("{'tag_name': ''}") << none;
        QTest::newRow("not a string") << json("{'tag_name': 14}") << none;
        QTest::newRow("missing") << json("{'name': 'v1.4.0'}") << none;
        QTest::newRow("top level array") << json("[{'tag_name': 'v1.4.0'}]") << none;
        // An answer that is not JSON, such as an error page, must give no tag.
        QTest::newRow("not JSON") << QByteArray("<html>rate limited</html>") << none;
        QTest::newRow("truncated") << json("{'tag_name': 'v1.4.0'") << none;
    }

    void tagName() {
        // The fetched variable hides the helper function json, which is therefore usable in the
        // table but not here.
        QFETCH(QByteArray, json);
        QFETCH(QString, tag);
        QCOMPARE(shown(AppUpdate::tagName(json)), tag);
    }

    // The first asset that qualifies is taken, in the order of the list: its name ends in .zip in
    // any case, and its address is a valid web address.
    void zipAssetURL_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("url");
        // The text file before it is passed over, and the second zip is not reached.
        QTest::newRow("first zip asset")
            << releaseWithAssets(json("["
                                      "{'name': 'SHA256SUMS.txt', 'browser_download_url': "
                                      "'https://h/d/SHA256SUMS.txt'},"
                                      "{'name': 'Cellarix-2.0.zip', 'browser_download_url': "
                                      "'https://h/d/Cellarix-2.0.zip'},"
                                      "{'name': 'Other-2.0.zip', 'browser_download_url': "
                                      "'https://h/d/Other-2.0.zip'}]"))
            << "https://h/d/Cellarix-2.0.zip";
        QTest::newRow("upper-case extension")
            << releaseWithAssets(json(
                   "[{'name': 'Cellarix-2.0.ZIP', 'browser_download_url': 'https://h/C.ZIP'}]"))
            << "https://h/C.ZIP";
        QTest::newRow("no zip asset")
            << releaseWithAssets(json(
                   "[{'name': 'Cellarix-2.0.dmg', 'browser_download_url': 'https://h/C.dmg'}]"))
            << none;
        // A missing address and one that is a number are both skipped, and the search goes on to
        // the third asset.
        QTest::newRow("zip without URL skipped")
            << releaseWithAssets(
                   json("[{'name': 'a.zip'},"
                        "{'name': 'b.zip', 'browser_download_url': 7},"
                        "{'name': 'c.zip', 'browser_download_url': 'https://h/c.zip'}]"))
            << "https://h/c.zip";
        // The space makes the first address invalid under strict parsing; it is not repaired by
        // encoding the space.
        QTest::newRow("unparsable URL skipped")
            << releaseWithAssets(
                   json("[{'name': 'a.zip', 'browser_download_url': 'https://h/a b.zip'},"
                        "{'name': 'b.zip', 'browser_download_url': 'https://h/b.zip'}]"))
            << "https://h/b.zip";
        // A file address and a relative one are both refused, so neither can be offered as a
        // download.
        QTest::newRow("non-web URL skipped")
            << releaseWithAssets(
                   json("[{'name': 'a.zip', 'browser_download_url': 'file:///etc/a.zip'},"
                        "{'name': 'b.zip', 'browser_download_url': 'relative/b.zip'}]"))
            << none;
        // The string in the list is no object and is skipped, even though it ends in .zip. The
        // asset after it shows that plain http is accepted as well as https.
        QTest::newRow("asset not an object skipped")
            << releaseWithAssets(
                   json("['x.zip', {'name': 'b.zip', 'browser_download_url': 'http://h/b.zip'}]"))
            << "http://h/b.zip";
        // A single asset object in place of the list is not taken for a list of one.
        QTest::newRow("assets not an array")
            << releaseWithAssets(json("{'name': 'a.zip'}")) << none;
        QTest::newRow("not JSON") << QByteArray("nope") << none;
    }

    void zipAssetURL() {
        QFETCH(QByteArray, json);
        QFETCH(QString, url);
        QCOMPARE(shown(AppUpdate::zipAssetURL(json)), url);
    }

    // The tag is the last part of the path, accepted only when it follows "tag" and contains a
    // number.
    void tagFromReleasePageURL_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("tag");
        QTest::newRow("tag page") << "https://github.com/o/cellarix/releases/tag/v2.0"
                                  << "v2.0";
        QTest::newRow("trailing slash") << "https://github.com/o/cellarix/releases/tag/v2.0/"
                                        << "v2.0";
        // The escape is decoded, so "%2B" comes back as a plus sign.
        QTest::newRow("escaped tag") << "https://github.com/o/r/releases/tag/v2.0%2Bbuild"
                                     << "v2.0+build";
        // The list of releases has no tag in its path, so nothing can be read from it.
        QTest::newRow("no redirect") << "https://github.com/o/cellarix/releases" << none;
        QTest::newRow("last part without digits")
            << "https://github.com/o/cellarix/releases/tag/latest" << none;
        QTest::newRow("not after tag") << "https://github.com/o/cellarix/releases/v2.0" << none;
        QTest::newRow("only one part") << "https://github.com/v2.0" << none;
    }

    void tagFromReleasePageURL() {
        QFETCH(QString, url);
        QFETCH(QString, tag);
        QCOMPARE(shown(AppUpdate::tag(QUrl(url))), tag);
    }

    // A missing URL is allowed as input and gives no tag.
    void tagFromAbsentURL() { QCOMPARE(AppUpdate::tag(std::nullopt), std::nullopt); }

    // Both functions share one table, because the asset's file name contains the display version.
    void displayVersionAndAssetName_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("version");
        QTest::newRow("upper-case V") << "V3.1"
                                      << "3.1";
        // Spaces and tabs are removed first, so the v is found at the start and dropped.
        QTest::newRow("lower-case v, spaces and tabs") << " \tv1.4.0 "
                                                       << "1.4.0";
        QTest::newRow("no v") << " 2.0-beta\t"
                              << "2.0-beta";
        QTest::newRow("only one v") << "vv1"
                                    << "v1";
        // Only spaces and tabs are trimmed here, whereas versionComponents also accepts a line
        // break at the end.
        QTest::newRow("line break kept") << "1.0\n"
                                         << "1.0\n";
    }

    void displayVersionAndAssetName() {
        QFETCH(QString, tag);
        QFETCH(QString, version);
        QCOMPARE(AppUpdate::displayVersion(tag), version);
        QCOMPARE(AppUpdate::assetFileName(tag),
                 QLatin1String("Cellarix-") + version + QLatin1String(".zip"));
    }

    // The folder in the address keeps the tag as it is, while the file name uses the display
    // version: v1.4.0 gives ".../v1.4.0/Cellarix-1.4.0.zip".
    void fallbackZipURL_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("url");
        QTest::newRow("tag with v")
            << "v1.4.0"
            << "http://127.0.0.1:8082/owner/cellarix/releases/download/v1.4.0/Cellarix-1.4.0.zip";
        QTest::newRow("tag without v")
            << "2.0"
            << "http://127.0.0.1:8082/owner/cellarix/releases/download/2.0/Cellarix-2.0.zip";
        // A space inside the tag does not form a valid address, so there is no result instead of
        // one with the space encoded.
        QTest::newRow("tag with spaces") << "v1.4 final" << none;
    }

    void fallbackZipURL() {
        QFETCH(QString, tag);
        QFETCH(QString, url);
        QCOMPARE(shown(AppUpdate::fallbackZipURL(tag, localEndpoints())), url);
    }

    // Without endpoints the standard ones apply, so the host and the repository are compared with
    // the configured values.
    void fallbackZipURLOnTheConfiguredWebHost() {
        const std::optional<QUrl> url = AppUpdate::fallbackZipURL(QStringLiteral("v1.4.0"));
        // The checks after this dereference the optional, so the test has to stop here when it is
        // empty.
        QVERIFY(url.has_value());
        QCOMPARE(url->scheme(), QStringLiteral("https"));
        QCOMPARE(url->host(), QString::fromUtf8(BuildSettings::githubWebHost));
        QCOMPARE(url->path(), QLatin1Char('/') + AppUpdate::repo() +
                                  QLatin1String("/releases/download/v1.4.0/Cellarix-1.4.0.zip"));
    }

    void parseChecksums_data() {
        const QString a(64, QLatin1Char('a'));
        // Sixteen characters four times make the 64 hexadecimal digits of a SHA-256 digest; the
        // pattern has both digits and letters, so a change of case shows.
        const QString b = QStringLiteral("0123456789abcdef").repeated(4);
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries"); // "name=digest", sorted by name
        // The input lists 1.4.0 first, but the entries are expected sorted by name, as the map
        // yields them.
        QTest::newRow("sha256sum output")
            << a + "  Cellarix-1.4.0.zip\n" + b + "  Cellarix-1.3.0.zip\n"
            << QStringList{"Cellarix-1.3.0.zip=" + b, "Cellarix-1.4.0.zip=" + a};
        // Digests are stored in lower case, so the case used in the list makes no difference to a
        // later comparison with them.
        QTest::newRow("upper-case digest stored lower-cased")
            << b.toUpper() + " Cellarix-1.4.0.zip" << QStringList{"Cellarix-1.4.0.zip=" + b};
        // One digit short of 64, the first word is no digest and the line is left out without an
        // error.
        QTest::newRow("63 characters ignored") << a.left(63) + "  x.zip" << QStringList{};
        // The length is right here, but g is not a hexadecimal digit.
        QTest::newRow("letter beyond f ignored") << a.left(63) + "g  x.zip" << QStringList{};
        // The words between the digest and the last one are dropped, so a name containing spaces
        // is reduced to its last word.
        QTest::newRow("last word is the name")
            << a + " one two three.zip" << QStringList{"three.zip=" + a};
        // The star that marks binary mode stays part of the name, so such an entry is not found
        // under the plain file name.
        QTest::newRow("binary-mode star kept")
            << a + " *Cellarix-1.4.0.zip" << QStringList{"*Cellarix-1.4.0.zip=" + a};
        // Words are separated by spaces only; with a tab the line is a single word and has no
        // name.
        QTest::newRow("tab is not a separator") << a + "\tx.zip" << QStringList{};
        // The name occurs twice and the second digest replaces the first. The carriage returns
        // must not end up in the name.
        QTest::newRow("later line wins") << a + "  x.zip\r\n" + b + "  x.zip\r\n"
                                         << QStringList{"x.zip=" + b};
        // Vertical tab, form feed, next line, line separator, paragraph separator and a lone
        // carriage return each end a line, so the seven entries stay apart.
        QTest::newRow("every line break")
            << a + " p.zip\v" + a + " q.zip\f" + a + QStringLiteral(" r.zip\u0085") + a +
                   QStringLiteral(" s.zip\u2028") + a + QStringLiteral(" t.zip\u2029") + a +
                   " u.zip\r" + a + " v.zip"
            << QStringList{"p.zip=" + a, "q.zip=" + a, "r.zip=" + a, "s.zip=" + a,
                           "t.zip=" + a, "u.zip=" + a, "v.zip=" + a};
        // A digest without a name gives no entry, and neither does the empty line after it.
        QTest::newRow("digest alone") << a + "\n\n" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void parseChecksums() {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        const QMap<QString, QString> digests = AppUpdate::parseChecksums(text);
        QStringList found;
        // QMap iterates in ascending order of its keys, so the list built here can be compared
        // directly with the sorted column.
        for (auto it = digests.cbegin(); it != digests.cend(); ++it)
            found.append(it.key() + QLatin1Char('=') + it.value());
        QCOMPARE(found, entries);
    }
};

QTEST_GUILESS_MAIN(AppUpdateTest)
#include "AppUpdateTest.moc"
