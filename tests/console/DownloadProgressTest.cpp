/*
 * Checks the download state that the console view is built from: how it changes and how its
 * entries read as text. The state changes in two ways: parsed line actions go through apply or
 * applyText and follow the one announced download, while rendered rows go through merge and update
 * entries by name. Both return a new state, which the tests pass on to the next call, so the order
 * of calls within a test matters. Small helpers build the expected entries and rows.
 */
#include "console/DownloadProgress.h"
#include "support/ConsolePrinters.h"

#include <QTest>

namespace {

// Leaves the failed flag at its default. Without a fraction argument the entry has to derive its
// fraction from the byte counts or from done.
DownloadEntry entry(const QString& name, qint64 received, qint64 total, bool done,
                    std::optional<double> fraction = std::nullopt) {
    return DownloadEntry{name, received, total, done, fraction};
}

// A failed entry is never done at the same time, so done is fixed to false here.
DownloadEntry failedEntry(const QString& name, qint64 received, qint64 total) {
    DownloadEntry failed = entry(name, received, total, false);
    failed.failed = true;
    return failed;
}

// The last two values are the failed flag and the flag saying that the row carries byte counts.
// With the latter false, merge ignores the counts.
DownloadRow bytesRow(const QString& name, qint64 received, qint64 total, bool done = false) {
    return DownloadRow{name, received, total, done, false, true};
}

} // namespace

class DownloadProgressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void format_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("zero") << qint64(0) << "0 bytes";
        QTest::newRow("one") << qint64(1) << "1 bytes";
        QTest::newRow("below a kilobyte") << qint64(1023) << "1023 bytes";
        QTest::newRow("one kilobyte") << qint64(1024) << "1.0 KB";
        QTest::newRow("one and a half") << qint64(1536) << "1.5 KB";
        // The unit is chosen before rounding: 1048575 is below 1048576, so it stays in KB, and
        // 1023.999 then rounds up to 1024.0.
        QTest::newRow("just below a megabyte") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("one megabyte") << qint64(1048576) << "1.0 MB";
        QTest::newRow("one gigabyte") << qint64(1073741824) << "1.0 GB";
        QTest::newRow("one terabyte") << qint64(1099511627776) << "1.0 TB";
        // TB is the largest unit, so the number grows instead: 5 * 1024 = 5120. The cast on the
        // first factor keeps the product in 64 bits.
        QTest::newRow("beyond terabytes stays in TB")
            << qint64(5) * 1099511627776 * 1024 << "5120.0 TB";
        // 2^63 - 1 divided by 2^40 is just under 8388608 and rounds up to it.
        QTest::newRow("largest count") << std::numeric_limits<qint64>::max() << "8388608.0 TB";
    }

    void format() {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(DownloadProgress::format(bytes), expected);
    }

    void entryTexts_data() {
        QTest::addColumn<DownloadEntry>("entry");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("percentText");
        QTest::addColumn<QString>("byteSummary");

        QTest::newRow("bar fraction only") << entry("a", 0, 0, false, 0.426) << 0.426 << "43%"
                                           << "43%";
        // An unknown total is said to be unknown, never shown as zero.
        QTest::newRow("unknown size, done") << entry("a", 0, 0, true) << 1.0 << "100%"
                                            << "Done";
        QTest::newRow("unknown size, running") << entry("a", 0, 0, false) << 0.0 << "0%"
                                               << "0 bytes of unknown size";
        QTest::newRow("unknown total, bytes received") << entry("a", 162, 0, false) << 0.0 << "0%"
                                                       << "162 bytes of unknown size";
        // With no total there is nothing to put after a slash, so a finished entry shows only the
        // bytes received.
        QTest::newRow("unknown total, done") << entry("a", 1536, 0, true) << 1.0 << "100%"
                                             << "1.5 KB";
        // Failure takes precedence in the summary, and the 162 bytes received are not mentioned.
        QTest::newRow("failed") << failedEntry("a", 162, 0) << 0.0 << "0%"
                                << "Failed";
        QTest::newRow("bytes") << entry("a", 1572864, 3145728, false) << 0.5 << "50%"
                               << "1.5 MB / 3.0 MB";
        // The counts alone would give 512 / 2048 = 25%. The stored fraction decides the
        // percentage, while the summary still shows the counts.
        QTest::newRow("fraction wins over bytes")
            << entry("a", 512, 2048, false, 0.75) << 0.75 << "75%"
            << "512 bytes / 2.0 KB";
        // 1 / 8 is 12.5%, shown as 13%.
        QTest::newRow("half rounds up") << entry("a", 1, 8, false) << 0.125 << "13%"
                                        << "1 bytes / 8 bytes";
        QTest::newRow("fraction above one clamped") << entry("a", 0, 0, false, 1.7) << 1.0 << "100%"
                                                    << "100%";
        QTest::newRow("fraction below zero clamped") << entry("a", 0, 0, false, -0.2) << 0.0 << "0%"
                                                     << "0%";
        // 3072 / 2048 = 1.5 is limited to 1.0 for the bar, but the summary keeps the real counts.
        QTest::newRow("received past total clamped")
            << entry("a", 3072, 2048, false) << 1.0 << "100%"
            << "3.0 KB / 2.0 KB";
    }

    void entryTexts() {
        // Declares a local variable named entry, which hides the helper function of that name in
        // this test.
        QFETCH(DownloadEntry, entry);
        QFETCH(double, fraction);
        QFETCH(QString, percentText);
        QFETCH(QString, byteSummary);
        // QCOMPARE allows doubles a small relative difference, so the fraction need not match to
        // the last bit.
        QCOMPARE(entry.fraction(), fraction);
        QCOMPARE(entry.percentText(), percentText);
        QCOMPARE(entry.byteSummary(), byteSummary);
    }

    void copyText() {
        // An empty list gives no text at all, not even the heading.
        QCOMPARE(DownloadProgress::copyText({}), QString());
        const QList<DownloadEntry> downloads = {entry("wget", 1677722, 1677722, true),
                                                entry("firefox", 0, 0, false, 0.426)};
        QCOMPARE(DownloadProgress::copyText(downloads),
                 QStringLiteral("\nDownloads:\n  ✓ wget — 1.6 MB / 1.6 MB\n  · firefox — 43%\n"));
    }

    void progressBeforeStartChangesNothing() {
        const DownloadState state = DownloadProgress::apply({}, DownloadAction::progress(0.4));
        QCOMPARE(state, DownloadState{});
    }

    // Start only stores the name. The first progress adds the entry at the end and later ones
    // update it in place, so after 0.25 and 0.5 there is still one a.tgz.
    void lineActionsFollowTheAnnouncedDownload() {
        DownloadState state;
        state.downloads = {entry("older", 10, 20, false)};
        state =
            DownloadProgress::apply(state, DownloadAction::start("https://x.test/a.tgz", "a.tgz"));
        QCOMPARE(state.singleDownloadName, std::optional<QString>("a.tgz"));
        QCOMPARE(state.downloads, QList<DownloadEntry>{entry("older", 10, 20, false)});

        state = DownloadProgress::apply(state, DownloadAction::progress(0.25));
        state = DownloadProgress::apply(state, DownloadAction::progress(0.5));
        QCOMPARE(state.downloads, (QList<DownloadEntry>{entry("older", 10, 20, false),
                                                        entry("a.tgz", 0, 0, false, 0.5)}));

        // Byte-count lines are left to the rendered rows.
        const DownloadState unchanged = DownloadProgress::apply(
            state, DownloadAction::bytes(1, 2, QStringLiteral("a.tgz"), false));
        QCOMPARE(unchanged, state);

        // A second start moves the target to b. The entry for a.tgz stays at 0.5 and no longer
        // receives progress.
        state = DownloadProgress::apply(state, DownloadAction::start("https://x.test/b", "b"));
        state = DownloadProgress::apply(state, DownloadAction::progress(0.1));
        QCOMPARE(state.downloads.size(), 3);
        QCOMPARE(state.downloads.at(1), entry("a.tgz", 0, 0, false, 0.5));
        QCOMPARE(state.downloads.at(2), entry("b", 0, 0, false, 0.1));

        // Finish empties the whole state, including entries such as "older" that the announced
        // download never touched.
        QCOMPARE(DownloadProgress::apply(state, DownloadAction::finish()), DownloadState{});
    }

    void textIsSplitAtEveryLineBreak() {
        // Carriage returns separate curl's frames, so they count as line breaks just like
        // newlines. The empty pieces between them change nothing, and the later 20.0% replaces
        // 10.0%.
        const DownloadState state = DownloadProgress::applyText(
            {}, QStringLiteral("\n==> Downloading https://x.test/y.tgz\r\n\r###   10.0%\r"
                               "######   20.0%\n\n"));
        QCOMPARE(state.downloads, QList<DownloadEntry>{entry("y.tgz", 0, 0, false, 0.2)});
        // The text has no line break at its end and is still parsed as a full line.
        QCOMPARE(DownloadProgress::applyText(state, QStringLiteral("Downloaded to: /tmp/y.tgz")),
                 DownloadState{});
    }

    void mergeUpdatesByNameAndKeepsOrder() {
        DownloadState state;
        state.downloads = {entry("gone", 5, 10, false), entry("wget", 0, 0, false, 0.3),
                           entry("libidn2", 100, 200, true)};
        state.singleDownloadName = QStringLiteral("wget");

        // The rows come in another order than the entries and leave out "gone". Existing entries
        // keep their places, "gone" is retained, and the new openssl@3 goes to the end.
        const QList<DownloadRow> rows = {
            {"wget", 1024, 2048, false}, {"libidn2", 150, 200, false}, {"openssl@3", 1, 9, false}};
        state = DownloadProgress::merge(state, rows);

        // Once a row names the announced download, the rows take over and the name is cleared. The
        // bar fraction 0.3 of wget is dropped too, so its byte counts decide from then on.
        QCOMPARE(state.singleDownloadName, std::nullopt);
        // libidn2 takes the new count of 150 but stays done, although its row says it is not.
        QCOMPARE(state.downloads, (QList<DownloadEntry>{entry("gone", 5, 10, false),
                                                        entry("wget", 1024, 2048, false),
                                                        entry("libidn2", 150, 200, true),
                                                        entry("openssl@3", 1, 9, false)}));
    }

    void slowDownloadGoesThroughEveryPhaseToDone() {
        // The phases of one slow formula source as Homebrew redraws its row: downloading,
        // verifying (the download is complete but not yet done), verified.
        DownloadState state;
        state = DownloadProgress::merge(state, {bytesRow("tinyslow", 1677722, 6291456)});
        QCOMPARE(state.downloads, QList<DownloadEntry>{entry("tinyslow", 1677722, 6291456, false)});
        state = DownloadProgress::merge(state, {bytesRow("tinyslow", 6081741, 6291456)});
        QCOMPARE(state.downloads.size(), 1);
        QVERIFY(!state.downloads.constFirst().done);
        // "Verifying 6.0MB/-------": the total seen before stays.
        state = DownloadProgress::merge(state, {bytesRow("tinyslow", 6291456, 0)});
        QCOMPARE(state.downloads.constFirst().totalBytes, 6291456);
        state = DownloadProgress::merge(state, {bytesRow("tinyslow", 6291456, 6291456, true)});
        QCOMPARE(state.downloads, QList<DownloadEntry>{entry("tinyslow", 6291456, 6291456, true)});
    }

    void rowsWithoutBytesOnlyEndTheDownload() {
        DownloadState state;
        state = DownloadProgress::merge(state, {bytesRow("tinybotlib", 1536, 0)});
        // These rows carry no counts, so their zeros must not overwrite the 1536 bytes already
        // known. A row for an unknown name still creates an entry, here the failed tiny404.
        state = DownloadProgress::merge(state, {DownloadRow{"tinybotlib", 0, 0, true, false, false},
                                                DownloadRow{"tiny404", 0, 0, false, true, false}});
        QCOMPARE(state.downloads, (QList<DownloadEntry>{entry("tinybotlib", 1536, 0, true),
                                                        failedEntry("tiny404", 0, 0)}));
        QCOMPARE(state.downloads.at(1).byteSummary(), QStringLiteral("Failed"));
        // A failed download never turns into a finished one.
        state = DownloadProgress::merge(state, {bytesRow("tiny404", 10, 10, true)});
        QVERIFY(!state.downloads.at(1).done);
        QVERIFY(state.downloads.at(1).failed);
    }

    // The name is cleared only by a row that carries it. A row for wget leaves a.tgz announced, so
    // later progress lines still have a target.
    void mergeKeepsTheAnnouncedDownloadWhenNoRowNamesIt() {
        DownloadState state;
        state.singleDownloadName = QStringLiteral("a.tgz");
        state = DownloadProgress::merge(state, {{"wget", 1, 2, false}});
        QCOMPARE(state.singleDownloadName, std::optional<QString>("a.tgz"));
    }
};

// No window system is needed, as the tests work only on values and strings.
QTEST_GUILESS_MAIN(DownloadProgressTest)
#include "DownloadProgressTest.moc"
