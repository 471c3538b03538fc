/*
 * Runs the model's update checker over real HTTP requests and compares the offered version, the
 * pending tag and archive URL, the status text and the console with what the local server
 * publishes. The usual path is to create a harness and a release fixture, write the fixture's
 * endpoints and a running version into the harness config, build the model from it and start a
 * check. Server routes can still change between two checks, so a test can withdraw an offer or
 * break the API after a first success. State that the updater does not expose is read through
 * ModelTestSeam. The model is declared after the harness and the fixture, so it is destroyed
 * before them.
 */
#include "ModelHarness.h"
#include "ReleaseFixture.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

// The release check against a local stand-in of GitHub's API and release pages.
class ModelAppUpdateTest : public QObject {
    Q_OBJECT

private:
    // The config is completed before the model is built from it. The default version 1.2.0 is
    // older than the v2.0 and v2.1 releases used below, so a test that passes no version gets an
    // offer from them.
    std::unique_ptr<BrewModel> makeModel(ModelHarness& harness, const ReleaseFixture& release,
                                         const QString& version = QStringLiteral("1.2.0")) {
        release.configure(harness.config);
        harness.config.appVersionOverride = version;
        return harness.makeModel(false);
    }

    // Runs one check and waits until its last request has been answered and evaluated.
    static bool runCheck(BrewModel& model, bool manual) {
        // The wait polls the in-flight state, not checkingAppUpdate(), because a background check
        // leaves that flag untouched and the wait would end at once. The result is false when the
        // check is still running after 15 seconds.
        model.appUpdate()->checkForAppUpdate(manual);
        return QTest::qWaitFor([&] { return !ModelTestSeam::appUpdateInFlight(model); }, 15000);
    }

    // Dropping empty parts keeps a trailing newline from becoming the last entry, so last() is the
    // last line written. An empty console gives an empty list, on which last() must not be called.
    static QStringList consoleLines(const BrewModel& model) {
        return model.session()->output().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    // Both rows publish the same tag, so the expected archive address is the one thing that
    // differs: the zip attached to the release, or the download address derived from the tag when
    // there is no zip.
    void newerReleaseIsOffered_data() {
        QTest::addColumn<bool>("withZip");
        QTest::addColumn<QString>("archivePath");
        QTest::newRow("zip asset") << true << ReleaseFixture::assetPath(QStringLiteral("v2.0"));
        QTest::newRow("no zip asset")
            << false << ReleaseFixture::fallbackArchivePath(QStringLiteral("v2.0"));
    }
    // The tag v2.0 shows up in two forms: without its prefix as the version 2.0 in everything the
    // user reads, and unchanged as the pending tag.
    void newerReleaseIsOffered() {
        QFETCH(bool, withZip);
        QFETCH(QString, archivePath);
        ModelHarness harness;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        release.publishRelease(QStringLiteral("v2.0"), withZip);
        auto model = makeModel(harness, release);
        QSignalSpy checking(model->appUpdate(), &AppUpdater::checkingAppUpdateChanged);

        model->appUpdate()->checkForAppUpdate(true);
        // The flag must be set before checkForAppUpdate() returns, as the event loop has not run
        // yet and no answer can have arrived.
        QVERIFY(model->appUpdate()->checkingAppUpdate());
        QTRY_VERIFY_WITH_TIMEOUT(!model->appUpdate()->checkingAppUpdate(), 15000);
        // One change to true at the start and one back to false at the end; a third would mean the
        // flag flickered during the check.
        QCOMPARE(checking.count(), 2);

        QVERIFY(model->appUpdate()->appUpdateAvailable());
        QCOMPARE(model->appUpdate()->latestAppVersion(), QStringLiteral("2.0"));
        QVERIFY(model->appUpdate()->offersUpdate());
        QCOMPARE(model->appUpdate()->appUpdateStatus(),
                 QStringLiteral("Cellarix 2.0 is available."));
        QCOMPARE(ModelTestSeam::pendingUpdateTag(*model), QStringLiteral("v2.0"));
        QCOMPARE(ModelTestSeam::pendingUpdateURL(*model),
                 std::optional<QUrl>(release.server().url(archivePath)));
        QCOMPARE(consoleLines(*model).last(),
                 QStringLiteral("  Update available: Cellarix 2.0 (latest release v2.0). Use "
                                "“Update to 2.0” to download and install it automatically."));

        // One API request, as GitHub asks to be addressed; the release page is not needed.
        QCOMPARE(release.server().requests().size(), 1);
        const LocalHttpServer::Request& request = release.server().requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, ReleaseFixture::apiPath());
        QCOMPARE(request.headers.value("accept"), QByteArray("application/vnd.github+json"));
    }

    // A missing component counts as zero, so 1.2.0 equals v1.2. In the second row the 3 against
    // the 2 decides, and the longer 1.2.9 does not win by its last part.
    void sameOrOlderReleaseIsUpToDate_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("tag");
        QTest::newRow("1.2.0 against v1.2") << QStringLiteral("1.2.0") << QStringLiteral("v1.2");
        QTest::newRow("1.3 against v1.2.9") << QStringLiteral("1.3") << QStringLiteral("v1.2.9");
    }
    // Covers two things at once: an equal or older tag is no offer, and such an answer removes
    // everything an earlier offer had set.
    void sameOrOlderReleaseIsUpToDate() {
        QFETCH(QString, current);
        QFETCH(QString, tag);
        ModelHarness harness;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        auto model = makeModel(harness, release, current);

        // An earlier check offered a release that has since been withdrawn.
        release.publishRelease(QStringLiteral("v9.0"));
        QVERIFY(runCheck(*model, false));
        // Without this proof of an existing offer, the checks for cleared values below would also
        // pass on a model that had found nothing.
        QVERIFY(model->appUpdate()->appUpdateAvailable());

        release.publishRelease(tag);
        QVERIFY(runCheck(*model, true));
        QVERIFY(!model->appUpdate()->checkingAppUpdate());
        QVERIFY(!model->appUpdate()->appUpdateAvailable());
        QCOMPARE(model->appUpdate()->latestAppVersion(), QString());
        QVERIFY(!model->appUpdate()->offersUpdate());
        // Tag and URL have to go along with the visible offer, or a withdrawn release would still
        // be pending.
        QCOMPARE(ModelTestSeam::pendingUpdateTag(*model), std::nullopt);
        QCOMPARE(ModelTestSeam::pendingUpdateURL(*model), std::nullopt);
        QCOMPARE(model->appUpdate()->appUpdateStatus(), QStringLiteral("You're up to date."));
        // The line names the running version, not the published tag: with 1.3 against v1.2.9 it
        // says 1.3.
        QCOMPARE(consoleLines(*model).last(),
                 QStringLiteral("  You're up to date — Cellarix %1 is the latest release.")
                     .arg(current));
    }

    // Silence concerns the progress flag, the status text and the console. The result itself is
    // stored as in a manual check.
    void backgroundCheckIsSilent() {
        ModelHarness harness;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        release.publishRelease(QStringLiteral("v2.0"));
        auto model = makeModel(harness, release);
        // The spies are attached before the check starts, so they would also catch a signal sent
        // from within the call.
        QSignalSpy checking(model->appUpdate(), &AppUpdater::checkingAppUpdateChanged);
        QSignalSpy status(model->appUpdate(), &AppUpdater::appUpdateStatusChanged);
        QSignalSpy output(model->session(), &CommandSession::outputChanged);

        QVERIFY(runCheck(*model, false));
        QVERIFY(model->appUpdate()->appUpdateAvailable());
        QCOMPARE(model->appUpdate()->latestAppVersion(), QStringLiteral("2.0"));
        QCOMPARE(checking.count(), 0);
        QCOMPARE(status.count(), 0);
        QCOMPARE(output.count(), 0);
        QCOMPARE(model->session()->output(), QString());
    }

    // Three answers without a usable tag: an error status, a success whose body is not JSON, and
    // valid JSON whose tag consists of blanks. A status of 200 alone is therefore not enough to
    // skip the fallback.
    void failingAPIFallsBackToTheReleasePage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("rate limited") << 403 << QByteArray(R"({"message":"rate limit"})");
        QTest::newRow("not release JSON") << 200 << QByteArray("<html>maintenance</html>");
        QTest::newRow("blank tag") << 200 << QByteArray(R"({"tag_name":"  "})");
    }
    void failingAPIFallsBackToTheReleasePage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ModelHarness harness;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        release.server().setRoute(ReleaseFixture::apiPath(), {status, {}, body});
        // The API route knows nothing of v2.1, so finding that version below proves that it came
        // from the page.
        release.publishReleasePage(QStringLiteral("v2.1"));
        auto model = makeModel(harness, release);

        QVERIFY(runCheck(*model, true));
        QVERIFY(model->appUpdate()->appUpdateAvailable());
        QCOMPARE(model->appUpdate()->latestAppVersion(), QStringLiteral("2.1"));
        QCOMPARE(model->appUpdate()->appUpdateStatus(),
                 QStringLiteral("Cellarix 2.1 is available."));
        // The page carries no archive address; GitHub's download location of the tag is used.
        QCOMPARE(
            ModelTestSeam::pendingUpdateURL(*model),
            std::optional<QUrl>(release.server().url(ReleaseFixture::fallbackArchivePath("v2.1"))));

        // The whole path costs three requests: the API, the release page and the page of the tag
        // it leads to. The failed API request is not repeated.
        QCOMPARE(release.server().requestCount(ReleaseFixture::apiPath()), 1);
        QCOMPARE(release.server().requestCount(ReleaseFixture::pagePath()), 1);
        QCOMPARE(release.server().requestCount(ReleaseFixture::tagPagePath("v2.1")), 1);
        // The tag is read from the address the page leads to, so asking for headers is enough and
        // no page body is loaded.
        for (const LocalHttpServer::Request& request : release.server().requests()) {
            if (request.path != ReleaseFixture::apiPath())
                QCOMPARE(request.method, QByteArray("HEAD"));
        }
    }

    // Both kinds of failure are combined with both kinds of check, since the kind of check decides
    // what is reported and not what is kept.
    void failedCheck_data() {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("pageWithoutTag");
        QTest::newRow("manual, page missing") << true << false;
        QTest::newRow("manual, page without a tag") << true << true;
        QTest::newRow("background, page missing") << false << false;
        QTest::newRow("background, page without a tag") << false << true;
    }
    // A first successful check leaves an offer of 2.0, and the second one then fails at the API as
    // well as at the page.
    void failedCheck() {
        QFETCH(bool, manual);
        QFETCH(bool, pageWithoutTag);
        ModelHarness harness;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        auto model = makeModel(harness, release);
        release.publishRelease(QStringLiteral("v2.0"));
        QVERIFY(runCheck(*model, false));
        QVERIFY(model->appUpdate()->appUpdateAvailable());

        release.failAPI(403);
        if (pageWithoutTag) {
            // The page answers, but at an address that names no release.
            const QString releases = QStringLiteral("/cellarix/Cellarix/releases");
            release.server().setRedirect(ReleaseFixture::pagePath(),
                                         release.server().url(releases));
            release.server().setRoute(releases, {200, {}, "<html>releases</html>"});
        }
        // These spies start after the first check, so the counts below belong to the failing one
        // alone.
        QSignalSpy output(model->session(), &CommandSession::outputChanged);
        QSignalSpy status(model->appUpdate(), &AppUpdater::appUpdateStatusChanged);
        QSignalSpy checking(model->appUpdate(), &AppUpdater::checkingAppUpdateChanged);
        QSignalSpy available(model->appUpdate(), &AppUpdater::appUpdateAvailableChanged);
        QSignalSpy latest(model->appUpdate(), &AppUpdater::latestAppVersionChanged);

        QVERIFY(runCheck(*model, manual));
        // One request after two checks: the first was answered by the API and did not need the
        // page.
        QCOMPARE(release.server().requestCount(ReleaseFixture::pagePath()), 1);

        // The earlier result stands either way.
        QVERIFY(model->appUpdate()->appUpdateAvailable());
        QCOMPARE(model->appUpdate()->latestAppVersion(), QStringLiteral("2.0"));
        QCOMPARE(ModelTestSeam::pendingUpdateTag(*model), QStringLiteral("v2.0"));
        QCOMPARE(available.count(), 0);
        QCOMPARE(latest.count(), 0);
        // A manual failure is reported twice, with a short status text and a console line that
        // tells the user what to do. A background failure leaves no trace in either.
        if (manual) {
            QVERIFY(!model->appUpdate()->checkingAppUpdate());
            QCOMPARE(model->appUpdate()->appUpdateStatus(),

                     QStringLiteral("Couldn't check for updates. Try again later."));
            QCOMPARE(consoleLines(*model).last(),
                     QStringLiteral("  Could not reach GitHub Releases. Check your connection "
                                    "and try again."));
        } else {
            QCOMPARE(output.count(), 0);
            QCOMPARE(status.count(), 0);
            QCOMPARE(checking.count(), 0);
            QCOMPARE(model->appUpdate()->appUpdateStatus(), QString());
        }
    }

    // The second call is dropped while a check is in flight. It neither sends a request of its own
    // nor turns the silent check into a visible one.
    void manualCheckDuringABackgroundCheckDoesNothing() {
        ModelHarness harness;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        release.publishRelease(QStringLiteral("v2.0"));
        auto model = makeModel(harness, release);
        QSignalSpy status(model->appUpdate(), &AppUpdater::appUpdateStatusChanged);
        QSignalSpy checking(model->appUpdate(), &AppUpdater::checkingAppUpdateChanged);

        // The event loop does not run between these two calls, so the first check cannot have
        // finished when the second is made.
        model->appUpdate()->checkForAppUpdate(false);
        model->appUpdate()->checkForAppUpdate(true);
        QVERIFY(!model->appUpdate()->checkingAppUpdate());
        QTRY_VERIFY_WITH_TIMEOUT(!ModelTestSeam::appUpdateInFlight(*model), 15000);
        QVERIFY(model->appUpdate()->appUpdateAvailable());
        QCOMPARE(release.server().requestCount(ReleaseFixture::apiPath()), 1);
        QCOMPARE(status.count(), 0);
        QCOMPARE(checking.count(), 0);
        QCOMPARE(model->session()->output(), QString());
    }

    void manualCheckDuringACommandWritesNothingToTheConsole() {
        ModelHarness harness;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        release.publishRelease(QStringLiteral("v2.0"));
        // The config is filled by hand because this test needs a ready model with a scenario,
        // which makeModel() does not offer.
        release.configure(harness.config);
        harness.config.appVersionOverride = QStringLiteral("1.2.0");
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);

        // The callback writes to this local variable, so the test waits for it before it ends.
        bool done = false;
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")}, std::nullopt, false,
                               [&](int, bool) { done = true; });
        QVERIFY(model->session()->busy());
        QVERIFY(runCheck(*model, true));
        // Still busy after the check, which proves that the whole check took place while the
        // command was running.
        QVERIFY(model->session()->busy());
        QVERIFY(model->appUpdate()->appUpdateAvailable());
        QCOMPARE(model->appUpdate()->appUpdateStatus(),
                 QStringLiteral("Cellarix 2.0 is available."));

        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        // Looking at the output after the command has ended also catches lines that were held back
        // until then.
        QVERIFY(
            !model->session()->output().contains(QStringLiteral("Checking for Cellarix updates")));
        QVERIFY(!model->session()->output().contains(QStringLiteral("Update available")));
    }

    // Both rows hold a value in the optional, so the override is in force in both; a build that is
    // not known appears as a question mark.
    void headerDescribesTheRunningCopy_data() {
        QTest::addColumn<std::optional<QString>>("build");
        QTest::addColumn<QString>("shownBuild");
        QTest::newRow("with a build")
            << std::optional<QString>(QStringLiteral("45")) << QStringLiteral("45");
        QTest::newRow("without a build")
            << std::optional<QString>(QString()) << QStringLiteral("?");
    }
    // Publishing the version that is already running gives a fixed last line, so the complete
    // console text of a manual check can be compared.
    void headerDescribesTheRunningCopy() {
        QFETCH(std::optional<QString>, build);
        QFETCH(QString, shownBuild);
        ModelHarness harness;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        release.publishRelease(QStringLiteral("v1.2.0"));
        const QString bundle = harness.root() + QStringLiteral("/Applications/Cellarix.app");
        // The location is a real directory below the harness root with an executable in it, not
        // just a path.
        QVERIFY(QDir().mkpath(bundle));
        TestSupport::writeExecutable(bundle, QStringLiteral("cellarix"), "#!/bin/sh\n");
        harness.config.appBundleOverride = bundle;
        harness.config.appBuildOverride = build;
        auto model = makeModel(harness, release);

        QVERIFY(runCheck(*model, true));
        const QStringList lines = consoleLines(*model);
        QCOMPARE(lines.size(), 6);
        // The pattern accepts one or two digits for the hour and any text after the seconds, as a
        // time format may add a suffix there.
        static const QRegularExpression header(
            QStringLiteral("^\\[\\d{1,2}:\\d{2}:\\d{2}.*\\] Checking for Cellarix updates…$"));
        QVERIFY2(header.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("  Current version: 1.2.0 (build %1)").arg(shownBuild));
        QCOMPARE(lines[2], QStringLiteral("  Bundle ID:       com.cellarix.app"));
        QCOMPARE(lines[3], QStringLiteral("  Location:        ") + bundle);
        // The expected name comes from the same Qt call on the machine running the test, so no
        // distribution is fixed here.
        QCOMPARE(lines[4], QStringLiteral("  Linux:           ") + QSysInfo::prettyProductName());
        QCOMPARE(lines[5],
                 QStringLiteral("  You're up to date — Cellarix 1.2.0 is the latest release."));
    }

    // The address is handed to the platform object, which records it in the harness. The updater
    // sends no request itself, so this works without any published release.
    void releasePageOpensInTheBrowser() {
        ModelHarness harness;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        auto model = makeModel(harness, release);
        model->appUpdate()->openAppReleasePage();
        QCOMPARE(harness.platform.openedUrls,
                 QList<QUrl>{release.server().url(ReleaseFixture::pagePath())});
        QCOMPARE(release.server().requests().size(), 0);
    }
};

// This main() creates a QCoreApplication, so the test needs no display. The include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ModelAppUpdateTest)
#include "ModelAppUpdateTest.moc"
