#include "CatalogueState.h"
#include "ModelHarness.h"
#include "ReleaseFixture.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include "update/SwapScript.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QString tag = QStringLiteral("v2.0");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A checksum list in the published format, with the lines of other files around the archive's.
QByteArray checksumList(const QByteArray& archiveLine) {
    return sha256("notes") + "  NOTES.txt\n" + archiveLine + "\n" + sha256("other") +
           "  Cellarix-1.9.zip\n";
}

// `size` bytes that do not compress, so the archive that holds them is as large as they are.
QByteArray incompressible(qsizetype size) {
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha512);
    return bytes;
}

QFileDevice::Permissions permissionsOf(const QString& path) {
    return QFileInfo(path).permissions();
}

constexpr QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

// The self-update from download to hand-over, against a local release server, a real archive
// and a stand-in for the shell that would run the replacement script.
class ModelAppInstallTest : public QObject {
    Q_OBJECT

    // Everything one update needs: the harness, the server, an installed bundle of version 1.0
    // and a recording shell in place of /bin/sh.
    struct Setup {
        ModelHarness harness;
        ReleaseFixture release;
        QString installed;
        QString handover; // where the recording shell writes its arguments
        std::unique_ptr<BrewModel> model;
    };

    // Publishes release v2.0 with `archive` and `checksums`, and configures the harness for it.
    static void prepare(Setup& setup, const QByteArray& archive, const QByteArray& checksums) {
        QVERIFY(setup.harness.isValid());
        QVERIFY(setup.release.isListening());
        const QString root = setup.harness.root();
        setup.installed = installBundle(root + QStringLiteral("/Applications"), "1.0");
        QVERIFY(!setup.installed.isEmpty());

        // Records the interpreter's arguments and a copy of the script, then ends; the real
        // script would wait for this test to exit and replace the bundle.
        setup.handover = root + QStringLiteral("/handover");
        const QByteArray marker = QFile::encodeName(setup.handover);
        setup.harness.config.swapShell = TestSupport::writeExecutable(
            root, QStringLiteral("recording-shell"),
            "#!/bin/sh\ncp \"$1\" '" + marker + ".script'\nprintf '%s\\n' \"$@\" > '" + marker +
                ".tmp'\nmv '" + marker + ".tmp' '" + marker + "'\n");

        setup.release.configure(setup.harness.config);
        setup.harness.config.appVersionOverride = QStringLiteral("1.0");
        setup.harness.config.appBundleOverride = setup.installed;
        setup.harness.config.updateQuitDelay = std::chrono::milliseconds(50);
        setup.release.publishRelease(tag);
        setup.release.publishArchive(tag, archive);
        setup.release.publishChecksums(checksums);
    }

    // A model made from the harness's configuration that knows of release v2.0, found by a real
    // background check.
    static void start(Setup& setup) {
        setup.model = setup.harness.makeModel(false);
        setup.model->appUpdate()->checkForAppUpdate(false);
        QTRY_VERIFY_WITH_TIMEOUT(setup.model->appUpdate()->appUpdateAvailable(), 15000);
    }

    static bool installedIsUnchanged(const Setup& setup) {
        return readFile(setup.installed + QStringLiteral("/VERSION")) == "1.0";
    }

    // Release v2.0 as a bundle with tens of megabytes in it, published with its right digest.
    static void prepareLargeRelease(Setup& setup) {
        QList<ZipEntry> entries = bundleEntries({}, "2.0");
        entries.append({"Cellarix.app/payload.bin", incompressible(24 * 1024 * 1024)});
        const QByteArray archive = zipArchive(entries);
        QVERIFY(!archive.isEmpty());
        prepare(setup, archive, checksumList(sha256(archive) + "  Cellarix-2.0.zip"));
    }

    // The stage an update is in as the event loop sees it between two of its turns: the digest
    // ("Verifying…"), the unpacking ("Installing…" before the replacement script exists), or
    // neither.
    enum class Work { None, Digest, Unpacking };
    static Work workUnderWay(const Setup& setup) {
        const QString stage = setup.model->appUpdate()->updateInstallStage();
        if (stage == QStringLiteral("Verifying…"))
            return Work::Digest;
        const bool scriptWritten = setup.harness.leftoverTemporaryFiles()
                                       .filter(QRegularExpression(QStringLiteral("\\.sh$")))
                                       .size() > 0;
        if (stage == QStringLiteral("Installing…") && !scriptWritten)
            return Work::Unpacking;
        return Work::None;
    }

private Q_SLOTS:
    void installsUpToTheHandOver_data() {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("upperCaseDigest");
        QTest::newRow("bundle at the top") << QByteArray() << false;
        QTest::newRow("bundle in a subfolder") << QByteArray("Cellarix-2.0/") << false;
        QTest::newRow("digest published in upper case") << QByteArray() << true;
    }
    void installsUpToTheHandOver() {
        QFETCH(QByteArray, prefix);
        QFETCH(bool, upperCaseDigest);
        // Several megabytes of incompressible data, so the download reports progress as it goes.
        const QByteArray payload = incompressible(3 * 1024 * 1024);
        QList<ZipEntry> entries = {{"README.txt", "Cellarix release"}};
        entries += bundleEntries(prefix, "2.0");
        entries.append({prefix + "Cellarix.app/payload.bin", payload});
        const QByteArray archive = zipArchive(entries);
        QVERIFY(!archive.isEmpty());
        const QByteArray digest = upperCaseDigest ? sha256(archive).toUpper() : sha256(archive);
        Setup setup;
        prepare(setup, archive, checksumList(digest + "  Cellarix-2.0.zip"));
        start(setup);
        if (QTest::currentTestFailed())
            return;
        BrewModel& model = *setup.model;
        QStringList stages;
        connect(model.appUpdate(), &AppUpdater::updateInstallStageChanged, &model,
                [&] { stages.append(model.appUpdate()->updateInstallStage()); });
        QList<double> progress;
        connect(model.appUpdate(), &AppUpdater::updateInstallProgressChanged, &model,
                [&] { progress.append(model.appUpdate()->updateInstallProgress()); });

        QVERIFY(model.appUpdate()->offersUpdate());
        model.appUpdate()->installUpdate();
        QVERIFY(model.appUpdate()->installingUpdate());
        // An install in progress offers nothing more.
        QVERIFY(!model.appUpdate()->offersUpdate());
        // Progress starts at nothing; only changes notify from there on.
        progress.prepend(model.appUpdate()->updateInstallProgress());
        model.appUpdate()->installUpdate(); // a second request while one runs is ignored
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(setup.handover), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(setup.harness.platform.quitRequests, 1, 10000);

        QCOMPARE(setup.release.server().requestCount(ReleaseFixture::assetPath(tag)), 1);
        QCOMPARE(setup.release.server().requestCount(ReleaseFixture::checksumsPath()), 1);
        QVERIFY(model.appUpdate()->installingUpdate());
        QCOMPARE(stages, (QStringList{QStringLiteral("Downloading…"), QStringLiteral("Verifying…"),
                                      QStringLiteral("Installing…")}));
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(progress.last(), 1.0);
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));

        // The script ran with the four paths as its parameters, never inside its text.
        const QStringList arguments = QString::fromLocal8Bit(readFile(setup.handover))
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(arguments.size(), 5);
        const QString tmp = setup.harness.tempDir();
        static const QString uuid =
            QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
        const QRegularExpression scriptName(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(tmp) + QStringLiteral("/Cellarix-update-") + uuid +
            QStringLiteral("\\.sh")));
        const QRegularExpression stageName(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(tmp) + QStringLiteral("/Cellarix-stage-") + uuid));
        const QRegularExpression zipName(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(tmp) + QStringLiteral("/Cellarix-update-") + uuid +
            QStringLiteral("\\.zip")));
        const QString& script = arguments[0];
        const QString& installedApp = arguments[1];
        const QString& newApp = arguments[2];
        const QString& stageDir = arguments[3];
        const QString& zip = arguments[4];
        QVERIFY2(scriptName.match(script).hasMatch(), qPrintable(script));
        QCOMPARE(installedApp, setup.installed);
        QVERIFY2(stageName.match(stageDir).hasMatch(), qPrintable(stageDir));
        QCOMPARE(newApp, stageDir + QLatin1Char('/') + QString::fromUtf8(prefix) +
                             QStringLiteral("Cellarix.app"));
        QVERIFY2(zipName.match(zip).hasMatch(), qPrintable(zip));

        QCOMPARE(readFile(setup.handover + QStringLiteral(".script")),
                 SwapScript::text(QCoreApplication::applicationPid()).toUtf8());
        QCOMPARE(readFile(zip), archive);
        QCOMPARE(readFile(newApp + QStringLiteral("/VERSION")), QByteArray("2.0"));
        QCOMPARE(readFile(newApp + QStringLiteral("/payload.bin")), payload);
        QVERIFY(QFileInfo(newApp + QStringLiteral("/cellarix")).isExecutable());
        // Nothing of the update is open to other users of the machine.
        for (const QString& path : {script, stageDir, zip})
            QVERIFY2(!(permissionsOf(path) & groupOrOther), qPrintable(path));
        // Replacing the installed bundle is the script's job, after the app has quit.
        QVERIFY(installedIsUnchanged(setup));

        const QStringList lines =
            model.session()->output().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("  Starting update to Cellarix 2.0…"),
                              QStringLiteral("  Verified SHA-256 %1… against SHA256SUMS.txt.")
                                  .arg(QString::fromLatin1(sha256(archive).left(12))),
                              QStringLiteral("  Update staged. Cellarix will quit and relaunch "
                                             "on 2.0…")}));
    }

    void failureLeavesTheAppUnchanged_data() {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QByteArray>("checksumLine"); // "%d" stands for the archive's digest
        QTest::addColumn<bool>("checksumsPublished");
        QTest::addColumn<bool>("archivePublished");
        QTest::addColumn<bool>("helperStarts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("extracted"); // got as far as the staging folder

        const QList<ZipEntry> release = bundleEntries({}, "2.0");
        const QByteArray good = "%d  Cellarix-2.0.zip";
        const QString unchanged = QStringLiteral(" Aborted; your app is unchanged.");
        QTest::newRow("download fails")
            << release << good << true << false << true
            << QStringLiteral("Download failed. Check your connection and try again.") << false;
        QTest::newRow("checksum mismatch")
            << release << sha256("something else") + "  Cellarix-2.0.zip" << true << true << true
            << QStringLiteral("Update verification failed (checksum mismatch).") + unchanged
            << false;
        QTest::newRow("no line for the archive's exact name")
            << release << QByteArray("%d  cellarix-2.0.zip") << true << true << true
            << QStringLiteral("Update verification failed (no published checksum for "
                              "Cellarix-2.0.zip).") +
                   unchanged
            << false;
        QTest::newRow("checksum list unreachable")
            << release << good << false << true << true
            << QStringLiteral("Update verification failed (couldn't fetch SHA256SUMS.txt).") +
                   unchanged
            << false;
        QTest::newRow("checksum list not UTF-8")
            << release << good + "\n%d  caf\xe9.zip" << true << true << true
            << QStringLiteral("Update verification failed (couldn't fetch SHA256SUMS.txt).") +
                   unchanged
            << false;
        QTest::newRow("only another bundle")
            << QList<ZipEntry>{{"Other.app/", {}, 0755, true},
                               {"Other.app/cellarix", "#!/bin/sh\n", 0755},
                               {"Cellarix/cellarix", "#!/bin/sh\n", 0755}}
            << good << true << true << true
            << QStringLiteral("The update didn't contain Cellarix.app. Your app is unchanged.")
            << true;
        QTest::newRow("entry escaping the staging folder")
            << release + QList<ZipEntry>{{"../escaped.txt", "outside"}} << good << true << true
            << true << QStringLiteral("Could not expand the update archive. Your app is unchanged.")
            << true;
        QTest::newRow("helper cannot start")
            << release << good << true << true << false
            << QStringLiteral("Couldn't start the updater helper. Your app is unchanged.") << true;
    }
    void failureLeavesTheAppUnchanged() {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QByteArray, checksumLine);
        QFETCH(bool, checksumsPublished);
        QFETCH(bool, archivePublished);
        QFETCH(bool, helperStarts);
        QFETCH(QString, message);
        QFETCH(bool, extracted);
        const QByteArray archive = zipArchive(entries);
        QVERIFY(!archive.isEmpty());
        Setup setup;
        prepare(setup, archive, checksumList(checksumLine.replace("%d", sha256(archive))));
        if (QTest::currentTestFailed())
            return;
        if (!checksumsPublished)
            setup.release.server().removeRoute(ReleaseFixture::checksumsPath());
        if (!archivePublished)
            setup.release.server().removeRoute(QStringLiteral("/storage/Cellarix-2.0.zip"));
        if (!helperStarts)
            setup.harness.config.swapShell = setup.harness.root() + QStringLiteral("/no-shell");
        start(setup);
        if (QTest::currentTestFailed())
            return;
        BrewModel& model = *setup.model;
        QStringList stages;
        connect(model.appUpdate(), &AppUpdater::updateInstallStageChanged, &model,
                [&] { stages.append(model.appUpdate()->updateInstallStage()); });

        model.appUpdate()->installUpdate();
        QVERIFY(model.appUpdate()->installingUpdate());
        QTRY_VERIFY_WITH_TIMEOUT(!model.appUpdate()->installingUpdate(), 20000);

        QCOMPARE(model.appUpdate()->appUpdateStatus(), message);
        QCOMPARE(model.session()->output().split(QLatin1Char('\n'), Qt::SkipEmptyParts).last(),
                 QStringLiteral("  ") + message);
        QCOMPARE(model.appUpdate()->updateInstallStage(), QString());
        QCOMPARE(model.appUpdate()->updateInstallProgress(), 0.0);
        // Nothing from the archive is unpacked before its digest has matched.
        QCOMPARE(stages.contains(QStringLiteral("Installing…")), extracted);
        QCOMPARE(setup.harness.leftoverTemporaryFiles(), QStringList());
        QVERIFY(!QFile::exists(setup.harness.root() + QStringLiteral("/escaped.txt")));
        QVERIFY(installedIsUnchanged(setup));
        QVERIFY(!QFile::exists(setup.handover));
        // The offer stays, so the user can try again.
        QVERIFY(model.appUpdate()->appUpdateAvailable());
        QCOMPARE(ModelTestSeam::pendingUpdateTag(model), tag);
        QTest::qWait(200); // longer than the quit delay: the app must keep running
        QCOMPARE(setup.harness.platform.quitRequests, 0);
    }

    // The update ends with a quit; it never cuts off a running command.
    void refusedWhileACommandRuns() {
        Setup setup;
        prepare(setup, zipArchive(bundleEntries("", "2.0")), QByteArray());
        start(setup);
        if (QTest::currentTestFailed())
            return;
        BrewModel& model = *setup.model;
        model.prepare();
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->canRun(), 20000);
        setup.harness.setScenarios(model, {QStringLiteral("slow-output")});
        ModelTestSeam::execute(model, {QStringLiteral("doctor")});
        QVERIFY(model.session()->busy());
        model.appUpdate()->installUpdate();
        QVERIFY(!model.appUpdate()->installingUpdate());
        QCOMPARE(model.appUpdate()->appUpdateStatus(),
                 QStringLiteral("Cellarix can update once the running Homebrew command has "
                                "finished."));
        QCOMPARE(setup.release.server().requestCount(ReleaseFixture::assetPath(tag)), 0);
        QCOMPARE(setup.harness.leftoverTemporaryFiles(), QStringList());
        QCOMPARE(setup.harness.platform.quitRequests, 0);
        model.session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->busy(), 20000);
    }

    // A command that starts while the update is under way delays the hand-over (or the quit)
    // until it has ended, with the follow-ups it chains (an upgrade's re-check); then the update
    // goes on and the app quits for the relaunch, and nothing starts after that.
    void handOverWaitsForACommand_data() {
        QTest::addColumn<bool>("duringDownload");
        QTest::addColumn<QString>("command");
        QTest::newRow("command starts during the download") << true << "doctor";
        QTest::newRow("command starts before the quit") << false << "doctor";
        QTest::newRow("upgrade and its re-check before the quit") << false << "upgrade";
    }
    void handOverWaitsForACommand() {
        QFETCH(bool, duringDownload);
        QFETCH(QString, command);
        const QByteArray archive = zipArchive(bundleEntries("", "2.0"));
        Setup setup;
        prepare(setup, archive, checksumList(sha256(archive) + "  Cellarix-2.0.zip"));
        if (!duringDownload)
            setup.harness.config.updateQuitDelay = std::chrono::milliseconds(1000);
        QCOMPARE(CatalogueState::keepInstalled(setup.harness, {"git", "wget"}, {}), QString());
        start(setup);
        if (QTest::currentTestFailed())
            return;
        BrewModel& model = *setup.model;
        model.prepare();
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->canRun(), 20000);
        QStringList expectedLast{command};
        if (command == QStringLiteral("upgrade")) {
            model.updates()->checkUpdates(false);
            QTRY_VERIFY_WITH_TIMEOUT(!model.session()->busy(), 20000);
            QVERIFY(model.updates()->canUpgradeAll());
            expectedLast = QStringList{QStringLiteral("outdated"), QStringLiteral("--json=v2")};
        }
        // Each command prints for five seconds before its usual work.
        setup.harness.setScenarios(model, {QStringLiteral("slow-output")});
        const auto startCommand = [&] {
            if (command == QStringLiteral("upgrade"))
                model.updates()->upgradeAll();
            else
                ModelTestSeam::execute(model, {command});
            QVERIFY(model.session()->busy());
        };
        QList<QStringList> callsAtQuit;
        bool busyAtQuit = true;
        setup.harness.platform.onQuit = [&] {
            callsAtQuit = setup.harness.brewCalls();
            busyAtQuit = model.session()->busy();
        };

        const QString waiting = QStringLiteral("Waiting for the running command…");
        model.appUpdate()->installUpdate();
        QVERIFY(model.appUpdate()->installingUpdate());
        if (duringDownload) {
            startCommand();
            QTRY_COMPARE_WITH_TIMEOUT(model.appUpdate()->updateInstallStage(), waiting, 20000);
            // Staged and verified, but not handed over: no script ran.
            QVERIFY(!QFile::exists(setup.handover));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(setup.handover), 20000);
            startCommand();
            QTRY_COMPARE_WITH_TIMEOUT(model.appUpdate()->updateInstallStage(), waiting, 20000);
        }
        QCOMPARE(setup.harness.platform.quitRequests, 0);
        QVERIFY(model.appUpdate()->installingUpdate());

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(setup.handover), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(setup.harness.platform.quitRequests, 1, 30000);
        QVERIFY(installedIsUnchanged(setup));
        // The quit came after the whole chain, and nothing started after it.
        QVERIFY(!busyAtQuit);
        QCOMPARE(callsAtQuit.value(callsAtQuit.size() - 1), expectedLast);
        QTest::qWait(500);
        QCOMPARE(setup.harness.brewCalls(), callsAtQuit);
        QVERIFY(!model.session()->busy());
    }

    void retryAfterAFailedDownloadSucceeds() {
        const QByteArray archive = zipArchive(bundleEntries({}, "2.0"));
        Setup setup;
        prepare(setup, archive, checksumList(sha256(archive) + "  Cellarix-2.0.zip"));
        start(setup);
        if (QTest::currentTestFailed())
            return;
        setup.release.server().setRoute(QStringLiteral("/storage/Cellarix-2.0.zip"),
                                        {500, {}, "try later"});
        setup.model->appUpdate()->installUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(!setup.model->appUpdate()->installingUpdate(), 20000);
        QCOMPARE(setup.model->appUpdate()->appUpdateStatus(),

                 QStringLiteral("Download failed. Check your connection and try again."));

        setup.release.publishArchive(tag, archive);
        setup.model->appUpdate()->installUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(setup.handover), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(setup.harness.platform.quitRequests, 1, 10000);
        QCOMPARE(setup.release.server().requestCount(ReleaseFixture::assetPath(tag)), 2);
    }

    void notRunningFromABundleChangesNothing() {
        const QByteArray archive = zipArchive(bundleEntries({}, "2.0"));
        Setup setup;
        prepare(setup, archive, checksumList(sha256(archive) + "  Cellarix-2.0.zip"));
        if (QTest::currentTestFailed())
            return;
        // The test executable itself lives in a build folder, not in a Cellarix.app.
        setup.harness.config.appBundleOverride.reset();
        start(setup);
        if (QTest::currentTestFailed())
            return;

        setup.model->appUpdate()->installUpdate();
        QVERIFY(!setup.model->appUpdate()->installingUpdate());
        QCOMPARE(setup.model->appUpdate()->appUpdateStatus(),

                 QStringLiteral("This copy of Cellarix doesn't run from a Cellarix.app "
                                "folder, so it can't update itself. Your app is unchanged."));
        QCOMPARE(setup.release.server().requestCount(ReleaseFixture::assetPath(tag)), 0);
        QCOMPARE(setup.harness.leftoverTemporaryFiles(), QStringList());
    }

    void quittingDuringTheDownloadLeavesNoFile() {
        const QByteArray archive = zipArchive(bundleEntries({}, "2.0"));
        Setup setup;
        prepare(setup, archive, checksumList(sha256(archive) + "  Cellarix-2.0.zip"));
        start(setup);
        if (QTest::currentTestFailed())
            return;
        setup.model->appUpdate()->installUpdate();
        QCOMPARE(setup.harness.leftoverTemporaryFiles().size(), 1);
        setup.model.reset();
        QCOMPARE(setup.harness.leftoverTemporaryFiles(), QStringList());
    }

    // The digest and the unpacking of a large archive run off the GUI thread: its event loop
    // keeps turning (a timer fires) while the update verifies and while it unpacks. Done on the
    // GUI thread, each would begin and end within one turn of the loop, unseen by the timer.
    void largeArchiveLeavesTheEventLoopTurning() {
        Setup setup;
        prepareLargeRelease(setup);
        start(setup);
        if (QTest::currentTestFailed())
            return;
        bool digestSeen = false;
        bool unpackingSeen = false;
        QTimer tick;
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&] {
            const Work work = workUnderWay(setup);
            digestSeen = digestSeen || work == Work::Digest;
            unpackingSeen = unpackingSeen || work == Work::Unpacking;
        });
        tick.start();
        setup.model->appUpdate()->installUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(setup.handover), 60000);
        tick.stop();
        QVERIFY(digestSeen);
        QVERIFY(unpackingSeen);
        QTRY_COMPARE_WITH_TIMEOUT(setup.harness.platform.quitRequests, 1, 10000);
    }

    // Quitting while a worker checks or unpacks the archive waits for it and then removes every
    // file of the attempt; nothing is handed over.
    void quittingWhileTheArchiveIsCheckedLeavesNoFile_data() {
        QTest::addColumn<bool>("unpacking"); // otherwise while the digest is computed
        QTest::newRow("while verifying") << false;
        QTest::newRow("while unpacking") << true;
    }
    void quittingWhileTheArchiveIsCheckedLeavesNoFile() {
        QFETCH(bool, unpacking);
        const Work during = unpacking ? Work::Unpacking : Work::Digest;
        Setup setup;
        prepareLargeRelease(setup);
        start(setup);
        if (QTest::currentTestFailed())
            return;
        bool quit = false;
        QTimer tick;
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&] {
            if (workUnderWay(setup) != during)
                return;
            tick.stop();
            setup.model.reset();
            quit = true;
        });
        tick.start();
        setup.model->appUpdate()->installUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(quit, 60000);
        QCOMPARE(setup.harness.leftoverTemporaryFiles(), QStringList());
        QVERIFY(!QFile::exists(setup.handover));
        QCOMPARE(setup.harness.platform.quitRequests, 0);
        QVERIFY(installedIsUnchanged(setup));
    }

    void nothingPendingDoesNothing() {
        ModelHarness harness;
        auto model = harness.makeModel(false);
        QSignalSpy installing(model->appUpdate(), &AppUpdater::installingUpdateChanged);
        QSignalSpy status(model->appUpdate(), &AppUpdater::appUpdateStatusChanged);
        model->appUpdate()->installUpdate();
        QCOMPARE(installing.count(), 0);
        QCOMPARE(status.count(), 0);
        QCOMPARE(model->session()->output(), QString());
    }
};

QTEST_GUILESS_MAIN(ModelAppInstallTest)
#include "ModelAppInstallTest.moc"
