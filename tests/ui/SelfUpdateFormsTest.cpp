#include "DashboardHarness.h"
#include "ReleaseFixture.h"
#include "model/ModelTestSeam.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The running copy's version, and the newer release the server offers.
const QString running = QStringLiteral("1.2.0");
const QString newer = QStringLiteral("1.4.0");
// The size of the archive the download rows hold: a round figure, so that a download held after
// a number of its bytes stands at a known percent.
constexpr qsizetype archiveSize = 10000;
// Bytes that arrive one by one just before the download is held, so that the app has heard of
// the part before the hold (the network reply reports progress at intervals). They stay within
// the percent the row expects.
constexpr qsizetype trickled = 9;

QString tagOf(const QString& version) {
    return QLatin1Char('v') + version;
}

// An archive of that size; no row lets the update get as far as unpacking it.
QByteArray heldArchive() {
    return QByteArray(archiveSize, 'z');
}

// The newer release as it is published: a bundle that unpacks.
QByteArray bundleArchive() {
    return zipArchive(bundleEntries({}, newer.toUtf8()));
}

} // namespace

// The self-update as the header's capsule and the Options menu show it: an offer, an install
// in progress and a check in flight, each reached the way the app reaches it, against a local
// release server whose answers the test holds part way.
class SelfUpdateFormsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

    static QString text(DashboardHarness& panel, const QString& objectName) {
        QQuickItem* item = panel.find(objectName);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    static bool shown(DashboardHarness& panel, const QString& objectName) {
        return DashboardHarness::shown(panel.find(objectName));
    }
    static void openMenu(DashboardHarness& panel) {
        panel.click(panel.find(QStringLiteral("optionsButton")));
        QTRY_VERIFY(shown(panel, QStringLiteral("menuShortcuts")));
    }

    // Shows the panel of a copy of version `running`, installed as a bundle, whose releases come
    // from `release`, where `published` is the latest release with `archive` and its checksum.
    static void start(DashboardHarness& panel, ReleaseFixture& release, const QString& published,
                      const QByteArray& archive = heldArchive()) {
        QVERIFY(release.isListening());
        release.configure(panel.models.config);
        panel.models.config.appVersionOverride = running;
        panel.models.config.appBundleOverride =
            installBundle(panel.models.root() + QStringLiteral("/Applications"), running.toUtf8());
        QVERIFY(!panel.models.config.appBundleOverride->isEmpty());
        // No replacement is ever started: an update that gets that far fails there.
        panel.models.config.swapShell = panel.models.root() + QStringLiteral("/no-shell");
        const QString tag = tagOf(published);
        release.publishRelease(tag);
        release.publishArchive(tag, archive);
        release.publishChecksums(
            QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex() + "  " +
            AppUpdate::assetFileName(tag).toUtf8() + '\n');
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The release check the app runs in the background, to its end.
    static void checkInTheBackground(BrewModel& model) {
        model.appUpdate()->checkForAppUpdate(false);
        QTRY_VERIFY_WITH_TIMEOUT(!ModelTestSeam::appUpdateInFlight(model), 15000);
    }

    // Starts installing the offered release and leaves its download held after `bytes` of the
    // archive and a few trickled ones; with the whole archive, the checksum list that follows is
    // held instead.
    static void installUntilHeld(DashboardHarness& panel, ReleaseFixture& release,
                                 qsizetype bytes) {
        BrewModel& model = panel.model();
        // The panel's first reads of the lists run commands; the update waits for none.
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->busy(), 20000);
        const bool wholeArchive = bytes >= archiveSize;
        const QString held = wholeArchive ? ReleaseFixture::checksumsPath()
                                          : ReleaseFixture::storedArchivePath(tagOf(newer));
        if (wholeArchive)
            release.server().holdRoute(held);
        else
            release.server().holdRoute(held, bytes + trickled, trickled);
        model.appUpdate()->installUpdate();
        QVERIFY(model.appUpdate()->installingUpdate());
        QTRY_COMPARE_WITH_TIMEOUT(release.server().heldCount(held), 1, 15000);
        const double least = double(bytes) / double(archiveSize);
        QTRY_VERIFY_WITH_TIMEOUT(model.appUpdate()->updateInstallProgress() >= least, 15000);
        QVERIFY(model.appUpdate()->updateInstallProgress() <=
                double(std::min(bytes + trickled, archiveSize)) / double(archiveSize));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QAccessible::setActive(true);
    }

    void headerAndMenuFollowTheUpdater_data() {
        // The latest release on the server; a newer one than the running copy is offered.
        QTest::addColumn<QString>("published");
        // Bytes of the archive that arrive before the download is held; -1: nothing installs.
        QTest::addColumn<qsizetype>("heldAt");
        // A command starts while the checksum list is held, and the update then waits for it.
        QTest::addColumn<bool>("commandRuns");
        // What the header's capsule reads ("" = no capsule) and the menu's first update entry.
        QTest::addColumn<QString>("capsule");
        QTest::addColumn<QString>("menuLine");

        QTest::newRow("nothing waits") << running << qsizetype(-1) << false << QString()
                                       << QStringLiteral("Check for Cellarix Updates…");
        QTest::newRow("offer") << newer << qsizetype(-1) << false
                               << QStringLiteral("Update to 1.4.0")
                               << QStringLiteral("Update to 1.4.0");
        QTest::newRow("downloading")
            << newer << qsizetype(4000) << false << QStringLiteral("Downloading… 40%")
            << QStringLiteral("Downloading… 40%");
        // The percent is truncated, never rounded up.
        QTest::newRow("downloading, percent truncated")
            << newer << qsizetype(6590) << false << QStringLiteral("Downloading… 65%")
            << QStringLiteral("Downloading… 65%");
        // The archive is in; its checksum is on the way.
        QTest::newRow("downloaded")
            << newer << archiveSize << false << QStringLiteral("Downloading… 100%")
            << QStringLiteral("Downloading… 100%");
        // Verified and unpacked; the hand-over waits for the command.
        QTest::newRow("waiting for a command")
            << newer << archiveSize << true
            << QStringLiteral("Waiting for the running command… 100%")
            << QStringLiteral("Waiting for the running command… 100%");
    }

    void headerAndMenuFollowTheUpdater() {
        QFETCH(QString, published);
        QFETCH(qsizetype, heldAt);
        QFETCH(bool, commandRuns);
        QFETCH(QString, capsule);
        QFETCH(QString, menuLine);

        DashboardHarness panel;
        ReleaseFixture release;
        start(panel, release, published, commandRuns ? bundleArchive() : heldArchive());
        if (QTest::currentTestFailed())
            return;
        BrewModel& model = panel.model();
        checkInTheBackground(model);
        const bool installing = heldAt >= 0;
        if (installing)
            installUntilHeld(panel, release, heldAt);
        if (QTest::currentTestFailed())
            return;
        if (commandRuns) {
            QVERIFY(startCommandThatRunsUntilStopped(model));
            QCOMPARE(release.server().resume(ReleaseFixture::checksumsPath()), 1);
            QTRY_COMPARE_WITH_TIMEOUT(model.appUpdate()->updateInstallStage(),
                                      QStringLiteral("Waiting for the running command…"), 20000);
        }
        const double progress = installing ? double(heldAt) / double(archiveSize) : 0.0;

        // An install under way hides the offer it came from.
        const bool offered = published == newer && !installing;
        QCOMPARE(model.appUpdate()->appUpdateAvailable(), published == newer);
        QCOMPARE(shown(panel, QStringLiteral("updateBadgeButton")), offered);
        QCOMPARE(shown(panel, QStringLiteral("updateProgressBadge")), installing);
        if (offered) {
            QQuickItem* button = panel.find(QStringLiteral("updateBadgeButton"));
            QCOMPARE(button->property("text").toString(), capsule);
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                     QStringLiteral("Update to Cellarix %1. Downloads, installs, and relaunches.")
                         .arg(published));
        } else if (installing) {
            QCOMPARE(text(panel, QStringLiteral("updateProgressText")), capsule);
            QQuickItem* badge = panel.find(QStringLiteral("updateProgressBadge"));
            QCOMPARE(QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name),
                     QStringLiteral("Updating Cellarix, %1 percent")
                         .arg(static_cast<int>(progress * 100)));
        } else {
            QVERIFY(capsule.isEmpty());
        }

        openMenu(panel);
        QCOMPARE(shown(panel, QStringLiteral("menuInstallProgress")), installing);
        QCOMPARE(shown(panel, QStringLiteral("menuInstallUpdate")), offered);
        QCOMPARE(shown(panel, QStringLiteral("menuReleaseNotes")), offered);
        QCOMPARE(shown(panel, QStringLiteral("menuCheckForUpdates")), !installing && !offered);
        const QString first = installing ? QStringLiteral("menuInstallProgress")
                              : offered  ? QStringLiteral("menuInstallUpdate")
                                         : QStringLiteral("menuCheckForUpdates");
        QCOMPARE(text(panel, first), menuLine);
        if (offered)
            QCOMPARE(text(panel, QStringLiteral("menuReleaseNotes")),
                     QStringLiteral("View Release Notes…"));
        // The progress line only informs.
        if (installing)
            QVERIFY(!panel.find(QStringLiteral("menuInstallProgress"))->isEnabled());

        if (commandRuns) {
            // Once the command ends the update goes on, to the replacement that cannot start.
            QVERIFY(stopAndWaitForIdle(model));
            QTRY_VERIFY_WITH_TIMEOUT(!model.appUpdate()->installingUpdate(), 20000);
            QCOMPARE(model.appUpdate()->appUpdateStatus(),
                     QStringLiteral("Couldn't start the updater helper. Your app is unchanged."));
        }
    }

    void aCheckInFlightDisablesTheMenuEntry() {
        DashboardHarness panel;
        ReleaseFixture release;
        start(panel, release, running);
        if (QTest::currentTestFailed())
            return;
        // The release feed answers only when the test lets it.
        release.server().holdRoute(ReleaseFixture::apiPath());
        panel.model().appUpdate()->checkForAppUpdate(true);
        QTRY_COMPARE_WITH_TIMEOUT(release.server().heldCount(ReleaseFixture::apiPath()), 1, 15000);
        openMenu(panel);
        QQuickItem* check = panel.find(QStringLiteral("menuCheckForUpdates"));
        QCOMPARE(check->property("text").toString(),
                 QStringLiteral("Checking for Cellarix Updates…"));
        QVERIFY(!check->isEnabled());
        QVERIFY(!shown(panel, QStringLiteral("updateBadgeButton")));
        QCOMPARE(release.server().resume(ReleaseFixture::apiPath()), 1);
        QTRY_COMPARE_WITH_TIMEOUT(check->property("text").toString(),
                                  QStringLiteral("Check for Cellarix Updates…"), 15000);
        QVERIFY(check->isEnabled());
    }
};

QTEST_MAIN(SelfUpdateFormsTest)
#include "SelfUpdateFormsTest.moc"
