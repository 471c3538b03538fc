/*
 * Feeds DownloadGridParser single lines of Homebrew's download display and whole console texts,
 * and checks the rows it reads out of them. row() turns one line into a DownloadRow or into
 * nothing; bottomBlock() returns the rows of the lowest block in a text, from top to bottom, and
 * is checked by name alone. Both leave out bottle manifest lines. Such lines can lie between the
 * rows of a block, where they must neither end it nor link it to an earlier one.
 */
#include "console/DownloadGridParser.h"
#include "support/ConsolePrinters.h"

#include <QTest>

class DownloadGridParserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected values stand for name, received bytes, total bytes, done, failed, and a last
    // flag that is false in the two rows accepted without sizes. Trailing values left out take the
    // type's defaults.
    void row_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<DownloadRow>("expected");

        // Rows as Homebrew's download queue draws them at 80 columns (spinner or check mark,
        // label, bar, phase, decimal sizes printed as "%5.1f" + unit).
        QTest::newRow("pending bottle with bar")
            << QStringLiteral("⠙ Bottle libidn2 (2.3.8) ######                     Downloading"
                              "  61.4KB/268.0KB")
            << true << DownloadRow{"libidn2", 62874, 274432, false};
        // Units go in steps of 1024 and the result is rounded: 1.2MB is 1258291.2 and gives
        // 1258291, 1.6MB is 1677721.6 and gives 1677722. The padding after the slash is skipped.
        QTest::newRow("pending bottle with padded sizes")
            << QStringLiteral("⠙ Bottle wget (1.25.0)   ####################       Downloading"
                              "   1.2MB/  1.6MB")
            << true << DownloadRow{"wget", 1258291, 1677722, false};
        // This check mark is followed by an invisible variation selector, which must be accepted
        // as well as the plain mark tested further down.
        QTest::newRow("done row with text-presentation check mark")
            << QStringLiteral("✔︎ Bottle wget (1.25.0)                              Downloaded"
                              "    1.6MB/  1.6MB")
            << true << DownloadRow{"wget", 1677722, 1677722, true};
        QTest::newRow("done cask row")
            << QStringLiteral("✔︎ Cask firefox (146.0.1)                            Downloaded"
                              "   91.2MB/ 91.2MB")
            << true << DownloadRow{"firefox", 95630131, 95630131, true};
        // The mark outweighs phase and sizes: just half of 2.0MB has arrived, yet the row is done.
        QTest::newRow("plain heavy check mark marks done while downloading")
            << QStringLiteral("✔ Formula foo (1.0) Downloading 1.0MB/2.0MB") << true
            << DownloadRow{"foo", 1048576, 2097152, true};
        QTest::newRow("light check mark marks done")
            << QStringLiteral("✓ Formula foo (1.0) Downloading 1.0MB/2.0MB") << true
            << DownloadRow{"foo", 1048576, 2097152, true};
        // The total is raised to the received amount, 12.0MB or 12582912 bytes, so that progress
        // cannot pass 100 percent; the row then counts as done in spite of its spinner.
        QTest::newRow("received past total")
            << QStringLiteral("⠦ Bottle foo (1.0) Downloading  12.0MB/ 10.0MB") << true
            << DownloadRow{"foo", 12582912, 12582912, true};
        QTest::newRow("versioned name and bytes unit")
            << QStringLiteral("⠴ Bottle python@3.13 (3.13.7_1) Downloading 512.0 B/  1.0KB") << true
            << DownloadRow{"python@3.13", 512, 1024, false};
        // Lower-case manifest in the place of the name is an ordinary name; the lines left out
        // have Manifest as an extra word before the name.
        QTest::newRow("formula literally named manifest")
            << QStringLiteral("⠙ Bottle manifest (1.0) Downloading   1.0KB/  2.0KB") << true
            << DownloadRow{"manifest", 1024, 2048, false};

        // Rows recorded from Homebrew 6.0.18 at 80 columns: every phase a download goes through.
        QTest::newRow("formula source verified")
            << QStringLiteral("✔︎ Formula tinyapp (2.0)                             Verified"
                              "    159.0 B/159.0 B")
            << true << DownloadRow{"tinyapp", 159, 159, true};
        QTest::newRow("slow formula downloading")
            << QStringLiteral("⠙ Formula tinyslow (1.0) ######               Downloading"
                              "   1.6MB/  6.0MB")
            << true << DownloadRow{"tinyslow", 1677722, 6291456, false};
        // Dashes in place of a total mean that it is unknown. It is stored as 0, so code that
        // divides by the total must check for 0 first.
        QTest::newRow("formula verifying with unknown total")
            << QStringLiteral("⠖ Formula tinybadsum (1.0)                          Verifying"
                              "   162.0 B/-------")
            << true << DownloadRow{"tinybadsum", 162, 0, false};
        // Same phase and sizes as the row above: the cross alone sets the failed flag, and done
        // stays false.
        QTest::newRow("failed formula")
            << QStringLiteral("✘ Formula tinybadsum (1.0)                          Verifying"
                              "   162.0 B/-------")
            << true << DownloadRow{"tinybadsum", 162, 0, false, true};
        // Verified counts as done even behind a spinner and without a known total. The next row
        // shows the same cask extracting and not done, so done can go back to false.
        QTest::newRow("cask verified before extracting")
            << QStringLiteral("⠞ Cask tinycask (1.0)                               Verified"
                              "    160.0 B/-------")
            << true << DownloadRow{"tinycask", 160, 0, true};
        QTest::newRow("cask extracting")
            << QStringLiteral("⠖ Cask tinycask (1.0)                               Extracting"
                              "  160.0 B/-------")
            << true << DownloadRow{"tinycask", 160, 0, false};
        QTest::newRow("bottle extracting")
            << QStringLiteral("⠖ Bottle tinybotlib (1.0)                           Extracting"
                              "    1.5KB/-------")
            << true << DownloadRow{"tinybotlib", 1536, 0, false};
        // A check mark or cross is enough for a row without sizes, while a spinner line without
        // sizes gives none, as the pending row before any bytes shows below.
        QTest::newRow("done bottle without sizes")
            << QStringLiteral("✔︎ Bottle tinybotlib (1.0)") << true
            << DownloadRow{"tinybotlib", 0, 0, true, false, false};
        QTest::newRow("failed formula without sizes")
            << QStringLiteral("✘ Formula tiny404 (1.0)") << true
            << DownloadRow{"tiny404", 0, 0, false, true, false};
        // The word Cask with a name after it is not enough to make a row.
        QTest::newRow("install heading naming a cask")
            << QStringLiteral("==> Installing Cask tinycask") << false << DownloadRow{};

        QTest::newRow("bottle manifest in progress")
            << QStringLiteral("⠙ Bottle Manifest wget (1.25.0)   ######        Downloading"
                              "   4.0KB/ 12.3KB")
            << false << DownloadRow{};
        QTest::newRow("bottle manifest before any bytes")
            << QStringLiteral("⠙ Bottle Manifest wget (1.25.0)") << false << DownloadRow{};
        QTest::newRow("bottle manifest done")
            << QStringLiteral("✔︎ Bottle Manifest wget (1.25.0)                     Downloaded"
                              "  12.3KB/ 12.3KB")
            << false << DownloadRow{};
        QTest::newRow("pending row before any bytes")
            << QStringLiteral("⠙ Bottle wget (1.25.0)") << false << DownloadRow{};
        QTest::newRow("API download")
            << QStringLiteral("⠙ JSON API packages.x86_64_linux.jws.json  Downloading"
                              "   1.0MB/  2.0MB")
            << false << DownloadRow{};
        // A printed total of zero gives no row, unlike the dashes above, which are kept with a
        // total of 0.
        QTest::newRow("zero total")
            << QStringLiteral("⠙ Bottle foo (1) Downloading 0.0 B/0.0 B") << false << DownloadRow{};
        QTest::newRow("malformed size")
            << QStringLiteral("⠙ Bottle foo (1) Downloading 1..2MB/3.0MB") << false
            << DownloadRow{};
        QTest::newRow("heading") << QStringLiteral("==> Fetching downloads for: wget") << false
                                 << DownloadRow{};
        QTest::newRow("blank") << QStringLiteral(" \t ") << false << DownloadRow{};
    }

    void row() {
        QFETCH(QString, line);
        QFETCH(bool, hasRow);
        QFETCH(DownloadRow, expected);
        const std::optional<DownloadRow> parsed = DownloadGridParser::row(line);
        // Comes first because a failed QCOMPARE returns, so an empty optional is not dereferenced
        // below.
        QCOMPARE(parsed.has_value(), hasRow);
        if (hasRow)
            QCOMPARE(*parsed, expected);
    }

    void bottomBlock_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");

        const QString heading = QStringLiteral("==> Fetching downloads for: wget\n");
        // Ends in a line break, unlike pending below, so text placed after pending has to bring
        // its own.
        const QString finished =
            QStringLiteral("✔︎ Bottle wget (1.25.0)                         "
                           "     Downloaded    1.6MB/  1.6MB\n");
        const QString pending = QStringLiteral(
            "⠚ Bottle libidn2 (2.3.8) ##########################  Downloading 250.0KB/268.0KB");

        QTest::newRow("block at the bottom")
            << heading + finished + pending << QStringList{"wget", "libidn2"};
        QTest::newRow("followed by other lines")
            << heading + finished + pending +
                   QStringLiteral("\n\n==> Installing dependencies for wget: libidn2\n")
            << QStringList{"wget", "libidn2"};
        QTest::newRow("starting on the first line")
            << finished + pending << QStringList{"wget", "libidn2"};
        // The blank line closes the lower block, so firefox above it stays out.
        QTest::newRow("only the lower of two blocks")
            << QStringLiteral("⠙ Cask firefox (146.0.1)  Downloading  10.0MB/ 91.2MB\n\n") +
                   finished + pending
            << QStringList{"wget", "libidn2"};
        QTest::newRow("manifest phase gives no block")
            << QStringLiteral(
                   "==> Downloading bottle manifests\n"
                   "✔︎ Bottle Manifest wget (1.25.0)      Downloaded   12.3KB/ 12.3KB\n"
                   "⠙ Bottle Manifest libidn2 (2.3.8)    Downloading   4.0KB/  8.1KB\n")
            << QStringList{};
        QTest::newRow("manifest row below the block is skipped")
            << heading + finished + pending +
                   QStringLiteral(
                       "\n✔︎ Bottle Manifest foo (1.0)   Downloaded    1.0KB/  1.0KB\n")
            << QStringList{"wget", "libidn2"};
        const QString manifestDone = QStringLiteral(
            "✔︎ Bottle Manifest libidn2 (2.3.8)        Downloaded   8.1KB/  8.1KB\n");
        const QString manifestPending = QStringLiteral(
            "⠙ Bottle Manifest libunistring (1.3)  ###   Downloading   2.0KB/  8.1KB\n");
        // The manifest line is passed over and not treated as a gap: wget above it and libidn2
        // below it remain one block.
        QTest::newRow("manifest row inside the block is skipped")
            << heading + finished + manifestDone + pending << QStringList{"wget", "libidn2"};
        QTest::newRow("manifest rows between every row")
            << heading + manifestPending + finished + manifestDone + manifestPending + pending
            << QStringList{"wget", "libidn2"};
        // row() returns nothing for this line, just as for a heading or a blank line, so the block
        // scan needs a way to recognise it as a manifest and go on.
        QTest::newRow("manifest line before any bytes inside the block")
            << heading + finished + QStringLiteral("⠙ Bottle Manifest libidn2 (2.3.8)\n") + pending
            << QStringList{"wget", "libidn2"};
        // Passing over the manifest line must not carry the scan across the blank line above it,
        // which still separates firefox from the lower block.
        QTest::newRow("manifest row does not join two blocks")
            << QStringLiteral("⠙ Cask firefox (146.0.1)  Downloading  10.0MB/ 91.2MB\n\n") +
                   manifestDone + finished + pending
            << QStringList{"wget", "libidn2"};
        // The block need not end the text: two headings follow it here. Its rows say Verified, so
        // a search for Downloading or Downloaded would miss them.
        QTest::newRow("rows without the word download, below later lines")
            << QStringLiteral("==> Fetching downloads for: tinyapp\n"
                              "✔︎ Formula tinylib (1.0)          Verified    158.0 B/158.0 B\n"
                              "✔︎ Formula tinyapp (2.0)          Verified    159.0 B/159.0 B\n"
                              "==> Installing tinyapp from local/test\n"
                              "==> Pouring tinybotlib-1.0.x86_64_linux.bottle.tar.gz\n")
            << QStringList{"tinylib", "tinyapp"};
        QTest::newRow("no rows") << QStringLiteral("==> Pouring wget\nDone\n") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
    }

    void bottomBlock() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QStringList found;
        // Names are collected in the order returned, so a swapped, missing or repeated row fails;
        // sizes and flags are left to the row() cases.
        for (const DownloadRow& row : DownloadGridParser::bottomBlock(text))
            found.append(row.name);
        QCOMPARE(found, names);
    }
};

// Runs without a GUI application, as the test handles plain strings. The .moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DownloadGridParserTest)
#include "DownloadGridParserTest.moc"
