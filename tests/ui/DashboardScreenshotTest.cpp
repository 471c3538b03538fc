#include "DashboardHarness.h"
#include "model/ModelTestSeam.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

// Pictures of the Dashboard in every appearance, for a person to look at: idle, with the Options
// menu open, running with live downloads and Homebrew's question, and failed with the recovery
// bar. They are written to
// the test's build folder (screenshots/dashboard-<mode>-<state>.png).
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

        // Running: Homebrew asks before pulling in a dependency, then downloads for a while.
        ModelTestSeam::execute(panel.model(), {QStringLiteral("install"), QStringLiteral("jq")});
        QTRY_VERIFY_WITH_TIMEOUT(session->awaitingInput(), 10000);
        session->answer(true);
        QTRY_VERIFY_WITH_TIMEOUT(session->downloadList()->count() > 0, 10000);
        // The picture shows the question bar beside the downloads.
        ModelTestSeam::setPrompt(panel.model(), true,
                                 QStringLiteral("Do you want to proceed with the installation? "
                                                "[y/n]"));
        QTRY_VERIFY(panel.root()->height() == panel.root()->implicitHeight());
        failure = panel.screenshot(stem + QStringLiteral("-running"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        ModelTestSeam::setPrompt(panel.model(), false, QString());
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
};

QTEST_MAIN(DashboardScreenshotTest)
#include "DashboardScreenshotTest.moc"
