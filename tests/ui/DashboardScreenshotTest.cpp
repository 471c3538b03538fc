#include "DashboardHarness.h"
#include "StandInStates.h"
#include "model/ModelTestSeam.h"

#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

// Pictures of the Dashboard in every appearance, for a person to look at: idle, with the Options
// menu open, running with live downloads and Homebrew's question, and failed with the recovery
// bar; and on the screens of common laptops (1366×768, 1280×800, and 2560×1600 at twice the
// scale when QT_SCALE_FACTOR=2) with every bar up and hundreds of downloads. They are written
// to the test's build folder (screenshots/dashboard-<mode>-<state>.png and
// screenshots/screen-<screen>-<state>.png).
class DashboardScreenshotTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase() {
        // The appearance is a stored preference: keep it away from the user's own.
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void everyAppearance_data() {
        QTest::addColumn<QString>("appearance");
        for (const char* mode : {"System", "Light", "Dark", "Papery Light", "Papery Dark"})
            QTest::newRow(mode) << QString::fromLatin1(mode);
    }
    void everyAppearance() {
        QFETCH(QString, appearance);
        const QString stem = QStringLiteral("dashboard-") +
                             appearance.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
        DashboardHarness panel;
        const QString error = panel.start({QStringLiteral("demo")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        panel.model().setAppearance(appearance);
        CommandSession* session = panel.model().session();

        QString failure = panel.screenshot(stem + QStringLiteral("-idle"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The Options menu, open over the panel.
        panel.click(panel.find(QStringLiteral("optionsButton")));
        QTRY_VERIFY(DashboardHarness::shown(panel.find(QStringLiteral("menuDocumentation"))));
        failure = panel.screenshot(stem + QStringLiteral("-menu"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        panel.press(QStringLiteral("Escape"));
        QTRY_VERIFY(!DashboardHarness::shown(panel.find(QStringLiteral("menuDocumentation"))));

        // Running: Homebrew asks before pulling in a dependency (the question bar under its
        // plan), then downloads for a while.
        ModelTestSeam::execute(panel.model(), {QStringLiteral("install"), QStringLiteral("jq")});
        QTRY_VERIFY_WITH_TIMEOUT(awaitingAnswer(panel.model()), 10000);
        QTRY_VERIFY(panel.root()->height() == panel.root()->implicitHeight());
        failure = panel.screenshot(stem + QStringLiteral("-question"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        currentJob(panel.model())->answer(true);
        QTRY_VERIFY_WITH_TIMEOUT(session->downloadList()->count() > 0, 10000);
        QTRY_VERIFY(panel.root()->height() == panel.root()->implicitHeight());
        failure = panel.screenshot(stem + QStringLiteral("-running"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 30000);

        // Failed: a download that cannot be resumed offers its remedy.
        panel.models.setScenarios(panel.model(), {QStringLiteral("resume-error")});
        ModelTestSeam::execute(
            panel.model(),
            {QStringLiteral("install"), QStringLiteral("--formula"), QStringLiteral("htop")});
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy() && session->hasRecovery(), 20000);
        failure = panel.screenshot(stem + QStringLiteral("-failed"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The panel as tall as the work area allows: each picture must also fit it.
    void realScreens_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("available");
        if (qGuiApp->devicePixelRatio() >= 2) {
            QTest::newRow("2560x1600@2x") << "2560x1600@2x" << 800;
        } else {
            QTest::newRow("1366x768") << "1366x768" << 768;
            QTest::newRow("1280x800") << "1280x800" << 800;
        }
    }
    void realScreens() {
        QFETCH(QString, screen);
        QFETCH(int, available);
        const QString stem = QStringLiteral("screen-") + screen;
        DashboardHarness panel;
        const QString error = panel.start({QStringLiteral("demo")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        panel.root()->setProperty("maximumHeight", available);
        const auto shoot = [&](const QString& state) {
            const QString failure = panel.screenshot(stem + QLatin1Char('-') + state);
            if (!failure.isEmpty())
                return failure;
            return panel.view().height() <= available
                       ? QString()
                       : QStringLiteral("%1 is %2 px tall").arg(state).arg(panel.view().height());
        };
        QString failure = shoot(QStringLiteral("idle"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // A typed command waits for its confirmation, after a failure that offers its remedy (a
        // formula's download that cannot be resumed).
        QVERIFY(StandInStates::failWithRemedy(
            panel, {QStringLiteral("resume-error")},
            {QStringLiteral("install"), QStringLiteral("--formula"), QStringLiteral("htop")}));
        panel.models.setScenarios(panel.model(), {QStringLiteral("demo")});
        StandInStates::submit(panel.model(),
                              QStringLiteral("install --cask firefox visual-studio-code "
                                             "libreoffice google-chrome"));
        QVERIFY(panel.model().commandLine()->hasConsoleCommand());
        failure = shoot(QStringLiteral("confirm-recovery"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        panel.model().commandLine()->cancelConsoleCommand();
        panel.model().session()->dismissRecovery();

        // Upgrading everything: 250 downloads, Homebrew's question and sudo's password at once,
        // on each tab. The last downloads stall while Homebrew asks about a dependency.
        StandInStates::StalledDownloads downloads;
        downloads.count = 250;
        downloads.size = QStringLiteral("6.0MB");
        downloads.version = QStringLiteral("2.%1.0");
        downloads.question =
            QStringLiteral("==> Would you like to install the following dependencies as well, "
                           "which are needed by this formula to build from source? [y/n]");
        QVERIFY(StandInStates::startCommandWithStalledDownloads(panel, downloads));
        ModelTestSeam::requestPassword(panel.model());
        const QMetaEnum tabs = QMetaEnum::fromType<BrewModel::Tab>();
        for (const BrewModel::Tab tab :
             {BrewModel::Tab::Maintenance, BrewModel::Tab::Installed, BrewModel::Tab::Updates}) {
            panel.model().setSelectedTab(tab);
            // The pages cross-fade: the picture shows the new one.
            QTest::qWait(400);
            failure = shoot(QStringLiteral("upgrading-") +
                            QString::fromLatin1(tabs.valueToKey(int(tab))).toLower());
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        QVERIFY(stopAndWaitForIdle(panel.model()));
    }
};

QTEST_MAIN(DashboardScreenshotTest)
#include "DashboardScreenshotTest.moc"
