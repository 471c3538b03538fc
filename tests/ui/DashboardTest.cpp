#include "DashboardHarness.h"
#include "HeldHomebrewSearch.h"
#include "StandInStates.h"
#include "model/ModelTestSeam.h"

#include <QAccessible>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// A statically linked QML plugin is dropped by the linker unless something refers to it. This
// reference keeps it in the test program, so that the panel's QML module can be imported at run
// time.
Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The exact call that marks a check for updates. The shortcut test uses it both ways: it must be
// absent after a refused Ctrl+R and present after an accepted one, so a change to the arguments
// has to be made here too, or the absence check would pass without proving anything.
const QStringList outdatedCall{QStringLiteral("outdated"), QStringLiteral("--json=v2")};
// An install whose download cannot be resumed (under the stand-in's "resume-error"): it fails
// and offers to clear the cache and try again.
const QStringList unresumableInstall{QStringLiteral("install"), QStringLiteral("--formula"),
                                     QStringLiteral("htop")};

// Compares whole argument lists, not prefixes: a recorded {"services", "list"} is not matched by
// {"services"}. A negated call proves something only once a wrongly started command has had time
// to be recorded, which is why the tests wait a little before asserting that nothing ran.
bool called(const DashboardHarness& panel, const QStringList& arguments) {
    return panel.models.brewCalls().contains(arguments);
}

// Busy covers more than brew commands: the session also counts as busy while it is still searching
// for Homebrew, so waiting for this waits for that search as well.
bool idle(const DashboardHarness& panel) {
    return !panel.model().session()->busy();
}

} // namespace

// The Dashboard on the real model and the stand-in: tiles, bars, tabs, keys and what screen
// readers are told.
class DashboardTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private:
    // Scrolls the maintenance grid until `tile` is in view.
    static void reveal(DashboardHarness& panel, QQuickItem* tile) {
        // A click lands on a position in the window, so a tile scrolled out of view has to be
        // brought in first. The ScrollView's contentItem is the Flickable that holds the scroll
        // position.
        QQuickItem* scroll = panel.find(QStringLiteral("maintenanceScroll"));
        auto* flickable = scroll->property("contentItem").value<QQuickItem*>();
        // The furthest the content may scroll. With content 600 high in a view of 400 the limit is
        // 200, so a tile at y 350 scrolls to 200 and one at 120 scrolls to 120. Content shorter
        // than the view gives a negative limit, which the next line raises to 0, because
        // std::clamp requires its lower bound not to exceed its upper one.
        const qreal limit = flickable->property("contentHeight").toReal() - flickable->height();
        flickable->setProperty("contentY", std::clamp(tile->y(), 0.0, std::max(0.0, limit)));
    }
    // A missing item yields a marker instead of an empty string, so a failed comparison tells "not
    // there" from "there but blank". An item without a text property still reads as empty.
    static QString text(DashboardHarness& panel, const QString& objectName) {
        QQuickItem* item = panel.find(objectName);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // Tiles are named after the command of their catalogue action, so "doctor" is looked up as
    // "tile_doctor". Renaming a command in the catalogue therefore changes the name the tests must
    // use.
    static QQuickItem* tile(DashboardHarness& panel, const QString& command) {
        return panel.find(QStringLiteral("tile_") + command);
    }

private Q_SLOTS:
    // Qt Test calls this once, before the first test. The order matters: QSettings::setPath does
    // not affect QSettings objects that already exist, so it has to run before a panel is built.
    // The folder is a member so that it outlives all the tests and is removed with the test
    // object.
    void initTestCase() {
        // The appearance is a stored preference: keep it away from the user's own.
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // Controls tell screen readers their roles only while accessibility is on.
        QAccessible::setActive(true);
    }

    // Walks the catalogue itself instead of a list kept here, so an action added without a tile
    // fails this test, with its command as the message. The tiles are expected to be enabled
    // because nothing runs after start().
    void everyCatalogueActionHasATile() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const BrewAction& action : BrewAction::all()) {
            QQuickItem* item = tile(panel, action.command);
            QVERIFY2(item, qPrintable(action.command));
            QVERIFY(item->isEnabled());
        }
    }

    // One row for each way a tile can react. An empty brewCall means the click must not be waited
    // on as a command; draft is the text expected in the console input afterwards, and asksForFile
    // says whether a file dialog must have been requested. The search row's draft ends in a space
    // so that the argument can be typed straight after it.
    void tilesRunTheirCommandsAndDisableWhileBusy_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("brewCall");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("asksForFile");
        QTest::newRow("run") << "doctor" << QStringList{"doctor"} << "" << false;
        QTest::newRow("run with arguments")
            << "services" << QStringList{"services", "list"} << "" << false;
        QTest::newRow("prompt") << "search" << QStringList() << "search " << false;
        QTest::newRow("export") << "bundle" << QStringList() << "" << true;
    }
    void tilesRunTheirCommandsAndDisableWhileBusy() {
        QFETCH(QString, command);
        QFETCH(QStringList, brewCall);
        QFETCH(QString, draft);
        QFETCH(bool, asksForFile);
        DashboardHarness panel;
        // The slow scenario keeps the command running for some seconds, which leaves time to look
        // at the disabled tiles before it ends.
        const QString error = panel.start({QStringLiteral("slow-output")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* target = tile(panel, command);
        QVERIFY(target);
        reveal(panel, target);
        panel.click(target);

        if (!brewCall.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(called(panel, brewCall), 10000);
            // While it runs, no tile and no Brewfile button can start another command.
            if (panel.model().session()->busy()) {
                QVERIFY(!tile(panel, QStringLiteral("update"))->isEnabled());
                QVERIFY(!target->isEnabled());
                QVERIFY(!panel.find(QStringLiteral("brewfileRow"))->isEnabled());
            }
            QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);
            QVERIFY(target->isEnabled());
        }
        // Checked for all rows, so it works in both directions: a tile that runs a command must
        // leave the input empty and open no dialog, and the search tile must fill the input
        // without opening one.
        QCOMPARE(panel.model().commandLine()->consoleInput(), draft);
        QCOMPARE(!panel.models.platform.dialogRequests.isEmpty(), asksForFile);
    }

    // Unlike the data-driven test above, this uses a command that runs until it is stopped, so the
    // disabled state is sure to be seen and a click can be tried on it.
    void tilesWaitWhileACommandRuns() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        QQuickItem* doctor = tile(panel, QStringLiteral("doctor"));
        QVERIFY(!doctor->isEnabled());
        QCOMPARE(doctor->opacity(), 0.55);
        panel.click(doctor);
        QVERIFY(stopAndWaitForIdle(panel.model()));
        // The wait comes after the session is idle again, so it catches both a command started by
        // the click in spite of the disabled tile and one held back until the running command
        // ended.
        QTest::qWait(200);
        QVERIFY(!called(panel, {QStringLiteral("doctor")}));
        QCOMPARE(doctor->opacity(), 1.0);
    }

    // The buttons and the keys must lead to the same two answers: Return stands for Yes and Escape
    // for No. Rows whose value ends in "Button" are clicked by object name, the others are sent as
    // key presses.
    void questionBarAnswersYesAndNo_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Yes button") << "yesButton"
                                    << "y";
        QTest::newRow("No button") << "noButton"
                                   << "n";
        QTest::newRow("Return") << "Return"
                                << "y";
        QTest::newRow("Escape") << "Escape"
                                << "n";
    }
    void questionBarAnswersYesAndNo() {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        DashboardHarness panel;
        const QString error = panel.start({QStringLiteral("ask")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Escape has two uses, answering the bar and closing the panel. The spy counts the times
        // it got through to the panel, which must stay 0 when the bar has used it. The signal is
        // declared in QML and has no C++ member to point to, hence the string form.
        QSignalSpy closing(panel.root(), SIGNAL(escapeNotConsumed()));
        // The bar is made when it first shows: looked up once it has.
        QVERIFY(!DashboardHarness::shown(panel.find(QStringLiteral("promptBar"))));
        ModelTestSeam::execute(panel.model(), {QStringLiteral("install"), QStringLiteral("tree")});
        QTRY_VERIFY_WITH_TIMEOUT(awaitingAnswer(panel.model()), 10000);
        QQuickItem* bar = panel.find(QStringLiteral("promptBar"));
        QVERIFY(bar);
        QVERIFY(DashboardHarness::shown(bar));
        QVERIFY(text(panel, QStringLiteral("promptText")).contains(QStringLiteral("[y/n]")));

        if (answer.endsWith(QStringLiteral("Button")))
            panel.click(panel.find(answer));
        else
            panel.press(answer);
        // No waiting here: the answer must be taken and the bar hidden by the time the click or
        // key press returns. Only the end of the command is waited for.
        QVERIFY(!awaitingAnswer(panel.model()));
        QVERIFY(!DashboardHarness::shown(bar));
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);
        // Yes installs; No leaves the package out.
        const bool installed =
            currentJob(panel.model())->exitCode() == 0 && !panel.model().session()->failed();
        // Checks both outcomes in one line. For "y" the right side is true, so the command must
        // have exited with 0 and the session must not count as failed; for "n" it is false, so at
        // least one of those two must not hold.
        QCOMPARE(installed, expected == QStringLiteral("y"));
        QCOMPARE(closing.count(), 0);
    }

    // Follows one remedy through its whole life: absent before the failure, shown with the
    // session's own message and button title, hidden during another run, back after the second
    // failure, and gone once the remedy has worked.
    void recoveryBarWaitsForTheCommandAndOffersTheRemedy() {
        DashboardHarness panel;
        const QString error = panel.start({QStringLiteral("resume-error")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!DashboardHarness::shown(panel.find(QStringLiteral("recoveryBar"))));
        ModelTestSeam::execute(panel.model(), unresumableInstall);
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);
        QVERIFY(panel.model().session()->failed());
        QVERIFY(panel.model().session()->hasRecovery());
        // The bar is made when it first shows, and kept while hidden.
        QQuickItem* bar = panel.find(QStringLiteral("recoveryBar"));
        QVERIFY(bar);
        QVERIFY(DashboardHarness::shown(bar));
        // The expected texts come from the session's recovery object instead of being written out,
        // so this proves that the bar shows what the session offers, not how the message is
        // worded.
        QCOMPARE(text(panel, QStringLiteral("recoveryText")),
                 panel.model().session()->recovery().message());
        QCOMPARE(text(panel, QStringLiteral("recoveryActionButton")),
                 panel.model().session()->recovery().actionTitle());
        QCOMPARE(panel.find(QStringLiteral("statusDot"))->property("color").value<QColor>(),
                 QColor(QStringLiteral("#e0412f")));

        // Hidden while a command runs (the same install, failing the same way again), back
        // when it ends.
        ModelTestSeam::execute(panel.model(), unresumableInstall);
        // Checked straight after execute() without polling, because the session must be busy as
        // soon as that call returns. The pointer to the bar stays usable since the bar is kept
        // while hidden.
        QVERIFY(panel.model().session()->busy());
        QVERIFY(!DashboardHarness::shown(bar));
        // A running command takes precedence over the earlier failure: the dot turns from red to
        // orange although the last finished command failed.
        QCOMPARE(panel.find(QStringLiteral("statusDot"))->property("color").value<QColor>(),
                 QColor(QStringLiteral("#f0950f")));
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);
        QVERIFY(panel.model().session()->hasRecovery());
        QVERIFY(DashboardHarness::shown(bar));

        // The remedy clears the cached download (Homebrew's message for a formula names no
        // package) and tries the install again, which now succeeds.
        panel.click(panel.find(QStringLiteral("recoveryActionButton")));
        // One click leads to two commands, the cleanup and then the install again, so seeing the
        // cleanup call is not the end. The next wait ends when nothing runs and no remedy is left,
        // which a second failed install would not satisfy.
        QTRY_VERIFY_WITH_TIMEOUT(called(panel, {QStringLiteral("cleanup")}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel) && !panel.model().session()->hasRecovery(), 20000);
        QVERIFY(!DashboardHarness::shown(bar));
    }

    // Dismissing has to clear the remedy in the session, not just hide the bar; otherwise the bar
    // would come back after the next state change. Both are checked.
    void recoveryBarDismisses() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(StandInStates::failWithRemedy(panel, {QStringLiteral("resume-error")},
                                              unresumableInstall));
        QQuickItem* bar = panel.find(QStringLiteral("recoveryBar"));
        QVERIFY(DashboardHarness::shown(bar));
        panel.click(panel.find(QStringLiteral("recoveryDismissButton")));
        QVERIFY(!panel.model().session()->hasRecovery());
        QVERIFY(!DashboardHarness::shown(bar));
    }

    // Return has a row of its own because it behaves differently here from the question bar: a key
    // pressed by habit must not start an install. It must also leave the bar open, whereas Cancel
    // and Escape close it.
    void restoreBarInstallsOrCancels_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("installs");
        QTest::newRow("Install") << "restoreInstallButton" << true;
        QTest::newRow("Cancel") << "restoreCancelButton" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("Return does not install") << "Return" << false;
    }
    void restoreBarInstallsOrCancels() {
        QFETCH(QString, how);
        QFETCH(bool, installs);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The space in the name is deliberate. It shows that the path reaches brew as one
        // argument, "--file=" followed by the whole path, and that the bar displays just the last
        // part of it.
        const QString brewfile = panel.models.root() + QStringLiteral("/My Brewfile");
        QFile file(brewfile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("brew \"tree\"\n");
        file.close();
        panel.models.platform.dialogAnswers.append(brewfile);

        QVERIFY(!DashboardHarness::shown(panel.find(QStringLiteral("restoreBar"))));
        panel.click(panel.find(QStringLiteral("restoreButton")));
        // The bar is made when it first shows.
        QTRY_VERIFY(DashboardHarness::shown(panel.find(QStringLiteral("restoreBar"))));
        QQuickItem* bar = panel.find(QStringLiteral("restoreBar"));
        QCOMPARE(text(panel, QStringLiteral("restoreFileName")), QStringLiteral("My Brewfile"));
        QCOMPARE(bar->property("accessibleLabel").toString(),
                 QStringLiteral("Restore from Brewfile My Brewfile. Install or Cancel."));

        if (how.endsWith(QStringLiteral("Button")))
            panel.click(panel.find(how));
        else
            panel.press(how);
        const QStringList install{QStringLiteral("bundle"), QStringLiteral("install"),
                                  QStringLiteral("--file=") + brewfile};
        if (installs) {
            QTRY_VERIFY_WITH_TIMEOUT(called(panel, install), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);
            QVERIFY(!DashboardHarness::shown(bar));
        } else {
            // Nothing can be polled for when no command is expected, so a fixed wait gives a wrong
            // one time to appear. The comparison below is true only for the Return row: there the
            // bar must still be shown, and for Cancel and Escape it must be hidden.
            QTest::qWait(200);
            QVERIFY(!called(panel, install));
            QCOMPARE(DashboardHarness::shown(bar), how == QStringLiteral("Return"));
        }
    }

    // The same four ways out as for the restore bar, now for a typed command that needs
    // confirming. Return again runs nothing and leaves the bar waiting.
    void confirmationBarRunsOrCancels_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("runs");
        QTest::newRow("Run") << "confirmRunButton" << true;
        QTest::newRow("Cancel") << "confirmCancelButton" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("Return does not run") << "Return" << false;
    }
    void confirmationBarRunsOrCancels() {
        QFETCH(QString, how);
        QFETCH(bool, runs);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSignalSpy closing(panel.root(), SIGNAL(escapeNotConsumed()));
        CommandLine* line = panel.model().commandLine();
        // The command is typed without "brew" in front, and the bar shows it with the word added.
        // The bar is looked up right away, so submitting must bring it up without any delay.
        StandInStates::submit(panel.model(), QStringLiteral("uninstall tree"));
        QQuickItem* bar = panel.find(QStringLiteral("confirmBar"));
        QVERIFY(DashboardHarness::shown(bar));
        QCOMPARE(text(panel, QStringLiteral("confirmCommand")),
                 QStringLiteral("brew uninstall tree"));
        // The reason is a sentence fragment supplied by the command line object; the bar puts "It
        // " before it and a full stop after it. A reason that starts with a capital or ends with
        // its own stop would read wrongly on screen and still pass here.
        QCOMPARE(text(panel, QStringLiteral("confirmQuestion")),
                 QStringLiteral("Run this command? It ") + line->consoleCommandReason() +
                     QStringLiteral("."));

        if (how.endsWith(QStringLiteral("Button")))
            panel.click(panel.find(how));
        else
            panel.press(how);
        const QStringList uninstall{QStringLiteral("uninstall"), QStringLiteral("tree")};
        if (runs) {
            QTRY_VERIFY_WITH_TIMEOUT(called(panel, uninstall), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);
        } else {
            QTest::qWait(200);
            QVERIFY(!called(panel, uninstall));
        }
        // Covers all four rows, including Run, after which the bar must be gone too. Whatever was
        // pressed, no Escape may have reached the panel.
        QCOMPARE(DashboardHarness::shown(bar), how == QStringLiteral("Return"));
        QCOMPARE(closing.count(), 0);
    }

    // The counterpart of the tests that expect 0 from the same spy: with no bar and no menu open,
    // one Escape gives exactly one signal. Without this, those zeros could also come from a signal
    // that is not sent at all.
    void escapeWithNothingWaitingClosesThePanel() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSignalSpy closing(panel.root(), SIGNAL(escapeNotConsumed()));
        panel.press(QStringLiteral("Escape"));
        QCOMPARE(closing.count(), 1);
    }

    void updatesTabTitleCountsTheList() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The title carries no number until a check has finished. A loaded but empty list is
        // something else and shows "(0)", as the end of this test expects.
        QCOMPARE(text(panel, QStringLiteral("tab_Updates")), QStringLiteral("Updates"));
        panel.model().updates()->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(panel.model().updates()->updatesLoaded(), 20000);
        QCOMPARE(text(panel, QStringLiteral("tab_Updates")), QStringLiteral("Updates (3)"));
        // Everything upgraded, the pinned one after its pin is lifted: the check that follows
        // Upgrade All finds nothing.
        QVERIFY(runToCompletion(panel.model(), {QStringLiteral("unpin"), QStringLiteral("foo")}));
        // Lifting the pin does not make Upgrade All available at once, so its availability is
        // polled before it is used.
        QTRY_VERIFY_WITH_TIMEOUT(panel.model().updates()->canUpgradeAll(), 10000);
        panel.model().updates()->upgradeAll();
        // The upgrade call has to be seen first. Idle and loaded are both already true from the
        // earlier check, so waiting for them alone could end before the upgrade had started and
        // read the old count.
        QTRY_VERIFY_WITH_TIMEOUT(called(panel, {QStringLiteral("upgrade")}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel) && panel.model().updates()->updatesLoaded(), 20000);
        QCOMPARE(text(panel, QStringLiteral("tab_Updates")), QStringLiteral("Updates (0)"));
    }

    // The last column matters only for being empty or not: it tells whether the pill behind the
    // selected tab should be visible. The unknown value falls back to the Maintenance page but
    // highlights no tab.
    void tabsSwitchTheContent_data() {
        QTest::addColumn<BrewModel::Tab>("selected");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("Maintenance") << BrewModel::Tab::Maintenance << "maintenancePage"
                                     << "Maintenance";
        QTest::newRow("Installed") << BrewModel::Tab::Installed << "installedPage"
                                   << "Installed";
        QTest::newRow("Updates") << BrewModel::Tab::Updates << "updatesPage"
                                 << "Updates";
        // A value outside the enumeration, as a QML number could carry.
        QTest::newRow("unknown value") << static_cast<BrewModel::Tab>(7) << "maintenancePage"
                                       << "";
    }
    void tabsSwitchTheContent() {
        QFETCH(BrewModel::Tab, selected);
        QFETCH(QString, page);
        QFETCH(QString, highlighted);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Starting from a fully faded-in Installed page makes the Maintenance, Updates and unknown
        // rows real changes. Without it, the Maintenance row would merely confirm the page the
        // panel opens with.
        panel.model().setSelectedTab(BrewModel::Tab::Installed);
        QTRY_COMPARE(panel.find(QStringLiteral("installedPage"))->opacity(), 1.0);
        panel.model().setSelectedTab(selected);
        const QStringList pages{QStringLiteral("maintenancePage"), QStringLiteral("installedPage"),
                                QStringLiteral("updatesPage")};
        // The cross-fade ends with only the chosen page left.
        for (const QString& name : pages) {
            QQuickItem* item = panel.find(name);
            // Polled for each page, because during the cross-fade the old and the new page are
            // both visible. The loop passes only when the chosen page is shown and the other two
            // are not.
            QTRY_COMPARE(DashboardHarness::shown(item), name == page);
        }
        QCOMPARE(panel.find(page)->opacity(), 1.0);
        QCOMPARE(DashboardHarness::shown(panel.find(QStringLiteral("selectedPill"))),
                 !highlighted.isEmpty());
        // A click on a tab selects it, whatever was selected before.
        panel.click(panel.find(QStringLiteral("tab_Updates")));
        QCOMPARE(panel.model().selectedTab(), BrewModel::Tab::Updates);
    }

    // Walks through the shortcuts in one panel, so the order matters: each step starts from the
    // tab, the focus and the output that the steps before it left behind.
    void shortcutsFollowTheirControls() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Tabs always answer.
        panel.press(QStringLiteral("Ctrl+2"));
        QCOMPARE(panel.model().selectedTab(), BrewModel::Tab::Installed);
        panel.press(QStringLiteral("Ctrl+1"));
        QCOMPARE(panel.model().selectedTab(), BrewModel::Tab::Maintenance);

        // A disabled "check" does nothing.
        QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        panel.press(QStringLiteral("Ctrl+R"));
        QCOMPARE(panel.model().selectedTab(), BrewModel::Tab::Maintenance);
        // "focusinput" answers in every state.
        QSignalSpy focusRequests(panel.model().commandLine(),
                                 &CommandLine::focusInputRequestChanged);
        panel.press(QStringLiteral("Ctrl+L"));
        // At least one, not exactly one: the property changes when focus is asked for and may
        // change again when the request is withdrawn, and both send this signal.
        QVERIFY(focusRequests.count() >= 1);
        QVERIFY(stopAndWaitForIdle(panel.model()));
        // Waiting after the stop shows that the refused Ctrl+R was dropped, not kept and run once
        // the session was free.
        QTest::qWait(200);
        QVERIFY(!called(panel, outdatedCall));
        // The Installed tab's first read, started by Ctrl+2, may still run on a slow machine;
        // the command field takes focus only once nothing runs.
        QTRY_VERIFY_WITH_TIMEOUT(panel.model().session()->canRun(), 20000);

        // Idle: "check" selects Updates and checks; "focusinput" focuses the command input.
        panel.find(QStringLiteral("copyButton"))->forceActiveFocus();
        // The Copy button has just been given focus, so the input can only have it afterwards
        // because of this shortcut. The request must then be cleared as well, or a later request
        // would not register as a change.
        panel.press(QStringLiteral("Ctrl+L"));
        QTRY_VERIFY(panel.find(QStringLiteral("consoleInput"))->hasActiveFocus());
        QVERIFY(!panel.model().commandLine()->focusInputRequest());
        panel.press(QStringLiteral("Ctrl+R"));
        QCOMPARE(panel.model().selectedTab(), BrewModel::Tab::Updates);
        QTRY_VERIFY_WITH_TIMEOUT(called(panel, outdatedCall), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);

        // A maintenance action's shortcut goes back to its tab and runs it.
        panel.press(QStringLiteral("Ctrl+D"));
        // The tab is compared without polling, since the shortcut must switch it before returning,
        // while the brew call it starts is waited for. The run also leaves the output that the
        // Clear step below needs.
        QCOMPARE(panel.model().selectedTab(), BrewModel::Tab::Maintenance);
        QTRY_VERIFY_WITH_TIMEOUT(called(panel, {QStringLiteral("doctor")}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);

        // Clear follows its button: enabled with output, and then empties the console.
        QVERIFY(!panel.model().session()->output().isEmpty());
        panel.press(QStringLiteral("Ctrl+Backspace"));
        QVERIFY(panel.model().session()->output().isEmpty());
        QVERIFY(!panel.find(QStringLiteral("clearButton"))->isEnabled());
    }

    void shortcutTextsUseTheDesktopNotation() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The help text holds both the description and the shortcut, joined by a middle dot, so
        // one comparison covers the wording and the key notation together.
        const auto help = [&](const QString& name) {
            return panel.find(name)->property("help").toString();
        };
        QCOMPARE(help(QStringLiteral("copyButton")),
                 QStringLiteral("Copy visible output · Ctrl+Shift+C"));
        QCOMPARE(help(QStringLiteral("clearButton")),
                 QStringLiteral("Clear console · Ctrl+Backspace"));
        QCOMPARE(help(QStringLiteral("stopButton")),
                 QStringLiteral("Stop the running command · Ctrl+."));
        QCOMPARE(help(QStringLiteral("exportButton")),
                 QStringLiteral("Save a Brewfile with brew bundle dump · Ctrl+E"));
        QCOMPARE(help(QStringLiteral("restoreButton")),
                 QStringLiteral("Install from a Brewfile with brew bundle install · Ctrl+Shift+B"));
        QCOMPARE(tile(panel, QStringLiteral("upgrade"))->property("shortcutText").toString(),
                 QStringLiteral("Ctrl+Shift+U"));
        // The leaves action has no shortcut, so its text must be empty. A property that did not
        // exist would read as empty too; the upgrade tile just above shows that it does exist.
        QCOMPARE(tile(panel, QStringLiteral("leaves"))->property("shortcutText").toString(),
                 QString());
    }

    // Compares the same footer and toolbar items while idle, while running and after the end,
    // first with a command that runs until stopped and then with one that ends by itself, which
    // the timing checks need.
    void footerAndToolbarFollowTheSession() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandSession* session = panel.model().session();
        QCOMPARE(text(panel, QStringLiteral("brewPathLabel")), session->brewPath());
        QCOMPARE(text(panel, QStringLiteral("footerHint")),
                 QStringLiteral("One command at a time"));
        QVERIFY(!DashboardHarness::shown(panel.find(QStringLiteral("footerRetryButton"))));
        QVERIFY(!panel.find(QStringLiteral("stopButton"))->isEnabled());
        QVERIFY(panel.find(QStringLiteral("quitButton"))->isEnabled());
        QCOMPARE(panel.find(QStringLiteral("quitButton"))->property("help").toString(),
                 QStringLiteral("Quit Cellarix"));

        QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        QCOMPARE(text(panel, QStringLiteral("footerHint")),
                 QStringLiteral("Safe to close this panel"));
        QVERIFY(!panel.find(QStringLiteral("quitButton"))->isEnabled());
        QCOMPARE(panel.find(QStringLiteral("quitButton"))->property("help").toString(),
                 QStringLiteral("Stop the running command before quitting"));
        QVERIFY(panel.find(QStringLiteral("stopButton"))->isEnabled());
        QVERIFY(DashboardHarness::shown(panel.find(QStringLiteral("busySpinner"))));
        QVERIFY(stopAndWaitForIdle(panel.model()));

        // While a command runs, the counter counts up once a second.
        auto* timer = panel.root()->findChild<QObject*>(QStringLiteral("elapsedTimer"));
        // The timer is a plain object, not a visual item, so it is looked up with findChild on the
        // root instead of the harness's find().
        QVERIFY(timer);
        panel.models.setScenarios(panel.model(), {QStringLiteral("slow-output")});
        ModelTestSeam::execute(panel.model(), {QStringLiteral("doctor")});
        QTRY_VERIFY(timer->property("running").toBool());
        // Accepts 0:00 to 0:09, so the first look may come a little late. The wait after it needs
        // the label to reach exactly 0:02, which stands for about a second and is polled several
        // times in that span.
        static const QRegularExpression counting(QStringLiteral("^Started .+ · 0:0[0-9]$"));
        QVERIFY2(counting.match(text(panel, QStringLiteral("timingLabel"))).hasMatch(),
                 qPrintable(text(panel, QStringLiteral("timingLabel"))));
        QTRY_VERIFY_WITH_TIMEOUT(
            text(panel, QStringLiteral("timingLabel")).endsWith(QStringLiteral("0:02")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);

        const QString timing = text(panel, QStringLiteral("timingLabel"));
        QVERIFY2(timing.startsWith(QStringLiteral("Started ")), qPrintable(timing));
        QVERIFY2(timing.contains(QStringLiteral(" · Exit ") +
                                 QString::number(currentJob(panel.model())->exitCode()) +
                                 QStringLiteral(" · ")),
                 qPrintable(timing));
        // The finished label must end in a whole number of seconds from 4 to 9, as in "Started … ·
        // Exit 0 · 5s". Ten seconds would not match, because the digit has to follow the separator
        // directly. Changing how long the slow scenario takes means changing this range.
        static const QRegularExpression duration(QStringLiteral(" · [4-9]s$"));
        QVERIFY2(duration.match(timing).hasMatch(), qPrintable(timing));
        QVERIFY(!timer->property("running").toBool());
    }

    // The busy spinner moves in steps while it can be seen, and asks for no frames while the
    // panel is hidden or nothing runs.
    void busySpinnerStepsOnlyWhileSeen() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* spinner = panel.find(QStringLiteral("busySpinner"));
        QVERIFY(spinner);
        // Searched from the spinner, not from the root, so that it is the timer belonging to this
        // very spinner.
        auto* timer = spinner->findChild<QObject*>(QStringLiteral("spinnerStepTimer"));
        QVERIFY(timer);
        QVERIFY(!timer->property("running").toBool());

        QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        QVERIFY(DashboardHarness::shown(spinner));
        QVERIFY(timer->property("running").toBool());
        const int step = spinner->property("step").toInt();
        QTRY_VERIFY(spinner->property("step").toInt() != step);

        panel.view().hide();
        QTRY_VERIFY(!timer->property("running").toBool());
        // Read after the timer is known to have stopped, so no last tick can fall between this
        // value and the comparison half a second later.
        const int hiddenStep = spinner->property("step").toInt();
        QTest::qWait(500);
        QCOMPARE(spinner->property("step").toInt(), hiddenStep);
        // The command is still running, so showing the window again must be enough to restart the
        // timer.
        panel.view().show();
        QTRY_VERIFY(timer->property("running").toBool());

        QVERIFY(stopAndWaitForIdle(panel.model()));
        QVERIFY(!DashboardHarness::shown(spinner));
        QVERIFY(!timer->property("running").toBool());
    }

    // Close and the footer say what closing does: a tray panel hides (also while a command
    // runs), the only window quits and is refused while a command runs.
    void closingTextsFollowTheMode_data() {
        // All four combinations of mode and state. In tray mode the close text is the same whether
        // or not a command runs; in window mode both texts change, because closing would end the
        // program.
        QTest::addColumn<bool>("trayMode");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("closeHelp");
        QTest::addColumn<QString>("footerHint");
        QTest::newRow("tray, idle")
            << true << false << "Close this panel; Cellarix stays in the menu bar"
            << "One command at a time";
        QTest::newRow("tray, running")
            << true << true << "Close this panel; Cellarix stays in the menu bar"
            << "Safe to close this panel";
        QTest::newRow("window, idle") << false << false << "Close the window and quit Cellarix"
                                      << "One command at a time";
        QTest::newRow("window, running")
            << false << true << "Stop the running command before closing Cellarix"
            << "Stop the command before closing";
    }
    void closingTextsFollowTheMode() {
        QFETCH(bool, trayMode);
        QFETCH(bool, busy);
        QFETCH(QString, closeHelp);
        QFETCH(QString, footerHint);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Set on the root after the start, which shows that the texts follow a later change of
        // mode. The command is started afterwards so that both inputs are settled before the texts
        // are read.
        panel.root()->setProperty("trayMode", trayMode);
        if (busy)
            QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        QCOMPARE(panel.find(QStringLiteral("closeButton"))->property("help").toString(), closeHelp);
        QCOMPARE(text(panel, QStringLiteral("footerHint")), footerHint);
        if (busy)
            QVERIFY(stopAndWaitForIdle(panel.model()));
    }

    // The dot, the status line and the footer agree about Homebrew: looking (orange, "Looking
    // for Homebrew…"), not found (red), found (green, its path). The search runs for real: the
    // login shell waits until the test lets it answer, the first search finds no `brew`, and
    // Retry finds the one put in place meanwhile.
    void statusDotAgreesWithTheSearchForHomebrew() {
        DashboardHarness panel;
        // Has to be in place before the panel starts, so that the first search already runs into
        // it. Being declared after the panel, it is also destroyed before the harness whose models
        // it was given.
        HeldHomebrewSearch search(panel.models);
        QVERIFY(search.isValid());
        // The other tests use start(), after which the panel is idle. This one returns while the
        // search is still going on, which is the state checked first.
        const QString error = panel.startWhileFinding();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* dot = panel.find(QStringLiteral("statusDot"));
        QVERIFY(dot);
        // Reads the property anew on each call, so one helper serves all three states.
        // QColor::name() gives the lower-case "#rrggbb" form that the comparisons use.
        const auto dotColour = [&] { return dot->property("color").value<QColor>().name(); };

        QVERIFY(panel.model().session()->busy());
        QCOMPARE(text(panel, QStringLiteral("brewPathLabel")),
                 QStringLiteral("Looking for Homebrew…"));
        QCOMPARE(dotColour(), QStringLiteral("#f0950f"));

        QVERIFY(search.release());
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 10000);
        QVERIFY(panel.model().session()->homebrewMissing());
        QCOMPARE(text(panel, QStringLiteral("brewPathLabel")),
                 QStringLiteral("Homebrew not found"));
        QCOMPARE(text(panel, QStringLiteral("statusLabel")), QStringLiteral("Homebrew not found"));
        QCOMPARE(dotColour(), QStringLiteral("#e0412f"));
        QQuickItem* retry = panel.find(QStringLiteral("footerRetryButton"));
        QVERIFY(DashboardHarness::shown(retry));

        QVERIFY(search.placeBrew());
        panel.click(retry);
        // Waits for ready, not for idle: the session would also become idle after a second search
        // that found nothing.
        QTRY_VERIFY_WITH_TIMEOUT(panel.model().session()->ready(), 10000);
        const QString path = panel.model().session()->brewPath();
        QVERIFY(!path.isEmpty());
        QCOMPARE(text(panel, QStringLiteral("brewPathLabel")), path);
        QCOMPARE(dotColour(), QStringLiteral("#34a853"));
    }

    // Goes through the menu entries in one panel. The root only sends signals for opening a link
    // or the shortcuts window, so spies can count the requests without a browser or a second
    // window appearing.
    void optionsMenuOffersItsEntries() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSignalSpy opened(panel.root(), SIGNAL(openUrlRequested(QUrl)));
        QSignalSpy shortcuts(panel.root(), SIGNAL(shortcutsWindowRequested()));
        panel.click(panel.find(QStringLiteral("optionsButton")));
        QQuickItem* check = panel.find(QStringLiteral("menuCheckForUpdates"));
        QVERIFY(check);
        QTRY_VERIFY(DashboardHarness::shown(check));
        QCOMPARE(check->property("text").toString(), QStringLiteral("Check for Cellarix Updates…"));
        QVERIFY(!DashboardHarness::shown(panel.find(QStringLiteral("menuInstallUpdate"))));
        QVERIFY(!DashboardHarness::shown(panel.find(QStringLiteral("menuUpdateStatus"))));
        QCOMPARE(text(panel, QStringLiteral("menuShortcuts")),
                 QStringLiteral("Keyboard Shortcuts…"));
        QQuickItem* retry = panel.find(QStringLiteral("menuRetryDetection"));
        QCOMPARE(retry->property("text").toString(), QStringLiteral("Retry Homebrew Detection"));
        QVERIFY(retry->isEnabled());
        QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        // The menu stays open while the command starts and stops, so this proves that an entry
        // already on screen follows the session, not just one that is built when the menu opens.
        QVERIFY(!retry->isEnabled());
        QVERIFY(stopAndWaitForIdle(panel.model()));

        panel.click(panel.find(QStringLiteral("menuDocumentation")));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toUrl(),
                 QUrl(QStringLiteral("https://docs.brew.sh/Manpage")));
        // Escape closes the open menu, not the panel.
        QSignalSpy closing(panel.root(), SIGNAL(escapeNotConsumed()));
        panel.click(panel.find(QStringLiteral("optionsButton")));
        QTRY_VERIFY(DashboardHarness::shown(panel.find(QStringLiteral("menuShortcuts"))));
        panel.press(QStringLiteral("Escape"));
        QTRY_VERIFY(!DashboardHarness::shown(panel.find(QStringLiteral("menuShortcuts"))));
        // The Escape went to the menu: it closed, and nothing was passed on to the panel. The menu
        // then has to be opened once more, since its entries can be clicked only while it is
        // shown.
        QCOMPARE(closing.count(), 0);
        panel.click(panel.find(QStringLiteral("optionsButton")));
        QTRY_VERIFY(DashboardHarness::shown(panel.find(QStringLiteral("menuShortcuts"))));
        panel.click(panel.find(QStringLiteral("menuShortcuts")));
        QCOMPARE(shortcuts.count(), 1);
    }

    // Tooltips are one shared popup for the whole panel: it takes the appearance's colours, so
    // that it is no white box in the dark appearances, and follows a change of appearance.
    void tooltipsTakeTheAppearancesColours_data() {
        QTest::addColumn<QString>("appearance");
        QTest::addColumn<bool>("dark");
        QTest::newRow("Light") << "Light" << false;
        QTest::newRow("Dark") << "Dark" << true;
        QTest::newRow("Papery Light") << "Papery Light" << false;
        QTest::newRow("Papery Dark") << "Papery Dark" << true;
    }
    void tooltipsTakeTheAppearancesColours() {
        QFETCH(QString, appearance);
        QFETCH(bool, dark);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Start from the other side, so that the change is what sets the colours.
        panel.model().setAppearance(dark ? QStringLiteral("Light") : QStringLiteral("Dark"));
        panel.model().setAppearance(appearance);
        // The shared tooltip as any item of the panel's engine reaches it.
        QQmlComponent probe(panel.view().engine());
        // A small inline component reads the attached ToolTip's shared instance. It must be
        // created in the panel's own engine, because the shared tooltip belongs to the engine and
        // another one would have its own.
        probe.setData("import QtQuick\nimport QtQuick.Controls.Basic\nItem {\n"
                      "    readonly property color base: ToolTip.toolTip.palette.toolTipBase\n"
                      "    readonly property color text: ToolTip.toolTip.palette.toolTipText\n}\n",
                      QUrl());
        // create() hands ownership to the caller and returns null if the source does not compile,
        // for instance when an import is missing; the component's error text is then the failure
        // message.
        std::unique_ptr<QObject> tip(probe.create());
        QVERIFY2(tip, qPrintable(probe.errorString()));
        // Evaluated in the root's own context, so "theme" means the same object here as it does in
        // the panel's QML. The two colours arrive as a list in the order written: surface, then
        // text.
        QQmlExpression theme(qmlContext(panel.root()), panel.root(),
                             QStringLiteral("[theme.surface, theme.text]"));
        const QVariantList themed = theme.evaluate().toList();
        QVERIFY2(!theme.hasError(), qPrintable(theme.error().toString()));
        QCOMPARE(themed.size(), 2);
        const QColor base = tip->property("base").value<QColor>();
        const QColor text = tip->property("text").value<QColor>();
        QCOMPARE(base, themed.at(0).value<QColor>());
        QCOMPARE(text, themed.at(1).value<QColor>());
        // Matching the theme is not enough if the theme itself were wrong, so lightness is checked
        // as well. For a dark appearance the base must lie below 0.5 and the text above it; for a
        // light one neither may be so.
        QCOMPARE(base.lightnessF() < 0.5, dark);
        QCOMPARE(text.lightnessF() > 0.5, dark);
    }

    void appearancePickerStoresTheMode() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* picker = panel.find(QStringLiteral("appearancePicker"));
        panel.model().setAppearance(QStringLiteral("Papery Dark"));
        // Positions count from 0 in the order System, Light, Dark, Papery Light, Papery Dark, so
        // Papery Dark is 4 and the index 2 activated further down is Dark.
        QCOMPARE(picker->property("currentIndex").toInt(), 4);
        QCOMPARE(picker->property("displayText").toString(), QStringLiteral("Papery Dark"));
        // A stored value that is no mode (here with a trailing space) selects nothing.
        panel.model().setAppearance(QStringLiteral("Dark "));
        QCOMPARE(picker->property("currentIndex").toInt(), -1);
        QCOMPARE(picker->property("displayText").toString(), QString());
        // Sends the picker's signal by name, as if the user had chosen the entry, without opening
        // the popup. invokeMethod returns false if there is no such signal with an int argument,
        // so a renamed one fails here.
        QVERIFY(QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 2)));
        QCOMPARE(panel.model().appearance(), QStringLiteral("Dark"));
    }

    void everyControlHasAnAccessibleName() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The roles a user can act on. Nodes with other roles, such as plain text or groups, are
        // walked through but need no name.
        const QList<QAccessible::Role> interactive{
            QAccessible::Button,       QAccessible::CheckBox,   QAccessible::ComboBox,
            QAccessible::EditableText, QAccessible::ButtonMenu, QAccessible::PageTab,
            QAccessible::RadioButton,  QAccessible::Slider,     QAccessible::SpinBox};
        QStringList names;
        QStringList unnamed;
        QList<QObject*> objects;
        // Visits the accessibility tree breadth first from the window, using a list as a queue.
        // Results are added to the lists outside, so it can be run again in another state and the
        // names from both walks are judged together.
        const auto walk = [&] {
            QList<QAccessibleInterface*> pending{
                QAccessible::queryAccessibleInterface(&panel.view())};
            while (!pending.isEmpty()) {
                QAccessibleInterface* node = pending.takeFirst();
                if (!node)
                    continue;
                for (int i = 0; i < node->childCount(); ++i)
                    if (QAccessibleInterface* child = node->child(i))
                        pending.append(child);
                // Recorded before the visibility and role filters, so the check on decorative
                // items at the end also covers nodes that are in the tree but hidden.
                objects.append(node->object());
                if (node->state().invisible || !interactive.contains(node->role()))
                    continue;
                const QString name = node->text(QAccessible::Name);
                names.append(name);
                if (name.trimmed().isEmpty())
                    unnamed.append(node->object() ? node->object()->objectName()
                                                  : QStringLiteral("<no object>"));
            }
        };
        // Checked out here because walk() skips a null node: without an interface for the window
        // it would find nothing and report no unnamed controls. A QVERIFY inside the lambda would
        // leave only the lambda, not the test.
        QVERIFY(QAccessible::queryAccessibleInterface(&panel.view()));
        // Bring every bar on screen, so that their controls are walked too: the remedy and the
        // confirmation of a typed command while nothing runs, then a command's question.
        QVERIFY(StandInStates::failWithRemedy(panel, {QStringLiteral("resume-error")},
                                              unresumableInstall));
        StandInStates::submit(panel.model(), QStringLiteral("uninstall tree"));
        QVERIFY(DashboardHarness::shown(panel.find(QStringLiteral("recoveryBar"))));
        QVERIFY(DashboardHarness::shown(panel.find(QStringLiteral("confirmBar"))));
        walk();
        QVERIFY(startCommandThatAsks(panel.model()));
        walk();
        QVERIFY(stopAndWaitForIdle(panel.model()));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        // A list of names that must have been met, so the test cannot pass merely because few
        // controls were walked. Dismiss and Run come from the first walk's bars, Yes and No from
        // the question in the second.
        for (const QString& expected :
             {QStringLiteral("Close panel"), QStringLiteral("Quit Cellarix"),
              QStringLiteral("Options"), QStringLiteral("App appearance"), QStringLiteral("Yes"),
              QStringLiteral("No"), QStringLiteral("Dismiss"), QStringLiteral("Run"),
              QStringLiteral("Copy"), QStringLiteral("Follow"),
              QStringLiteral("Doctor. Check configuration & system health. Run brew doctor"),
              QStringLiteral("Search. Find formulae and casks by name. Type the argument in the "
                             "console brew search <text>")})
            QVERIFY2(names.contains(expected), qPrintable(expected));

        // Decorative layers are not in the tree.
        QVERIFY(panel.find(QStringLiteral("logo")));
        QVERIFY(!objects.contains(panel.find(QStringLiteral("logo"))));
        QVERIFY(!objects.contains(panel.find(QStringLiteral("shortcutGroup"))));
    }
};

// Supplies main(), which creates the application object and runs the private slots as tests; a
// slot ending in _data fills the table for the test it is named after. The moc include below is
// needed because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(DashboardTest)
#include "DashboardTest.moc"
