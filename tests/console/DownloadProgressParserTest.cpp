/*
 * Checks how single lines of Homebrew and curl output become download actions, and how those
 * actions build up a download state. Most tests are table driven: a function ending in _data fills
 * the rows, and the test of the same name runs once per row and fetches the columns by name. The
 * helpers for sizes, file names and metadata URLs have tables of their own. The last two tests
 * push recorded bytes through DownloadProgress::applyText, so they cover line splitting, parsing
 * and state changes together, and they need the fixture files in the source tree.
 */
#include "console/DownloadProgressParser.h"
#include "console/DownloadProgress.h"
#include "support/ConsolePrinters.h"

#include "TestSupport.h"

#include <QFile>
#include <QTest>

using Action = DownloadProgressParser::Action;

namespace {

// Gives an empty array when the file cannot be opened, without failing the test. Callers therefore
// have to check for content they expect before relying on the result.
QByteArray fixture(const QString& name) {
    QFile file(TestSupport::sourceDir() + QStringLiteral("/tests/console/fixtures/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test finds the tests through the meta-object, so they have to stay private slots. A slot
// whose name ends in _data only supplies rows and is not run as a test.
class DownloadProgressParserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values in a row are streamed in the order of the addColumn calls, with matching types. A new
    // column means extending each row.
    void parse_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Action>("expected");

        const QString blob =
            QStringLiteral("https://ghcr.io/v2/homebrew/core/wget/blobs/sha256:4d1f");
        QTest::newRow("header with bottle blob URL")
            << QStringLiteral("==> Downloading ") + blob << Action::start(blob, "sha256:4d1f");
        const QString manifest =
            QStringLiteral("https://ghcr.io/v2/homebrew/core/wget/manifests/1.25.0");
        // The no-break space, blank and tab around the line must be dropped before the arrow is
        // matched, and must not end up in the URL or the name.
        QTest::newRow("header indented and padded with no-break spaces")
            << QStringLiteral("\u00a0 ==> Downloading ") + manifest + QStringLiteral(" \t")
            << Action::start(manifest, "1.25.0");
        // Both the query and the fragment contain a slash. Taking the text after the last slash
        // before cutting them off would give "2" instead of "pkg-1.0.tar.gz".
        const QString query =
            QStringLiteral("https://example.com/files/pkg-1.0.tar.gz?token=a/b#part/2");
        QTest::newRow("query and fragment are not part of the name")
            << QStringLiteral("==> Downloading ") + query << Action::start(query, "pkg-1.0.tar.gz");
        QTest::newRow("host only gives the host")
            << QStringLiteral("==> Downloading https://example.com")
            << Action::start("https://example.com", "example.com");
        // The scheme is matched without regard to case, but the URL and the name keep the spelling
        // of the line.
        QTest::newRow("upper-case scheme is a URL")
            << QStringLiteral("==> Downloading HTTPS://Example.com/a/B.zip")
            << Action::start("HTTPS://Example.com/a/B.zip", "B.zip");
        const QString escaped = QStringLiteral("https://download-installer.cdn.mozilla.net/pub/"
                                               "firefox/releases/146.0.1/mac/en-US/"
                                               "Firefox%20146.0.1.dmg");
        // Only the name is decoded, %20 becoming a blank. The URL in the action stays escaped.
        QTest::newRow("percent escapes decoded") << QStringLiteral("==> Downloading ") + escaped
                                                 << Action::start(escaped, "Firefox 146.0.1.dmg");
        // This heading follows the one that announced the download. Treating it like other section
        // titles would give finish and drop the download before its first bar frame.
        QTest::newRow("redirect of an announced download")
            << QStringLiteral("==> Downloading from https://pkg-containers.githubusercontent.com/"
                              "ghcr1/blobs/sha256:4d1f?se=2026-08-22T12%3A40%3A00Z&sig=x")
            << Action::none();
        QTest::newRow("API data heading")
            << QStringLiteral("==> Downloading Homebrew API data") << Action::none();
        // Homebrew's own metadata fetches are not announced as downloads, even though the line has
        // the form of a normal header with a URL.
        QTest::newRow("API packages file")
            << QStringLiteral(
                   "==> Downloading "
                   "https://formulae.brew.sh/api/internal/packages.x86_64_linux.jws.json")
            << Action::none();
        QTest::newRow("API formula list")
            << QStringLiteral("==> Downloading https://formulae.brew.sh/api/formula.json")
            << Action::none();
        // The path has to begin with /api/. Here /api/ only comes after /docs, so the download is
        // announced although host and .json ending match.
        QTest::newRow("formula host outside /api/ is shown")
            << QStringLiteral("==> Downloading https://formulae.brew.sh/docs/api/index.json")
            << Action::start("https://formulae.brew.sh/docs/api/index.json", "index.json");
        QTest::newRow("header naming no URL")
            << QStringLiteral("==> Downloading bottle manifests") << Action::none();

        // A heading that is not about downloading means the previous download is over. The next
        // row shows that the arrow is what makes it a heading.
        QTest::newRow("other section title")
            << QStringLiteral("==> Fetching downloads for: wget") << Action::finish();
        QTest::newRow("same title without the arrow")
            << QStringLiteral("Fetching downloads for: wget") << Action::none();
        QTest::newRow("downloaded to")
            << QStringLiteral("Downloaded to: /home/me/.cache/Homebrew/downloads/"
                              "8a0c--wget--1.25.0.x86_64_linux.bottle.tar.gz")
            << Action::finish();
        QTest::newRow("already downloaded (cache hit)")
            << QStringLiteral("Already downloaded: /home/me/.cache/Homebrew/downloads/1c7e--x.dmg")
            << Action::finish();
        // The phrase counts anywhere in the line and in lower case, not just at the start as in
        // the row above.
        QTest::newRow("already downloaded inside a line")
            << QStringLiteral("Skipping wget: already downloaded") << Action::finish();

        // Expected fractions are written as quotients because a decimal literal such as 0.152 need
        // not be the same double as 15.2 / 100.0.
        QTest::newRow("curl bar frame")
            << QStringLiteral("####                                                              "
                              "          6.0%")
            << Action::progress(6.0 / 100.0);
        QTest::newRow("bar at 15.2")
            << QStringLiteral("###########     15.2%") << Action::progress(15.2 / 100.0);
        QTest::newRow("bar of = and >")
            << QStringLiteral("=====>   45%") << Action::progress(45.0 / 100.0);
        // A frame without any bar marks is still progress. Zero percent must give progress(0.0),
        // not none.
        QTest::newRow("empty bar") << QStringLiteral("  0.0%") << Action::progress(0.0);
        // A full bar ends the download, so the result is finish and not progress(1.0).
        QTest::newRow("bar at 100.0") << QStringLiteral("#####################################"
                                                        "#################################### "
                                                        "100.0%")
                                      << Action::finish();
        QTest::newRow("bare 100 percent") << QStringLiteral("100%") << Action::finish();
        // At most three digits may stand before the sign. Matching only the tail of the number
        // would read 1000% as a smaller percentage.
        QTest::newRow("four digits") << QStringLiteral("1000%") << Action::none();
        // The percentage has to be the last thing on the line. The next row depends on the same
        // rule: its 100.0% is followed by an error text and must not give finish.
        QTest::newRow("text after the sign") << QStringLiteral("#### 42.0% left") << Action::none();
        QTest::newRow("curl error glued to the last frame")
            << QStringLiteral(
                   "######################################################################"
                   "## 100.0%curl: (33) HTTP server doesn't seem to support byte ranges. "
                   "Cannot resume.")
            << Action::none();

        // Units are powers of 1024: 1.5 * 1048576 = 1572864 and 3 * 1048576 = 3145728. Without a
        // package in the line the name stays nullopt.
        QTest::newRow("byte line without a package")
            << QStringLiteral("Downloading 1.5MB/3MB")
            << Action::bytes(1572864, 3145728, std::nullopt, false);
        // With no name there is no row to mark as done, so a complete byte line gives finish
        // instead of bytes.
        QTest::newRow("byte line complete without a package")
            << QStringLiteral("Downloaded 3MB/3MB") << Action::finish();
        // Sizes are rounded to whole bytes: 1.2 MB is 1258291.2 and becomes 1258291, 1.6 MB is
        // 1677721.6 and becomes 1677722. The bottle's name is not taken over.
        QTest::newRow("queue row of a bottle in progress")
            << QStringLiteral("⠙ Bottle wget (1.25.0)   ####################       Downloading"
                              "   1.2MB/  1.6MB")
            << Action::bytes(1258291, 1677722, std::nullopt, false);
        QTest::newRow("finished bottle row names no cask or formula")
            << QStringLiteral("✔︎ Bottle wget (1.25.0)                              Downloaded"
                              "    1.6MB/  1.6MB")
            << Action::finish();
        // Cask and formula rows do carry a name, so a finished one stays a bytes action with the
        // last argument true, unlike the finished bottle above.
        QTest::newRow("finished cask row")
            << QStringLiteral("✔︎ Cask firefox (146.0.1)                            Downloaded"
                              "   91.2MB/ 91.2MB")
            << Action::bytes(95630131, 95630131, QStringLiteral("firefox"), true);
        // Counts are passed on unclamped, 2048 of 1024. The last argument is true although the row
        // still says Downloading.
        QTest::newRow("formula row past its total")
            << QStringLiteral("Formula foo (1.0) Downloading 2.0KB/1.0KB")
            << Action::bytes(2048, 1024, QStringLiteral("foo"), true);
        QTest::newRow("units in lower case") << QStringLiteral("downloading 512 b / 1kb")
                                             << Action::bytes(512, 1024, std::nullopt, false);
        // A total of zero gives no usable ratio, so the line is not accepted as a byte line and
        // nothing else matches it.
        QTest::newRow("zero total is not a byte line")
            << QStringLiteral("Downloading 0 B/0 B") << Action::none();
        // The size 1..5MB is not a number, which rules out a byte line. The text is still a
        // section title other than a download header, hence finish.
        QTest::newRow("malformed size falls through to later rules")
            << QStringLiteral("==> Downloaded 1..5MB/3MB") << Action::finish();

        QTest::newRow("empty") << QString() << Action::none();
        // U+2003 is an em space, so trimming has to cover Unicode blanks and not just ASCII ones.
        QTest::newRow("blanks only") << QStringLiteral(" \t\u2003") << Action::none();
        QTest::newRow("ordinary output")
            << QStringLiteral("Pouring wget--1.25.0.bottle.tar.gz") << Action::none();
    }

    void parse() {
        QFETCH(QString, line);
        QFETCH(Action, expected);
        QCOMPARE(DownloadProgressParser::parse(line), expected);
    }

    // In rows marked invalid the expected 0 is only a filler, because bytes() does not compare it.
    void bytes_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("expected");

        QTest::newRow("bytes") << "512"
                               << "B" << true << qint64(512);
        QTest::newRow("KB") << "1.5"
                            << "KB" << true << qint64(1536);
        QTest::newRow("MB") << "1.5"
                            << "MB" << true << qint64(1572864);
        // 2 GB is 2^31, one more than a signed 32-bit integer holds, so the row also guards the
        // use of 64-bit counts.
        QTest::newRow("GB") << "2"
                            << "GB" << true << qint64(2147483648);
        QTest::newRow("TB") << "1"
                            << "TB" << true << qint64(1099511627776);
        // 61.4 * 1024 = 62873.6, which truncation would turn into 62873.
        QTest::newRow("rounded to nearest") << "61.4"
                                            << "KB" << true << qint64(62874);
        // Rounding half to even would give 0 here.
        QTest::newRow("half rounds away from zero") << "0.5"
                                                    << "B" << true << qint64(1);
        QTest::newRow("unit case ignored") << "1.5"
                                           << "kb" << true << qint64(1536);
        // 8388607 * 2^40 is 2^63 - 2^40 and still fits into qint64. One TB more, in the next row,
        // is exactly 2^63 and must give no value instead of wrapping around.
        QTest::newRow("largest that fits") << "8388607"
                                           << "TB" << true << qint64(9223370937343148032);
        QTest::newRow("beyond 64 bits") << "8388608"
                                        << "TB" << false << qint64(0);
        QTest::newRow("unknown unit") << "1"
                                      << "PB" << false << qint64(0);
        QTest::newRow("no unit") << "1"
                                 << "" << false << qint64(0);
        QTest::newRow("two points") << "1..5"
                                    << "MB" << false << qint64(0);
        QTest::newRow("two decimal parts") << "1.2.3"
                                           << "MB" << false << qint64(0);
        QTest::newRow("empty number") << ""
                                      << "MB" << false << qint64(0);
        // Numbers are not trimmed here, so a caller has to pass the bare digits.
        QTest::newRow("padded number") << " 1"
                                       << "MB" << false << qint64(0);
        QTest::newRow("not a number") << "abc"
                                      << "B" << false << qint64(0);
    }

    void bytes() {
        QFETCH(QString, value);
        QFETCH(QString, unit);
        QFETCH(bool, valid);
        QFETCH(qint64, expected);
        const std::optional<qint64> result = DownloadProgressParser::bytes(value, unit);
        QCOMPARE(result.has_value(), valid);
        // An empty optional must not be dereferenced, so the value is compared only in the valid
        // rows.
        if (valid)
            QCOMPARE(*result, expected);
    }

    void fileName_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");

        QTest::newRow("last segment") << "https://ghcr.io/v2/homebrew/core/wget/manifests/1.25.0"
                                      << "1.25.0";
        QTest::newRow("trailing slash") << "https://example.com/dir/"
                                        << "dir";
        QTest::newRow("query with slashes") << "https://example.com/a.tgz?next=/x/y.zip"
                                            << "a.tgz";
        QTest::newRow("fragment") << "https://example.com/a.tgz#/x/y"
                                  << "a.tgz";
        QTest::newRow("host with slash") << "https://example.com/"
                                         << "example.com";
        // The path is split before it is decoded. Decoding first would turn %2F into a separator
        // and leave only "b.txt".
        QTest::newRow("escaped slash stays inside the name") << "https://example.com/a%2Fb.txt"
                                                             << "a/b.txt";
        // %25 decodes to a percent sign, leaving %20. A second pass would wrongly turn that into a
        // blank.
        QTest::newRow("escapes decoded once") << "https://example.com/100%2520off.zip"
                                              << "100%20off.zip";
        // Trimming comes after decoding, since the blank and the tab (%09) only exist from then
        // on.
        QTest::newRow("blank after decoding is trimmed") << "https://example.com/%20name.zip%09"
                                                         << "name.zip";
        // Blanks keep this from being a valid URL, yet the query is still cut off and the last
        // segment is taken.
        QTest::newRow("not a URL: last segment of the base")
            << "https://example.com/some dir/file name.tgz?x=1"
            << "file name.tgz";
        QTest::newRow("not a URL: bad escape kept") << "https://example.com/dir name/100%zz.bin"
                                                    << "100%zz.bin";
        // The byte FF cannot occur in UTF-8, so the segment is kept in its escaped form instead of
        // gaining a replacement character.
        QTest::newRow("not UTF-8 after decoding: kept") << "https://example.com/a%FF.bin"
                                                        << "a%FF.bin";
        // The decoded name is a single blank and trims to nothing. Returning the input keeps the
        // entry from having an empty name.
        QTest::newRow("nothing usable gives the text back") << "%20"
                                                            << "%20";
    }

    void fileName() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(DownloadProgressParser::fileName(url), expected);
    }

    // A metadata URL needs three things together: the API host, a path beginning with /api/ and a
    // .json ending. The false rows mostly break one of them at a time.
    void isAPIMetadataURL_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("expected");

        QTest::newRow("signed packages file")
            << "https://formulae.brew.sh/api/internal/packages.x86_64_linux.jws.json" << true;
        QTest::newRow("all formulae") << "https://formulae.brew.sh/api/formula.json" << true;
        QTest::newRow("one cask") << "https://formulae.brew.sh/api/cask/firefox.json" << true;
        QTest::newRow("host letters in upper case")
            << "https://FORMULAE.brew.sh/api/formula.json" << true;
        QTest::newRow("not JSON") << "https://formulae.brew.sh/api/formula.jws" << false;
        QTest::newRow("outside /api/") << "https://formulae.brew.sh/docs/api/x.json" << false;
        QTest::newRow("web page") << "https://formulae.brew.sh/formula/wget" << false;
        QTest::newRow("other host") << "https://example.com/api/formula.json" << false;
        // The host must match as a whole. A prefix test would accept this one.
        QTest::newRow("look-alike host")
            << "https://formulae.brew.sh.example.com/api/formula.json" << false;
        QTest::newRow("bottle") << "https://ghcr.io/v2/homebrew/core/wget/blobs/sha256:4d" << false;
        QTest::newRow("not a URL") << "formulae.brew.sh api formula.json" << false;
    }

    void isAPIMetadataURL() {
        QFETCH(QString, url);
        QFETCH(bool, expected);
        QCOMPARE(DownloadProgressParser::isAPIMetadataURL(url), expected);
    }

    void apiHostIsHomebrewsFormulaHost() {
        QCOMPARE(DownloadProgressParser::apiHost(), QStringLiteral("formulae.brew.sh"));
    }

    // curl's real bar bytes, after Homebrew's header: one entry follows the bar and the
    // final 100.0% frame ends the download.
    void classicDownloadFollowsCurlBar() {
        const QString bar = QString::fromUtf8(
            fixture(QStringLiteral("curl-7.88.1_progress-bar_stderr-pipe_COLUMNS80.raw")));
        // Fails here when the fixture is missing or cut short, instead of in a later comparison
        // that is harder to read.
        QVERIFY(bar.contains(QStringLiteral("100.0%")));
        const QString header =
            QStringLiteral("==> Downloading https://ghcr.io/v2/homebrew/core/wget/blobs/"
                           "sha256:4d1f\n==> Downloading from https://pkg-containers."
                           "githubusercontent.com/ghcr1/blobs/sha256:4d1f?se=1&sig=2\n");

        // The cut falls inside a frame: the first part ends with bar marks that have no percentage
        // yet and so change nothing. The last complete frame before it is 51.0%, which is the
        // fraction expected below.
        const qsizetype cut = bar.indexOf(QStringLiteral("56.0%"));
        DownloadState state = DownloadProgress::applyText({}, header + bar.first(cut));
        QCOMPARE(state.singleDownloadName, std::optional<QString>(QStringLiteral("sha256:4d1f")));
        QCOMPARE(state.downloads.size(), 1);
        QCOMPARE(state.downloads.first(),
                 (DownloadEntry{QStringLiteral("sha256:4d1f"), 0, 0, false, 51.0 / 100.0}));
        QCOMPARE(state.downloads.first().byteSummary(), QStringLiteral("51%"));

        // The rest starts with the bare "56.0%", which is a valid frame by itself. The final
        // 100.0% then clears both the entry and the announced name.
        state = DownloadProgress::applyText(state, bar.sliced(cut));
        QCOMPARE(state, DownloadState{});
    }

    // curl's "Cannot resume" error arrives glued to a bar frame; it must not count as the
    // bar reaching 100 %.
    void resumeErrorGluedToBarIsNotProgress() {
        const QString typescript =
            QString::fromUtf8(fixture(QStringLiteral("curl-7.88.1_resume-error-33.typescript")));
        // Keeps only the part from the first carriage return up to the last EXIT= mark, leaving
        // out the text recorded around curl's output. Either search gives -1 when its mark is
        // missing, which the check below catches.
        const qsizetype begin = typescript.indexOf(u'\r');
        const qsizetype end = typescript.lastIndexOf(QStringLiteral("EXIT="));
        QVERIFY(begin >= 0 && end > begin);
        // Announcing only stores the name, and the entry appears with the first progress. An
        // unchanged state afterwards therefore shows that no frame counted as progress or as
        // finish.
        const DownloadState announced = DownloadProgress::applyText(
            {}, QStringLiteral("==> Downloading https://x.test/big.bin\n"));
        const DownloadState after =
            DownloadProgress::applyText(announced, typescript.sliced(begin, end - begin));
        QCOMPARE(after, announced);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DownloadProgressParserTest)
#include "DownloadProgressParserTest.moc"
