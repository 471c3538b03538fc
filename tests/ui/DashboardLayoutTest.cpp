#include "DashboardHarness.h"
#include "PackageViewProbe.h"
#include "ReleaseFixture.h"
#include "StandInStates.h"
#include "model/ModelTestSeam.h"

#include <QAccessible>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <vector>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// Layout warnings Qt prints while the test runs ("Polish loop detected", binding loops).
class LayoutWarnings {
public:
    LayoutWarnings() {
        current() = this;
        m_previous = qInstallMessageHandler(&LayoutWarnings::handle);
    }
    ~LayoutWarnings() {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LayoutWarnings(const LayoutWarnings&) = delete;
    LayoutWarnings& operator=(const LayoutWarnings&) = delete;

    QStringList seen() const {
        QMutexLocker lock(&m_mutex);
        return m_seen;
    }

private:
    static LayoutWarnings*& current() {
        static LayoutWarnings* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        LayoutWarnings* self = current();
        if (self && (text.contains(QLatin1String("Polish loop")) ||
                     text.contains(QLatin1String("Binding loop")))) {
            QMutexLocker lock(&self->m_mutex);
            self->m_seen.append(text);
        }
        if (self && self->m_previous)
            self->m_previous(type, context, text);
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_seen;
};

using PackageViewProbe::inRow;
using PackageViewProbe::popoverOpen;

QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The panel on real screens: bars whose texts wrap without covering each other, and a panel
// that never grows past the screen it opens on while its console's controls stay in sight.
class DashboardLayoutTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

    // Whether `item` lies wholly inside the window, as drawn (not scrolled or clipped away).
    static bool inWindow(DashboardHarness& panel, const QQuickItem* item) {
        const QRectF window(0, 0, panel.view().width(), panel.view().height());
        return DashboardHarness::shown(item) && window.contains(sceneRect(item));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    // Typed commands and the reasons the app gives for confirming them.
    void confirmationBarKeepsTheCommandBelowItsQuestion_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("short") << "may modify your system" << QStringList{"migrate", "git"};
        QTest::newRow("two lines")
            << "installs software and may run package scripts" << QStringList{"install", "tree"};
        QTest::newRow("longest reason and a long command")
            << "uses a forceful flag that can overwrite or remove files"
            << QStringList{"install",       "--cask",  "--force",     "visual-studio-code",
                           "google-chrome", "firefox", "libreoffice", "gimp",
                           "inkscape",      "blender", "obs"};
    }
    void confirmationBarKeepsTheCommandBelowItsQuestion() {
        QFETCH(QString, reason);
        QFETCH(QStringList, arguments);
        LayoutWarnings warnings;
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        StandInStates::submit(panel.model(), arguments.join(QLatin1Char(' ')));
        QCOMPARE(panel.model().commandLine()->consoleCommandReason(), reason);
        QQuickItem* bar = panel.find(QStringLiteral("confirmBar"));
        QTRY_VERIFY(DashboardHarness::shown(bar));
        QQuickTest::qWaitForPolish(&panel.view());
        panel.view().grabWindow();

        QQuickItem* question = panel.find(QStringLiteral("confirmQuestion"));
        QQuickItem* command = panel.find(QStringLiteral("confirmCommand"));
        QQuickItem* run = panel.find(QStringLiteral("confirmRunButton"));
        QQuickItem* cancel = panel.find(QStringLiteral("confirmCancelButton"));
        QVERIFY(question && command && run && cancel);
        const QRectF questionRect = sceneRect(question);
        const QRectF commandRect = sceneRect(command);
        const QRectF barRect = sceneRect(bar);
        // The question is whole (wrapped, not cut) and the command line starts below it.
        QVERIFY(!question->property("truncated").toBool());
        QVERIFY2(commandRect.top() >= questionRect.bottom(),
                 qPrintable(QStringLiteral("question %1–%2, command from %3")
                                .arg(questionRect.top())
                                .arg(questionRect.bottom())
                                .arg(commandRect.top())));
        QVERIFY(barRect.contains(questionRect) && barRect.contains(commandRect));
        // The texts end before the buttons begin.
        QVERIFY(questionRect.right() <= sceneRect(cancel).left());
        QVERIFY(commandRect.right() <= sceneRect(cancel).left());
        QVERIFY(sceneRect(cancel).right() <= sceneRect(run).left());
        // One line for the command: whole, or cut in the middle with the whole in its tooltip.
        const QString commandText = QStringLiteral("brew ") + arguments.join(QLatin1Char(' '));
        QCOMPARE(command->property("text").toString(), commandText);
        QCOMPARE(command->property("lineCount").toInt(), 1);
        QCOMPARE(command->property("truncated").toBool(), arguments.size() > 5);
        QVERIFY2(warnings.seen().isEmpty(), qPrintable(warnings.seen().join(QLatin1Char('\n'))));
    }

    // A failure's remedy above a typed command waiting for its confirmation: the remedy's message
    // wraps whole inside its bar, clear of its buttons and of the bar below.
    // Each failure is a stand-in command's, with the remedy the app offers for it.
    void recoveryBarKeepsItsMessageWhole_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<RecoveryHint>("hint");
        RecoveryHint download;
        // Homebrew's message for a formula names no package.
        QTest::newRow("download, no package")
            << "resume-error" << QStringList{"install", "--formula", "htop"} << download;
        download.token = QStringLiteral("visual-studio-code-insiders");
        download.isCask = true;
        QTest::newRow("download, long name")
            << "resume-error" << QStringList{"install", "--cask", "visual-studio-code-insiders"}
            << download;
        RecoveryHint app;
        app.kind = RecoveryHint::Kind::StaleAppArtifact;
        app.token = QStringLiteral("google-chrome");
        app.isCask = true;
        QTest::newRow("older app in place")
            << "app-exists" << QStringList{"install", "--cask", "google-chrome"} << app;
    }
    void recoveryBarKeepsItsMessageWhole() {
        QFETCH(QString, scenario);
        QFETCH(QStringList, command);
        QFETCH(RecoveryHint, hint);
        LayoutWarnings warnings;
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString longCaskName = StandInStates::longCaskNameScenario(panel.models);
        QVERIFY(!longCaskName.isEmpty());
        QVERIFY(StandInStates::failWithRemedy(panel, {longCaskName, scenario}, command));
        QVERIFY(panel.model().session()->recovery() == hint);
        StandInStates::submit(panel.model(), QStringLiteral("install --cask firefox"));
        QCOMPARE(panel.model().commandLine()->consoleCommandReason(),
                 QStringLiteral("installs software and may run package scripts"));
        QQuickItem* bar = panel.find(QStringLiteral("recoveryBar"));
        QQuickItem* confirm = panel.find(QStringLiteral("confirmBar"));
        QTRY_VERIFY(DashboardHarness::shown(bar) && DashboardHarness::shown(confirm));
        QQuickTest::qWaitForPolish(&panel.view());
        panel.view().grabWindow();

        QQuickItem* message = panel.find(QStringLiteral("recoveryText"));
        QQuickItem* dismiss = panel.find(QStringLiteral("recoveryDismissButton"));
        QVERIFY(message && dismiss);
        QCOMPARE(message->property("text").toString(), hint.message());
        QVERIFY(!message->property("truncated").toBool());
        QVERIFY(sceneRect(bar).contains(sceneRect(message)));
        QVERIFY(sceneRect(message).right() <= sceneRect(dismiss).left());
        QVERIFY(sceneRect(bar).bottom() <= sceneRect(confirm).top());
        QVERIFY2(warnings.seen().isEmpty(), qPrintable(warnings.seen().join(QLatin1Char('\n'))));
    }

    void barsGrowWithTheirTextsAndStayApart() {
        LayoutWarnings warnings;
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The bars of a running command: its question, then sudo's password request, which takes
        // the question's place (a job awaits one answer at a time). The question is a long one:
        // "==> Would you like to install the following dependencies as well, which are needed by
        // this formula to build from source? [y/n]".
        QVERIFY(startCommandThatAsks(panel.model()));
        QQuickItem* prompt = panel.find(QStringLiteral("promptBar"));
        QQuickItem* password = panel.find(QStringLiteral("passwordBar"));
        QTRY_VERIFY(DashboardHarness::shown(prompt) && !DashboardHarness::shown(password));
        QQuickTest::qWaitForPolish(&panel.view());
        panel.view().grabWindow();
        QQuickItem* promptText = panel.find(QStringLiteral("promptText"));
        QVERIFY(promptText);
        // Wrapped whole, down to its "[y/n]".
        QVERIFY(promptText->property("lineCount").toInt() >= 3);
        QVERIFY(!promptText->property("truncated").toBool());
        QVERIFY(sceneRect(prompt).contains(sceneRect(promptText)));

        ModelTestSeam::requestPassword(panel.model());
        QTRY_VERIFY(DashboardHarness::shown(password) && !DashboardHarness::shown(prompt));
        QQuickTest::qWaitForPolish(&panel.view());
        panel.view().grabWindow();
        QQuickItem* message = panel.find(QStringLiteral("passwordMessage"));
        QQuickItem* field = panel.find(QStringLiteral("passwordField"));
        QVERIFY(message && field);
        QVERIFY(sceneRect(message).bottom() <= sceneRect(field).top());
        QVERIFY(sceneRect(password).contains(sceneRect(field)));
        QVERIFY(sceneRect(field).right() <=
                sceneRect(panel.find(QStringLiteral("passwordCancelButton"))).left());
        QVERIFY2(warnings.seen().isEmpty(), qPrintable(warnings.seen().join(QLatin1Char('\n'))));
        QVERIFY(stopAndWaitForIdle(panel.model()));
    }

    void panelFitsTheScreen_data() {
        QTest::addColumn<BrewModel::Tab>("tab");
        QTest::addColumn<int>("available");
        QTest::addColumn<bool>("question");
        QTest::addColumn<bool>("password");
        // 1366×768 and 1280×800 laptops, and a work area with a panel bar taken off.
        const QMetaEnum tabs = QMetaEnum::fromType<BrewModel::Tab>();
        for (const BrewModel::Tab tab :
             {BrewModel::Tab::Maintenance, BrewModel::Tab::Installed, BrewModel::Tab::Updates}) {
            const char* name = tabs.valueToKey(int(tab));
            QTest::addRow("%s, 768", name) << tab << 768 << false << false;
            QTest::addRow("%s, 800, question", name) << tab << 800 << true << false;
            // Homebrew's question and sudo's password at once: the most the console shows.
            QTest::addRow("%s, 768, question and password", name) << tab << 768 << true << true;
        }
        QTest::addRow("Maintenance, 740, question")
            << BrewModel::Tab::Maintenance << 740 << true << false;
        QTest::addRow("Maintenance, 740, question and password")
            << BrewModel::Tab::Maintenance << 740 << true << true;
    }
    void panelFitsTheScreen() {
        QFETCH(BrewModel::Tab, tab);
        QFETCH(int, available);
        QFETCH(bool, question);
        QFETCH(bool, password);
        LayoutWarnings warnings;
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // An upgrade of everything in a large Homebrew: hundreds of downloads.
        panel.root()->setProperty("maximumHeight", available);
        panel.model().setSelectedTab(tab);
        StandInStates::StalledDownloads downloads;
        downloads.count = 250;
        downloads.size = QStringLiteral("300.0KB");
        downloads.version = QStringLiteral("1.0.%1");
        // A short question: the long ones are the bars' own test.
        if (question)
            downloads.question = QStringLiteral("==> Proceed? [y/n]");
        QVERIFY(StandInStates::startCommandWithStalledDownloads(panel, downloads));
        if (password)
            ModelTestSeam::requestPassword(panel.model());
        QQuickTest::qWaitForPolish(&panel.view());
        panel.view().grabWindow();
        QTRY_COMPARE(panel.view().height(), qCeil(panel.root()->height()));

        QVERIFY2(panel.view().height() <= available,
                 qPrintable(QStringLiteral("%1 px tall").arg(panel.view().height())));
        // The controls of the running command are on screen without scrolling.
        std::vector<const char*> controls = {"stopButton", "consoleInput", "downloadsDone",
                                             "footer"};
        if (password)
            controls.insert(controls.end(), {"passwordField", "passwordCancelButton"});
        for (const char* name : controls) {
            QQuickItem* item = panel.find(QLatin1String(name));
            QVERIFY2(item, name);
            QVERIFY2(inWindow(panel, item), name);
        }
        // Nothing to scroll to: the whole panel is in sight.
        QVERIFY(!panel.find(QStringLiteral("panelScroller"))->property("interactive").toBool());
        // A few download rows show, two at least; the rest scroll inside the list.
        QQuickItem* rows = panel.find(QStringLiteral("downloadScroller"));
        QVERIFY(rows);
        QVERIFY(rows->height() < 6 * 24);
        QVERIFY(rows->height() >= 2 * 14);
        QVERIFY(rows->property("contentHeight").toReal() > rows->height());
        QVERIFY2(warnings.seen().isEmpty(), qPrintable(warnings.seen().join(QLatin1Char('\n'))));
        QVERIFY(stopAndWaitForIdle(panel.model()));
    }

    void tallContentScrollsAsAWhole() {
        // A screen too short even for the shortened tab area: the panel stays within it and
        // scrolls, down to the footer.
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        panel.root()->setProperty("maximumHeight", 480);
        QQuickTest::qWaitForPolish(&panel.view());
        panel.view().grabWindow();
        QTRY_COMPARE(panel.view().height(), 480);
        QQuickItem* scroller = panel.find(QStringLiteral("panelScroller"));
        QVERIFY(scroller);
        QVERIFY(scroller->property("interactive").toBool());
        const qreal contentHeight = scroller->property("contentHeight").toReal();
        QVERIFY(contentHeight > 480);
        scroller->setProperty("contentY", contentHeight - scroller->height());
        QVERIFY(inWindow(panel, panel.find(QStringLiteral("footer"))));
    }

    void detailsPopoverOpensBesideItsRow() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        BrewModel& model = panel.model();
        model.setSelectedTab(BrewModel::Tab::Installed);
        QTRY_VERIFY_WITH_TIMEOUT(model.inventory()->inventoryLoaded() && !model.session()->busy(),
                                 20000);
        model.inventory()->setFilterText(QStringLiteral("python"));
        const QString rowName = QStringLiteral("installedRow_Formula:python@3.12");
        QTRY_VERIFY(DashboardHarness::shown(panel.find(rowName)));
        panel.click(inRow(panel, rowName, QStringLiteral("detailsButton")));
        QTRY_VERIFY_WITH_TIMEOUT(popoverOpen(panel, rowName) && DashboardHarness::shown(panel.find(
                                                                    QStringLiteral("infoRecord"))),
                                 20000);
        QQuickTest::qWaitForPolish(&panel.view());
        QObject* popover = inRow(panel, rowName, QStringLiteral("detailsButton"))
                               ->property("popup")
                               .value<QObject*>();
        QVERIFY(popover);
        // Its drawn face (the popup's background), where the popup really is.
        auto* popup = popover->property("background").value<QQuickItem*>();
        QVERIFY(popup);
        const QRectF row = sceneRect(panel.find(rowName));
        const QRectF face = sceneRect(popup);
        QVERIFY2(!face.intersects(row), qPrintable(QStringLiteral("row %1–%2, popover %3–%4")
                                                       .arg(row.top())
                                                       .arg(row.bottom())
                                                       .arg(face.top())
                                                       .arg(face.bottom())));
    }

    void detailsButtonsStandInOneColumn() {
        // Search results: installed ones end with a label, the others with a button.
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        BrewModel& model = panel.model();
        model.setSelectedTab(BrewModel::Tab::Installed);
        model.inventory()->setInstalledTabMode(Inventory::Mode::Search);
        model.search()->searchPackages(QStringLiteral("git"));
        QTRY_VERIFY_WITH_TIMEOUT(!model.search()->searching() && !model.session()->busy(), 20000);
        const QString installed = QStringLiteral("searchRow_Formula:git");
        const QString notInstalled = QStringLiteral("searchRow_Formula:git-lfs");
        QTRY_VERIFY(panel.find(installed) && panel.find(notInstalled));
        QQuickTest::qWaitForPolish(&panel.view());
        QQuickItem* first = inRow(panel, installed, QStringLiteral("detailsButton"));
        QQuickItem* second = inRow(panel, notInstalled, QStringLiteral("detailsButton"));
        QVERIFY(first && second);
        QVERIFY(inRow(panel, notInstalled, QStringLiteral("installButton")));
        QCOMPARE(sceneRect(first).right(), sceneRect(second).right());
    }

    void optionsMenuWrapsItsUpdateStatus() {
        // The status a check leaves when neither the release feed nor the release page answers.
        DashboardHarness panel;
        ReleaseFixture release;
        QVERIFY(release.isListening());
        release.configure(panel.models.config);
        release.failAPI(403);
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString status = QStringLiteral("Couldn't check for updates. Try again later.");
        panel.model().appUpdate()->checkForAppUpdate(true);
        QTRY_COMPARE_WITH_TIMEOUT(panel.model().appUpdate()->appUpdateStatus(), status, 15000);
        panel.click(panel.find(QStringLiteral("optionsButton")));
        QQuickItem* line = panel.find(QStringLiteral("menuUpdateStatus"));
        QVERIFY(line);
        QTRY_VERIFY(DashboardHarness::shown(line));
        QQuickTest::qWaitForPolish(&panel.view());
        auto* label = line->property("contentItem").value<QQuickItem*>();
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), status);
        QVERIFY(!label->property("truncated").toBool());
        QVERIFY(label->property("lineCount").toInt() >= 2);
        QVERIFY(line->height() >= label->height());
        // The menu keeps its width; the line grows down instead.
        QVERIFY(line->width() <= 240);
    }

    void tilesAreAlikeWithTheirDetailOnOneLine() {
        QAccessible::setActive(true);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickTest::qWaitForPolish(&panel.view());
        for (const BrewAction& action : BrewAction::all()) {
            QQuickItem* tile = panel.find(QStringLiteral("tile_") + action.command);
            QVERIFY2(tile, qPrintable(action.command));
            QCOMPARE(tile->height(), 67.0);
            QQuickItem* detail = PackageViewProbe::findIn(tile, QStringLiteral("tileDetail"));
            QVERIFY(detail);
            QCOMPARE(detail->property("lineCount").toInt(), 1);
            // The three lines stay inside the tile.
            QVERIFY(sceneRect(tile).contains(sceneRect(detail)));
            // Cut or not, the whole detail is in the tooltip.
            QAccessibleInterface* described = QAccessible::queryAccessibleInterface(tile);
            QVERIFY(described);
            QVERIFY2(described->text(QAccessible::Description)
                         .startsWith(detail->property("text").toString()),
                     qPrintable(action.command));
        }
    }

    void panelFollowsItsContentOnTallScreens() {
        // Where there is room the panel keeps every region at its own height.
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        panel.root()->setProperty("maximumHeight", 1400);
        QQuickTest::qWaitForPolish(&panel.view());
        const qreal natural = panel.root()->property("naturalHeight").toReal();
        QCOMPARE(panel.root()->implicitHeight(), natural);
        QQuickItem* grid = panel.find(QStringLiteral("maintenanceScroll"));
        QVERIFY(grid);
        QCOMPARE(grid->height(), 287.0);
        QVERIFY(!panel.find(QStringLiteral("panelScroller"))->property("interactive").toBool());
    }
};

QTEST_MAIN(DashboardLayoutTest)
#include "DashboardLayoutTest.moc"
