/*
 * Checks how JSON tap records and Homebrew's error text are turned into tap names, and what the
 * notice about a tap must say. Each data function fills rows that Qt Test feeds to the slot of the
 * same name without _data, one run per row. The JSON parser is tested for both outcomes: a list of
 * names, or an error with some text.
 */
#include "support/CatalogueFixtures.h"

#include "catalogue/TapTrust.h"

#include <QTest>

// Which taps Homebrew does not trust, and when the app asks.
class TapTrustTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void untrustedTaps_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("taps");
        // Homebrew 6.0.18's record of local/test with the trust store emptied (trimmed), after
        // the official core tap.
        QTest::newRow("recorded untrusted tap")
            << CatalogueFixtures::read(QStringLiteral("realbrew_tap_info_untrusted.json")) << true
            << QStringList{"local/test"};
        QTest::newRow("trusted tap")
            << QByteArray(R"([{"name": "a/b", "trusted": true}])") << true << QStringList{};
        QTest::newRow("official tap is never reported")
            << QByteArray(R"([{"name": "homebrew/core", "official": true, "trusted": false}])")
            << true << QStringList{};
        // A tap counts as untrusted on an explicit false; with the key absent it is left out and
        // parsing still succeeds.
        QTest::newRow("no trust key: a Homebrew before tap trust")
            << QByteArray(R"([{"name": "a/b"}])") << true << QStringList{};
        // x/y stays ahead of a/b, so the result keeps the input order and is not sorted.
        QTest::newRow("two untrusted in order")
            << QByteArray(
                   R"([{"name": "x/y", "trusted": false}, {"name": "a/b", "trusted": false}])")
            << true << QStringList{"x/y", "a/b"};
        QTest::newRow("empty list") << QByteArray("[]") << true << QStringList{};
        QTest::newRow("not an array") << QByteArray(R"({"name": "a/b"})") << false << QStringList{};
        QTest::newRow("garbage") << QByteArray("Error: nope") << false << QStringList{};
        // One entry of the wrong type fails the whole parse rather than being skipped.
        QTest::newRow("entry not an object") << QByteArray(R"(["a/b"])") << false << QStringList{};
    }

    void untrustedTaps() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QStringList, taps);
        const ParseResult<QStringList> result = TapTrust::untrustedTaps(json);
        QCOMPARE(bool(result), ok);
        // value() is read only after success; on failure the wording is left open, but it must not
        // be empty.
        if (ok)
            QCOMPARE(result.value(), taps);
        else
            QVERIFY(!result.error().isEmpty());
    }

    void unlistedKegs() {
        QCOMPARE(TapTrust::unlisted({"tinyhello", "tinylib"}, {"tinylib"}),
                 QStringList{"tinyhello"});
        // The second list may hold names the first one lacks: wget is ignored and does not turn up
        // in the result.
        QCOMPARE(TapTrust::unlisted({"tinyhello"}, {"tinyhello", "wget"}), QStringList{});
        QCOMPARE(TapTrust::unlisted({}, {"wget"}), QStringList{});
    }

    void refusedTap_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("tap");
        // Recorded from Homebrew 6.0.18 (`brew search tiny` with local/test untrusted).
        QTest::newRow("formula refusal")
            << QStringLiteral("Error: Refusing to load formula local/test/tinylib from untrusted "
                              "tap local/test.\nRun `brew trust --formula local/test/tinylib` or "
                              "`brew trust local/test` to trust it.\n")
            << std::optional<QString>(QStringLiteral("local/test"));
        // The full stop ending the sentence is dropped while the one inside my.tap stays; cutting
        // at the first dot would give some-user/my.
        QTest::newRow("cask refusal, last line without a break")
            << QStringLiteral("Error: Refusing to load cask some-user/my.tap/tinycask from "
                              "untrusted tap some-user/my.tap.")
            << std::optional<QString>(QStringLiteral("some-user/my.tap"));
        // No refusal is an optional without a value, not an empty string.
        QTest::newRow("another error")
            << QStringLiteral("Error: No formulae or casks found for x.\n")
            << std::optional<QString>();
        QTest::newRow("empty") << QString() << std::optional<QString>();
    }
    void refusedTap() {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, tap);
        QCOMPARE(TapTrust::refusedTap(text), tap);
    }

    void noticeNamesTheTapAndTheCommand() {
        const QString line = TapTrust::notice(QStringLiteral("local/test"));
        QVERIFY(line.contains(QStringLiteral("local/test")));
        // The command has to carry the --tap flag, unlike the shorter form in Homebrew's own
        // recorded message.
        QVERIFY(line.contains(QStringLiteral("brew trust --tap local/test")));
    }
};

QTEST_GUILESS_MAIN(TapTrustTest)
#include "TapTrustTest.moc"
