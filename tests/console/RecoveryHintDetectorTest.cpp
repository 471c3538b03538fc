/*
 * Checks which failures in a command's output lead to a recovery hint, and the texts a hint
 * offers. Sample output goes through the detector, which is expected to give a kind, the package's
 * name if the output tells it, and whether it is a cask; output without a known remedy has to give
 * no hint. One more sample is a recorded curl session read from a file. The texts are tested apart
 * from detection, on hints built by hand.
 */
#include "console/RecoveryHintDetector.h"
#include "support/ConsolePrinters.h"

#include "TestSupport.h"

#include <QFile>
#include <QTest>

using Kind = RecoveryHint::Kind;

namespace {

// Appended to several rows as the line that decides the result. Another row spells out a second
// wording, "does not seem", so neither form may be dropped from the detector.
const QString curlCannotResume =
    QStringLiteral("curl: (33) HTTP server doesn't seem to support byte ranges. Cannot resume.\n");

// Returns an optional and not a plain RecoveryHint because Qt Test checks the type of each
// streamed value against its column, and the "expected" column holds optionals.
std::optional<RecoveryHint> hint(Kind kind, std::optional<QString> token,
                                 std::optional<bool> isCask) {
    return RecoveryHint{kind, std::move(token), isCask};
}

} // namespace

class RecoveryHintDetectorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows come in three groups: an app that is in the way, a download that can't be resumed,
    // and failures that look similar but must give no hint.
    void detect_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<RecoveryHint>>("expected");

        // The expected token is the name between "Error: " and the next colon. The other lines
        // name firefox too, but don't report the failure.
        QTest::newRow("cask upgrade blocked by an app")
            << QStringLiteral("==> Upgrading 1 outdated package:\nfirefox 146.0 -> 146.0.1\n"
                              "==> Installing Cask firefox\n"
                              "==> Purging files for version 146.0.1 of Cask firefox\n"
                              "Error: firefox: It seems there is already an App at "
                              "'/Applications/Firefox.app'.\n")
            << hint(Kind::StaleAppArtifact, "firefox", true);
        // The token keeps the tap and the "@beta" suffix, so that it still names the same cask.
        QTest::newRow("cask from another tap")
            << QStringLiteral("Error: someone/tap/firefox@beta: It seems there is already an App "
                              "at '/Applications/Firefox.app'.\n")
            << hint(Kind::StaleAppArtifact, "someone/tap/firefox@beta", true);
        // The phrase is enough by itself and in any mix of case. Without an error line there is no
        // name to give, yet isCask stays true, since the blocking item is an app.
        QTest::newRow("other capitalisation, no error line")
            << QStringLiteral("IT SEEMS THERE IS ALREADY AN APP AT '/Applications/X.app'\n")
            << hint(Kind::StaleAppArtifact, std::nullopt, true);
        // The download failure comes first in the text, so the choice does not follow the order of
        // the lines. The token has to be "firefox", from the winning failure, and not "zoom".
        QTest::newRow("both failures: the stale app wins")
            << QStringLiteral("Error: Download failed on Cask 'zoom' with message: x\n") +
                   curlCannotResume +
                   QStringLiteral("Error: firefox: It seems there is already an App at '/A.app'.\n")
            << hint(Kind::StaleAppArtifact, "firefox", true);

        // Here the name comes from the "Download failed on Cask" line and the kind from curl's
        // message after it; isCask follows the word Cask.
        QTest::newRow("cask download cannot resume (single quotes)")
            << QStringLiteral("Error: Download failed on Cask 'firefox' with message: Download "
                              "failed: https://download-installer.cdn.mozilla.net/pub/firefox/"
                              "releases/146.0.1/mac/en-US/Firefox%20146.0.1.dmg\n") +
                   curlCannotResume
            << hint(Kind::ResumableDownload, "firefox", true);
        // The word Formula makes isCask false, which differs from the empty value used when the
        // output doesn't say.
        QTest::newRow("formula named in double quotes, newer curl wording")
            << QStringLiteral("Error: Download failed on Formula \"wget\" with message: Download "
                              "failed: https://ghcr.io/v2/homebrew/core/wget/blobs/sha256:4d\n"
                              "curl: (33) HTTP server does not seem to support byte ranges. "
                              "Cannot resume.\n")
            << hint(Kind::ResumableDownload, "wget", false);
        // The resource line does mention wget, but not in the "on Cask" or "on Formula" form, so
        // both token and isCask are expected to be empty.
        QTest::newRow("bottle download: no package line")
            << QStringLiteral("Error: Failed to download resource \"wget (1.25.0)\"\n"
                              "Download failed: https://ghcr.io/v2/homebrew/core/wget/blobs/"
                              "sha256:4d\n") +
                   curlCannotResume
            << hint(Kind::ResumableDownload, std::nullopt, std::nullopt);
        // Neither curl's error number nor "Cannot resume" is required.
        QTest::newRow("byte-range phrase alone")
            << QStringLiteral("HTTP server does not seem to support byte ranges\n")
            << hint(Kind::ResumableDownload, std::nullopt, std::nullopt);

        // Same sentence as for an app, with "a Font" in place of "an App": the match has to
        // include the kind of item.
        QTest::newRow("a font is not an app")
            << QStringLiteral("Error: font-x: It seems there is already a Font at '/F/x.ttf'.\n")
            << std::optional<RecoveryHint>();
        // The first line has the same form as in the resumable case. It can supply a name but must
        // not bring about a hint, as the curl error here is a different one.
        QTest::newRow("other download failure")
            << QStringLiteral("Error: Download failed on Cask 'firefox' with message: Download "
                              "failed: https://x.test/a.dmg\n"
                              "curl: (56) Recv failure: Connection reset by peer\n")
            << std::optional<RecoveryHint>();
        // Guards against a match on the single word "resume", which ordinary progress output may
        // contain.
        QTest::newRow("resume without cannot")
            << QStringLiteral("==> Retrying download in 2s... (1 try left)\nresume\n")
            << std::optional<RecoveryHint>();
        // Failures recorded from Homebrew 6.0.18 that no one-click remedy mends: each must
        // stay a plain failure.
        QTest::newRow("checksum mismatch, terminal")
            << QStringLiteral("✘ Formula tinybadsum (1.0)                          Verifying"
                              "   162.0 B/-------\n"
                              "Error: Formula reports different checksum:  0000000000000000000000"
                              "000000000000000000000000000000000000000000\n"
                              "       SHA-256 checksum of downloaded file: fcb38f96bad7e05b069f7f"
                              "d57006edca1cd582c8ef2200adaf73e433293e4093\n")
            << std::optional<RecoveryHint>();
        // Opens its error like the bottle row above; the curl line alone makes the difference.
        QTest::newRow("404") << QStringLiteral(
                                    "✘ Formula tiny404 (1.0)\n"
                                    "Error: Failed to download resource \"tiny404 (1.0)\"\n"
                                    "Download failed: http://127.0.0.1:8767/tiny404-1.0.tar.gz\n"
                                    "curl: (22) The requested URL returned error: 404\n")
                             << std::optional<RecoveryHint>();
        QTest::newRow("unknown formula")
            << QStringLiteral("Warning: No available formula with the name \"nosuchformula\".\n"
                              "==> Searching for similarly named formulae and casks...\n"
                              "Error: No formulae or casks found for nosuchformula.\n")
            << std::optional<RecoveryHint>();
        QTest::newRow("offline update")
            << QStringLiteral("fatal: unable to access 'https://github.com/Homebrew/brew/': Could "
                              "not resolve host: github.com\n"
                              "Error: Fetching /home/linuxbrew/.linuxbrew/Homebrew failed!\n")
            << std::optional<RecoveryHint>();
        QTest::newRow("needed dependency")
            << QStringLiteral("Error: Refusing to uninstall /home/linuxbrew/.linuxbrew/Cellar/"
                              "tinylib/1.0\nbecause it is required by tinyapp, which is currently "
                              "installed.\n")
            << std::optional<RecoveryHint>();
        QTest::newRow("untrusted tap")
            << QStringLiteral("Error: Refusing to load formula local/test/tinyapp from untrusted "
                              "tap local/test.\nRun `brew trust --formula local/test/tinyapp` or "
                              "`brew trust local/test` to trust it.\n")
            << std::optional<RecoveryHint>();
        QTest::newRow("empty") << QString() << std::optional<RecoveryHint>();
    }

    void detect() {
        QFETCH(QString, text);
        QFETCH(std::optional<RecoveryHint>, expected);
        // Two empty optionals compare equal, so rows with and without a hint share this one check.
        QCOMPARE(RecoveryHintDetector::detect(text), expected);
    }

    // curl's real message glued to the end of its last bar frame.
    void detectsCurlCapture() {
        // The path starts at the source directory, so the test doesn't depend on where it is run
        // from.
        QFile file(
            TestSupport::sourceDir() +
            QStringLiteral("/tests/console/fixtures/curl-7.88.1_resume-error-33.typescript"));
        // Stops here if the capture can't be opened; otherwise its empty text would look like a
        // failed detection.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(RecoveryHintDetector::detect(QString::fromUtf8(file.readAll())),
                 hint(Kind::ResumableDownload, std::nullopt, std::nullopt));
    }

    // The hints are streamed as plain RecoveryHint values to match the first column. The string
    // literals become QStrings read as UTF-8, which the curly quotes rely on.
    void texts_data() {
        QTest::addColumn<RecoveryHint>("hint");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("help");

        QTest::newRow("stale app with token")
            << RecoveryHint{Kind::StaleAppArtifact, "firefox", true}
            << "An older app for “firefox” is still in place and is blocking the upgrade. Retry "
               "with --force to overwrite it."
            << "Force Retry"
            << "bolt.fill"
            << "Run the command again with --force to overwrite the existing app";
        // With no token, "this package" takes the place of the quoted name and the rest of the
        // message stays the same.
        QTest::newRow("stale app without token")
            << RecoveryHint{Kind::StaleAppArtifact, std::nullopt, true}
            << "An older app for this package is still in place and is blocking the upgrade. "
               "Retry with --force to overwrite it."
            << "Force Retry"
            << "bolt.fill"
            << "Run the command again with --force to overwrite the existing app";
        QTest::newRow("resume with token")
            << RecoveryHint{Kind::ResumableDownload, "wget", false}
            << "The download server for “wget” doesn't support resuming a partial file. Clear "
               "the cached download and try again."
            << "Clear Cache & Retry"
            << "arrow.clockwise"
            << "Clear the stale cached download, then run the command again";
        // isCask is empty here and false in the row above, yet title, symbol and help are the
        // same: they go with the kind.
        QTest::newRow("resume without token")
            << RecoveryHint{Kind::ResumableDownload, std::nullopt, std::nullopt}
            << "The download server for this package doesn't support resuming a partial file. "
               "Clear the cached download and try again."
            << "Clear Cache & Retry"
            << "arrow.clockwise"
            << "Clear the stale cached download, then run the command again";
    }

    void texts() {
        // Within this method the fetched value hides the hint() helper.
        QFETCH(RecoveryHint, hint);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        QFETCH(QString, help);
        QCOMPARE(hint.message(), message);
        QCOMPARE(hint.actionTitle(), title);
        QCOMPARE(hint.actionSymbol(), symbol);
        QCOMPARE(hint.actionHelp(), help);
    }
};

QTEST_GUILESS_MAIN(RecoveryHintDetectorTest)
#include "RecoveryHintDetectorTest.moc"
