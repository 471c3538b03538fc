#include "app/CellarixApp.h"
#include "ModelHarness.h"
#include "app/BrandImages.h"
#include "model/ModelTestSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

// The application shell: tray title rules, the quit guard and the panel bound to the model.
class CellarixAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusTitle_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing") << qint64(0) << false << "Cellarix";
        QTest::newRow("one") << qint64(1) << false << "Cellarix — 1 update";
        QTest::newRow("seven") << qint64(7) << false << "Cellarix — 7 updates";
        QTest::newRow("busy") << qint64(3) << true << "Cellarix — Running";
    }
    void statusTitle() {
        QFETCH(qint64, count);
        QFETCH(bool, busy);
        QFETCH(QString, title);
        QCOMPARE(CellarixApp::statusTitle(count, busy), title);
    }

    // The application icon takes the dark form exactly when the panel looks dark: the paper
    // modes and Light/Dark decide by themselves, whatever the desktop prefers.
    void applicationIconFollowsTheAppearance() {
        QStandardPaths::setTestModeEnabled(true);
        ModelHarness harness;
        harness.config.firstBackgroundCheckDelay = std::chrono::hours(1);
        harness.config.firstReleaseCheckDelay = std::chrono::hours(1);
        CellarixApp app(harness.config);
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 10000);
        app.start(false);
        const auto iconImage = [](const QIcon& icon) { return icon.pixmap(64).toImage(); };
        const QImage light = iconImage(QIcon(QPixmap::fromImage(BrandImages::icon(false))));
        const QImage dark = iconImage(QIcon(QPixmap::fromImage(BrandImages::icon(true))));
        QVERIFY(light != dark);
        const QList<std::pair<QString, QImage>> cases{{QStringLiteral("Papery Dark"), dark},
                                                      {QStringLiteral("Light"), light},
                                                      {QStringLiteral("Dark"), dark},
                                                      {QStringLiteral("Papery Light"), light}};
        for (const auto& [appearance, expected] : cases) {
            app.model().setAppearance(appearance);
            QVERIFY2(iconImage(QApplication::windowIcon()) == expected, qPrintable(appearance));
        }
        QSettings().remove(QStringLiteral("appearance"));
    }

    void panelShowsTheModelAndQuitIsGuarded() {
        ModelHarness harness;
        harness.config.firstBackgroundCheckDelay = std::chrono::milliseconds(50);
        harness.config.firstReleaseCheckDelay = std::chrono::hours(1);
        CellarixApp app(harness.config);
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 10000);
        QVERIFY(app.model().session()->ready());
        // Before the panel was ever shown, quitting is always allowed.
        QVERIFY(app.canQuit());

        app.start(false);
        QQuickView* panel = app.panel();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        // Showing the panel starts the silent background checks.
        QTRY_VERIFY_WITH_TIMEOUT(harness.brewCalls().contains(QStringList{
                                     QStringLiteral("outdated"), QStringLiteral("--json=v2")}),
                                 10000);
        QQuickItem* root = panel->rootObject();
        QVERIFY2(root, "the panel's QML did not load");
        auto* status = root->findChild<QQuickItem*>(QStringLiteral("statusLabel"));
        QVERIFY(status);
        QCOMPARE(status->property("text").toString(), QStringLiteral("Ready"));

        // A command typed into the panel runs through the model.
        auto* input = root->findChild<QQuickItem*>(QStringLiteral("consoleInput"));
        QVERIFY(input);
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 10000);
        input->forceActiveFocus();
        for (const char key : QByteArrayLiteral("--version"))
            if (key)
                QTest::keyClick(panel, key);
        QCOMPARE(app.model().commandLine()->consoleInput(), QStringLiteral("--version"));
        QTest::keyClick(panel, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(
            app.model().session()->output().contains(QStringLiteral("$ brew --version")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 10000);
        QCOMPARE(app.model().commandLine()->commandHistory(),
                 QStringList{QStringLiteral("brew --version")});

        // The status line and the question bar follow a command that asks.
        // The question bar is made when it first shows: none before.
        const auto promptBar = [root] {
            return root->findChild<QQuickItem*>(QStringLiteral("promptBar"));
        };
        QVERIFY(!promptBar() || !promptBar()->isVisible());
        harness.setScenarios(app.model(), {QStringLiteral("ask")});
        ModelTestSeam::execute(app.model(), {QStringLiteral("install"), QStringLiteral("tree")});
        QCOMPARE(status->property("text").toString(), QStringLiteral("Running"));
        QTRY_VERIFY_WITH_TIMEOUT(promptBar() && promptBar()->isVisible(), 15000);
        currentJob(app.model())->answer(false);
        QVERIFY(!promptBar()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 15000);

        // While a command runs, a quit request is refused with an alert.
        harness.setScenarios(app.model(), {QStringLiteral("slow-output")});
        ModelTestSeam::execute(app.model(), {QStringLiteral("doctor")});
        QVERIFY(app.model().session()->busy());
        QString alertText;
        QTimer::singleShot(100, this, [&alertText] {
            if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                alertText = alert->text() + QLatin1Char('|') + alert->informativeText() +
                            QLatin1Char('|') + alert->buttons().value(0)->text();
                alert->accept();
            }
        });
        QVERIFY(!app.canQuit());
        QCOMPARE(alertText,
                 QStringLiteral("Homebrew is still running|Use Stop in Cellarix and wait for the "
                                "command to finish before quitting.|Keep Running"));
        app.model().session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 15000);
        QVERIFY(app.canQuit());
        QVERIFY(!app.model().quitRequested());

        const QImage frame = panel->grabWindow();
        QVERIFY(!frame.isNull());
        const QString shot = qEnvironmentVariable("CELLARIX_SCREENSHOT_DIR");
        if (!shot.isEmpty())
            frame.save(shot + QStringLiteral("/panel.png"));
    }

    // Without a tray the panel is an ordinary window: it fits the screen, cannot be made too
    // small, and keeps the height the user gave it when the tab changes.
    void windowKeepsItsSizeAcrossTabs() {
        ModelHarness harness;
        harness.config.firstBackgroundCheckDelay = std::chrono::hours(1);
        harness.config.firstReleaseCheckDelay = std::chrono::hours(1);
        CellarixApp app(harness.config);
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 10000);
        app.start(false);
        QQuickView* panel = app.panel();
        QVERIFY(panel && panel->isVisible());
        const QRect area = panel->screen()->availableGeometry();
        QVERIFY(panel->height() <= area.height());
        QCOMPARE(panel->minimumWidth(), 550);
        QCOMPARE(panel->maximumWidth(), 550);
        QVERIFY(panel->minimumHeight() >= 300);
        QVERIFY(panel->minimumHeight() <= area.height());

        const int height = panel->minimumHeight() + 40;
        panel->resize(550, height);
        QTRY_COMPARE(qRound(panel->rootObject()->height()), height);
        for (const BrewModel::Tab tab :
             {BrewModel::Tab::Installed, BrewModel::Tab::Updates, BrewModel::Tab::Maintenance}) {
            app.model().setSelectedTab(tab);
            QTest::qWait(50);
            QCOMPARE(panel->height(), height);
            QCOMPARE(qRound(panel->rootObject()->height()), height);
        }
    }

    // A tray that does not tell where its icon is: the panel opens at the top-right corner of
    // the work area, no taller than it, as a tool window (off the taskbar).
    void trayPanelOpensAtTheTopRightWithoutAnIconPlace() {
        ModelHarness harness;
        harness.config.firstBackgroundCheckDelay = std::chrono::hours(1);
        harness.config.firstReleaseCheckDelay = std::chrono::hours(1);
        CellarixApp app(harness.config);
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 10000);
        app.start(true);
        QQuickView* panel = app.panel();
        QVERIFY(panel && panel->isVisible());
        QVERIFY(panel->flags().testFlag(Qt::Tool));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_VERIFY(panel->height() <= area.height());
        QCOMPARE(panel->position(), QPoint(area.x() + area.width() - panel->width(), area.y()));
        // A bar that comes up keeps the panel inside the screen.
        QVERIFY(startCommandThatAsks(app.model()));
        QTRY_VERIFY(panel->height() <= area.height());
        QVERIFY(area.contains(panel->geometry()));
        QVERIFY(stopAndWaitForIdle(app.model()));
    }
};

QTEST_MAIN(CellarixAppTest)
#include "CellarixAppTest.moc"
