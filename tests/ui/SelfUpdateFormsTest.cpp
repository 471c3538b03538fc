#include "DashboardHarness.h"
#include "model/ModelTestSeam.h"

#include <QAccessible>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

// The self-update as the header's capsule and the Options menu show it: an offer, an install
// in progress (with and without a stage text) and a check in flight.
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

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QAccessible::setActive(true);
    }

    void headerAndMenuFollowTheUpdater_data() {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<bool>("installing");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("stage");
        // What the header's capsule reads ("" = no capsule) and the menu's first update entry.
        QTest::addColumn<QString>("capsule");
        QTest::addColumn<QString>("menuLine");

        QTest::newRow("nothing waits") << QString() << false << 0.0 << QString() << QString()
                                       << QStringLiteral("Check for Cellarix Updates…");
        QTest::newRow("offer") << QStringLiteral("1.4.0") << false << 0.0 << QString()
                               << QStringLiteral("Update to 1.4.0")
                               << QStringLiteral("Update to 1.4.0");
        QTest::newRow("installing without a stage")
            << QString() << true << 0.4 << QString() << QStringLiteral("Updating 40%")
            << QStringLiteral("Updating…");
        // The percent is truncated, never rounded up.
        QTest::newRow("installing with a stage")
            << QString() << true << 0.659 << QStringLiteral("Downloading")
            << QStringLiteral("Downloading 65%") << QStringLiteral("Downloading 65%");
        // An install under way hides the offer it came from.
        QTest::newRow("installing the offer")
            << QStringLiteral("1.4.0") << true << 1.0 << QStringLiteral("Verifying")
            << QStringLiteral("Verifying 100%") << QStringLiteral("Verifying 100%");
    }

    void headerAndMenuFollowTheUpdater() {
        QFETCH(QString, offer);
        QFETCH(bool, installing);
        QFETCH(double, progress);
        QFETCH(QString, stage);
        QFETCH(QString, capsule);
        QFETCH(QString, menuLine);

        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ModelTestSeam::setAppUpdateOffer(panel.model(), offer);
        ModelTestSeam::setUpdateInstalling(panel.model(), installing, progress, stage);

        const bool offered = !offer.isEmpty() && !installing;
        QCOMPARE(shown(panel, QStringLiteral("updateBadgeButton")), offered);
        QCOMPARE(shown(panel, QStringLiteral("updateProgressBadge")), installing);
        if (offered) {
            QQuickItem* button = panel.find(QStringLiteral("updateBadgeButton"));
            QCOMPARE(button->property("text").toString(), capsule);
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                     QStringLiteral("Update to Cellarix %1. Downloads, installs, and relaunches.")
                         .arg(offer));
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
    }

    void aCheckInFlightDisablesTheMenuEntry() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ModelTestSeam::setCheckingAppUpdate(panel.model(), true);
        openMenu(panel);
        QQuickItem* check = panel.find(QStringLiteral("menuCheckForUpdates"));
        QCOMPARE(check->property("text").toString(),
                 QStringLiteral("Checking for Cellarix Updates…"));
        QVERIFY(!check->isEnabled());
        QVERIFY(!shown(panel, QStringLiteral("updateBadgeButton")));
        ModelTestSeam::setCheckingAppUpdate(panel.model(), false);
        QCOMPARE(check->property("text").toString(), QStringLiteral("Check for Cellarix Updates…"));
        QVERIFY(check->isEnabled());
    }
};

QTEST_MAIN(SelfUpdateFormsTest)
#include "SelfUpdateFormsTest.moc"
