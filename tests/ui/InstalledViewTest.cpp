/*
 * Runs the Installed tab of the panel from end to end: the tests click and type on items found by
 * object name, then compare what is shown with the model's state and with the brew calls that were
 * recorded. Each test builds and starts its own panel, so the state of the list, the search and
 * the call counts begins afresh; the temporary settings folder is what they share. Changes to the
 * test's brew, such as a smaller inventory, are made before the start. Since one running command
 * disables many buttons, tests wait for the session to be idle before going on to the next action.
 */
#include "CatalogueState.h"
#include "DashboardHarness.h"
#include "PackageViewProbe.h"

#include <QAccessible>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the plugin of a statically linked QML module. Without this reference the linker may
// drop it, and the import of its types would fail at run time.
Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

using namespace PackageViewProbe;

namespace {

// The exact arguments of the call that reads the inventory, as "brew info --json=v2 --installed".
// Tests count the recorded calls that match this list.
const QStringList inventoryRead{QStringLiteral("info"), QStringLiteral("--json=v2"),
                                QStringLiteral("--installed")};

// Opens the Installed tab in installed mode and waits for the first read of the inventory.
bool showInstalled(DashboardHarness& panel) {
    // The mode is set before the tab is selected, so the tab opens directly on the installed list,
    // and showing that list is what starts the read.
    panel.model().inventory()->setInstalledTabMode(Inventory::Mode::Installed);
    panel.model().setSelectedTab(BrewModel::Tab::Installed);
    return QTest::qWaitFor(
        [&] {
            // Both conditions matter. The list can only be relied on once it is loaded, and while
            // the session is busy the row buttons are disabled, so a click made too early would do
            // nothing.
            return panel.model().inventory()->inventoryLoaded() && !panel.model().session()->busy();
        },
        20000);
}

// The Installed tab shown, its list filtered by `filter` until the row `row` shows; false when
// either did not happen in time.
bool showInstalledRow(DashboardHarness& panel, const QString& filter, const QString& row) {
    if (!showInstalled(panel))
        return false;
    // The filter is set on the model instead of being typed. It cuts the list down to a few rows,
    // so the wanted one does not have to be scrolled to.
    panel.model().inventory()->setFilterText(filter);
    return QTest::qWaitFor([&] { return shown(panel, row); }, 5000);
}

// A tab of the view's own mode bar (the panel's tab bar has an "Installed" tab too).
QQuickItem* modeTab(const DashboardHarness& panel, const QString& tag) {
    return findIn(panel.find(QStringLiteral("installedModeBar")), QStringLiteral("tab_") + tag);
}

} // namespace

// The Installed tab on the real model and the stand-in: when the inventory is read, the filter
// and its empty states, the rows, the uninstall and install confirmations, the search and its
// outcomes, the details popover of a row, and what is disabled while a command runs.
class InstalledViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private Q_SLOTS:
    // Qt Test calls this once, before the first test. The settings path has to be changed before a
    // QSettings object exists, because setPath does not affect objects already made; it keeps the
    // tests away from the user's own settings.
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // Accessibility support normally stays off until an assistive tool asks for it. Turning it
        // on makes the views run with it in the tests as well.
        QAccessible::setActive(true);
    }

    // The read is tied to showing the installed mode, not to opening the tab. The test counts the
    // inventory calls at each stage: 0 in search mode, 1 after the first switch to the installed
    // mode, and still 1 after coming back to it.
    void inventoryIsReadOnlyWhenTheInstalledModeIsFirstShown() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Inventory* inventory = panel.model().inventory();

        // Search mode first: never a read.
        inventory->setInstalledTabMode(Inventory::Mode::Search);
        panel.model().setSelectedTab(BrewModel::Tab::Installed);
        QTRY_VERIFY(shown(panel, QStringLiteral("searchMode")));
        QVERIFY(!shown(panel, QStringLiteral("installedMode")));
        QCOMPARE(calls(panel, inventoryRead), 0);
        QVERIFY(!inventory->loadingInventory());

        // The installed mode shows: one read.
        panel.click(modeTab(panel, QStringLiteral("Installed")));
        QCOMPARE(inventory->installedTabMode(), Inventory::Mode::Installed);
        // Waits for the session as well as the list, so the count is taken after the command has
        // ended.
        QTRY_VERIFY_WITH_TIMEOUT(inventory->inventoryLoaded() && !panel.model().session()->busy(),
                                 20000);
        QCOMPARE(calls(panel, inventoryRead), 1);

        // Back and forth between modes and tabs: no second read.
        panel.click(modeTab(panel, QStringLiteral("Search")));
        QCOMPARE(inventory->installedTabMode(), Inventory::Mode::Search);
        panel.click(modeTab(panel, QStringLiteral("Installed")));
        // Leaving for another tab and returning shows the installed mode again, the same event
        // that caused the first read. The unchanged count proves that a loaded list is not read
        // again for it.
        panel.model().setSelectedTab(BrewModel::Tab::Maintenance);
        panel.model().setSelectedTab(BrewModel::Tab::Installed);
        QTRY_VERIFY(shown(panel, QStringLiteral("installedMode")));
        QCOMPARE(calls(panel, inventoryRead), 1);
    }

    // Covers the time before Homebrew has been found. The tab can be open already, so the read has
    // to be put off and then start by itself, without another click or tab change.
    void inventoryWaitsForHomebrewWhenShownEarly() {
        DashboardHarness panel;
        // The start-up's search for Homebrew waits until the test lets it end.
        panel.models.useLoginShellThatWaits();
        // Returns while the search for Homebrew is still held up, which is why the session is not
        // ready on the next lines.
        const QString error = panel.startWhileFinding();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!panel.model().session()->ready());
        panel.model().setSelectedTab(BrewModel::Tab::Installed);
        QTRY_VERIFY(shown(panel, QStringLiteral("installedMode")));
        QCOMPARE(calls(panel, inventoryRead), 0);
        QCOMPARE(text(panel, QStringLiteral("installedEmptyText")),
                 QStringLiteral("Your installed packages will appear here"));
        QVERIFY(shown(panel, QStringLiteral("loadInstalled")));
        // The button is there but disabled: the list is not loaded, yet there is no Homebrew to
        // read it with.
        QVERIFY(!panel.find(QStringLiteral("loadInstalled"))->isEnabled());
        // No count for a list never loaded.
        QCOMPARE(text(panel, QStringLiteral("installedSummary")),
                 QStringLiteral("Installed list not loaded yet"));
        // Homebrew found while the tab is open: the read starts.
        panel.models.allowLoginShell();
        QTRY_VERIFY_WITH_TIMEOUT(panel.model().inventory()->inventoryLoaded(), 20000);
        QCOMPARE(calls(panel, inventoryRead), 1);
        QVERIFY(!shown(panel, QStringLiteral("loadInstalled")));
        // The expected number comes from the model, so this checks that summary and list agree,
        // whatever the count is. The wording assumes the plural.
        QCOMPARE(text(panel, QStringLiteral("installedSummary")),
                 QStringLiteral("%1 packages · Homebrew only")
                     .arg(panel.model().inventory()->filteredPackageList()->count()));
    }

    void filterAndEmptyStates_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("emptyText");
        // With the usual inventory the whole list has 15 packages. The rows below narrow it by a
        // name, by a text without a match and by spaces, or start from an inventory with nothing
        // in it.
        QTest::newRow("everything") << "" << false << 15 << "";
        QTest::newRow("nothing installed") << "" << true << 0 << "No Homebrew packages installed";
        QTest::newRow("a name, any case") << "WGET" << false << 1 << "";
        QTest::newRow("no match") << "zzzz" << false << 0 << "No matching packages";
        // The filter trims the text, the empty state looks at it as typed.
        QTest::newRow("spaces only") << "   " << false << 15 << "";
        // Trimmed, the filter is blank and would let everything through, but the text as typed is
        // not blank. The message is therefore the one for a failed match, not the one for an empty
        // inventory.
        QTest::newRow("spaces only, nothing installed")
            << "   " << true << 0 << "No matching packages";
    }
    void filterAndEmptyStates() {
        QFETCH(QString, search);
        QFETCH(bool, emptyList);
        QFETCH(int, rows);
        QFETCH(QString, emptyText);
        DashboardHarness panel;
        // Has to come before the start, so that the first read already sees the reduced inventory.
        // An empty string means that it worked.
        if (emptyList)
            QCOMPARE(CatalogueState::keepInstalled(panel.models, {}, {}), QString());
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showInstalled(panel));
        QQuickItem* field =
            findIn(panel.find(QStringLiteral("installedSearch")), QStringLiteral("searchField"));
        // Typed into the field, so the path from the key presses to the model's filter is tested
        // too. The model keeps the text untrimmed, as the comparison on the next line shows for
        // the rows with spaces.
        type(panel, field, search);
        QCOMPARE(panel.model().inventory()->filterText(), search);
        QCOMPARE(panel.model().inventory()->filteredPackageList()->count(), rows);
        // Only a count of 1 takes the singular; 0 is written as "0 packages".
        QCOMPARE(text(panel, QStringLiteral("installedSummary")),
                 rows == 1 ? QStringLiteral("1 package · Homebrew only")
                           : QStringLiteral("%1 packages · Homebrew only").arg(rows));
        QCOMPARE(shown(panel, QStringLiteral("installedEmpty")), !emptyText.isEmpty());
        if (!emptyText.isEmpty())
            QCOMPARE(text(panel, QStringLiteral("installedEmptyText")), emptyText);
        QVERIFY(!shown(panel, QStringLiteral("loadInstalled")));

        // The clear button is there while there is text, and empties it.
        QQuickItem* clear = findIn(panel.find(QStringLiteral("installedSearch")),
                                   QStringLiteral("clearSearchButton"));
        // Follows the text as typed, so three spaces are enough to show the button although they
        // filter nothing out.
        QCOMPARE(DashboardHarness::shown(clear), !search.isEmpty());
        if (!search.isEmpty()) {
            panel.click(clear);
            QCOMPARE(panel.model().inventory()->filterText(), QString());
            QVERIFY(!DashboardHarness::shown(clear));
        }
    }

    void rowsShowTheirKind_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("meta");
        // The row's object name is built from the kind and the package name. A cask has the kind
        // "App" there and in its description, a formula has "Formula".
        QTest::newRow("cask") << "firefox"
                              << "installedRow_App:firefox"
                              << "app.dashed"
                              << "App · 145.0";
        QTest::newRow("formula") << "wget"
                                 << "installedRow_Formula:wget"
                                 << "shippingbox.fill"
                                 << "Formula · 1.25.0";
    }
    void rowsShowTheirKind() {
        QFETCH(QString, filter);
        QFETCH(QString, row);
        QFETCH(QString, symbol);
        QFETCH(QString, meta);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showInstalledRow(panel, filter, row));
        QCOMPARE(inRow(panel, row, QStringLiteral("rowSymbol"))->property("symbol").toString(),
                 symbol);
        QCOMPARE(inRow(panel, row, QStringLiteral("rowMeta"))->property("text").toString(), meta);
    }

    // Goes through the confirmation twice, first cancelled and then confirmed. The count of
    // matching brew calls separates the two: it must be 0 after Cancel and exactly 1 at the end.
    void uninstallAsksFirstAndRunsTheShownCommand() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString row = QStringLiteral("installedRow_Formula:wget");
        QVERIFY(showInstalledRow(panel, QStringLiteral("wget"), row));
        // The kind is part of the command, so brew is told to remove the formula and not a cask
        // with the same name.
        const QStringList uninstall{QStringLiteral("uninstall"), QStringLiteral("--formula"),
                                    QStringLiteral("wget")};

        // Uninstall opens the card; Cancel closes it and nothing runs.
        QQuickItem* button = inRow(panel, row, QStringLiteral("uninstallButton"));
        QVERIFY(button->isEnabled());
        panel.click(button);
        QTRY_VERIFY(shown(panel, QStringLiteral("uninstallCard")));
        QQuickItem* card = panel.find(QStringLiteral("uninstallCard"));
        QCOMPARE(findIn(card, QStringLiteral("confirmTitle"))->property("text").toString(),
                 QStringLiteral("Uninstall wget?"));
        QCOMPARE(findIn(card, QStringLiteral("confirmBody"))->property("text").toString(),
                 QStringLiteral("Homebrew will remove this package. Dependency checks remain "
                                "enabled."));
        QCOMPARE(findIn(card, QStringLiteral("confirmCommand"))->property("text").toString(),
                 QStringLiteral("brew uninstall --formula wget"));
        panel.click(panel.find(QStringLiteral("cancelUninstall")));
        QTRY_VERIFY(!shown(panel, QStringLiteral("uninstallCard")));
        // Checked before the count, because a command that had just started might not have been
        // recorded yet.
        QVERIFY(!panel.model().session()->busy());
        QCOMPARE(calls(panel, uninstall), 0);

        // Confirm runs exactly the command shown, and the card goes as it starts.
        panel.click(inRow(panel, row, QStringLiteral("uninstallButton")));
        QTRY_VERIFY(shown(panel, QStringLiteral("uninstallCard")));
        QVERIFY(panel.find(QStringLiteral("confirmUninstall"))->isEnabled());
        panel.click(panel.find(QStringLiteral("confirmUninstall")));
        // Checked directly after the click, without waiting: the command starts within the click,
        // and the card is gone by then. A second click on Confirm therefore has nothing to hit.
        QVERIFY(panel.model().session()->busy());
        QVERIFY(!shown(panel, QStringLiteral("uninstallCard")));
        QTRY_VERIFY_WITH_TIMEOUT(!panel.model().session()->busy(), 20000);
        QCOMPARE(calls(panel, uninstall), 1);
    }

    // The two empty lists leave nothing of the usual inventory, so the list holds just the two
    // packages added here. The flag in each of them tells a cask (true) from a formula (false), as
    // the row names below show.
    void uninstallRefusedForUnsafeNames() {
        DashboardHarness panel;
        QCOMPARE(CatalogueState::keepInstalled(
                     panel.models, {}, {},
                     {{QStringLiteral("good-name"), false, QStringLiteral("A package")},
                      {QStringLiteral("bad;name"), true, QStringLiteral("A package")}}),
                 QString());
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showInstalled(panel));
        QTRY_VERIFY(shown(panel, QStringLiteral("installedRow_Formula:good-name")));
        QTRY_VERIFY(shown(panel, QStringLiteral("installedRow_App:bad;name")));
        // The ordinary name is the control: its enabled button shows that the other one is
        // disabled because of its name and not because the panel is busy.
        QVERIFY(inRow(panel, QStringLiteral("installedRow_Formula:good-name"),
                      QStringLiteral("uninstallButton"))
                    ->isEnabled());
        // The package with a semicolon in its name still appears in the list; it is only the
        // uninstall that is refused.
        QVERIFY(!inRow(panel, QStringLiteral("installedRow_App:bad;name"),
                       QStringLiteral("uninstallButton"))
                     ->isEnabled());
    }

    // Each half checks the same cycle: enabled when idle, disabled while a command runs, enabled
    // or left idle after it was stopped. The text fields are the exception and stay usable
    // throughout.
    void buttonsWaitWhileACommandRuns() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString row = QStringLiteral("installedRow_Formula:wget");
        QVERIFY(showInstalledRow(panel, QStringLiteral("wget"), row));
        QQuickItem* installedStrip = panel.find(QStringLiteral("installedSearch"));
        QQuickItem* refresh = findIn(installedStrip, QStringLiteral("searchMainButton"));
        QQuickItem* field = findIn(installedStrip, QStringLiteral("searchField"));
        QQuickItem* uninstall = inRow(panel, row, QStringLiteral("uninstallButton"));
        QQuickItem* details = inRow(panel, row, QStringLiteral("detailsButton"));
        // Checked first, so that the disabled state below is known to come from the running
        // command.
        for (QQuickItem* item : {refresh, field, uninstall, details})
            QVERIFY(item->isEnabled());

        QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        for (QQuickItem* item : {refresh, uninstall, details})
            QVERIFY(!item->isEnabled());
        // Filtering works on the list already loaded and needs no command, so typing stays
        // possible.
        QVERIFY(field->isEnabled());
        QVERIFY(stopAndWaitForIdle(panel.model()));
        for (QQuickItem* item : {refresh, uninstall, details})
            QVERIFY(item->isEnabled());

        // Search mode: the search button and the Install buttons.
        panel.model().inventory()->setInstalledTabMode(Inventory::Mode::Search);
        // Sets the text of the query and then starts the search for it; the search button is
        // checked together with its field below.
        panel.model().search()->setQuery(QStringLiteral("git"));
        panel.model().search()->searchPackages(QStringLiteral("git"));
        // Waits for the row and for an idle session, since the row may appear while the search
        // command still counts as running.
        QTRY_VERIFY_WITH_TIMEOUT(shown(panel, QStringLiteral("searchRow_Formula:git-lfs")) &&
                                     !panel.model().session()->busy(),
                                 20000);
        QQuickItem* searchStrip = panel.find(QStringLiteral("packageSearch"));
        QQuickItem* run = findIn(searchStrip, QStringLiteral("searchMainButton"));
        QQuickItem* query = findIn(searchStrip, QStringLiteral("searchField"));
        // git-lfs is used because it is not installed and so has an Install button.
        QQuickItem* install = inRow(panel, QStringLiteral("searchRow_Formula:git-lfs"),
                                    QStringLiteral("installButton"));
        QQuickItem* searchDetails = inRow(panel, QStringLiteral("searchRow_Formula:git-lfs"),
                                          QStringLiteral("detailsButton"));
        for (QQuickItem* item : {run, install, searchDetails})
            QVERIFY(item->isEnabled());
        QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        for (QQuickItem* item : {run, install, searchDetails})
            QVERIFY(!item->isEnabled());
        // The next query can be typed while a command runs, even though it cannot be started yet.
        QVERIFY(query->isEnabled());
        QVERIFY(stopAndWaitForIdle(panel.model()));
    }

    // The last column is the text of the message under the search, empty when there are results.
    // No match and a failed command both bring the summary back to its first wording and differ
    // only in this message.
    void searchShowsResultsNoneOrFailure_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("message");
        QTest::newRow("results") << ""
                                 << "git"
                                 << "6 results"
                                 << "";
        QTest::newRow("one result") << ""
                                    << "ripgrep"
                                    << "1 result"
                                    << "";
        QTest::newRow("no match") << ""
                                  << "zzzznothing"
                                  << "Search formulae and casks, then install"
                                  << "No formula or cask found for “zzzznothing”.";
        QTest::newRow("failure") << "search-fails"
                                 << "git"
                                 << "Search formulae and casks, then install"
                                 << "Search failed. See the console and retry.";
    }
    void searchShowsResultsNoneOrFailure() {
        QFETCH(QString, scenario);
        QFETCH(QString, query);
        QFETCH(QString, summary);
        QFETCH(QString, message);
        DashboardHarness panel;
        // An empty scenario column means the usual behaviour, so no scenario is passed at all
        // instead of one with an empty name.
        const QString error =
            panel.start(scenario.isEmpty() ? QStringList() : QStringList{scenario});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        panel.model().inventory()->setInstalledTabMode(Inventory::Mode::Search);
        panel.model().setSelectedTab(BrewModel::Tab::Installed);
        QTRY_VERIFY(shown(panel, QStringLiteral("searchIdle")));
        QCOMPARE(text(panel, QStringLiteral("searchSummary")),
                 QStringLiteral("Search formulae and casks, then install"));

        // Typed and run with Return.
        type(panel,
             findIn(panel.find(QStringLiteral("packageSearch")), QStringLiteral("searchField")),
             query);
        QCOMPARE(panel.model().search()->query(), query);
        // Return goes to the field that was just typed in. The search starts within the key press,
        // so the loading state can be checked at once, before events are processed again.
        panel.press(QStringLiteral("Return"));
        QVERIFY(panel.model().search()->searching());
        QVERIFY(shown(panel, QStringLiteral("searchLoading")));
        QVERIFY(!shown(panel, QStringLiteral("searchIdle")));
        // The search ending and the session becoming idle are two separate conditions; the texts
        // below are read once both hold.
        QTRY_VERIFY_WITH_TIMEOUT(
            !panel.model().search()->searching() && !panel.model().session()->busy(), 20000);
        QVERIFY(!shown(panel, QStringLiteral("searchLoading")));
        QCOMPARE(text(panel, QStringLiteral("searchSummary")), summary);
        // One item serves both for "nothing found" and for a failure, so its visibility follows
        // from whether the row expects a message.
        QCOMPARE(shown(panel, QStringLiteral("searchError")), !message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(text(panel, QStringLiteral("searchError")), message);
        // A finished search never shows the idle prompt again.
        QVERIFY(!shown(panel, QStringLiteral("searchIdle")));

        // Clear goes back to the idle search.
        panel.click(findIn(panel.find(QStringLiteral("packageSearch")),
                           QStringLiteral("clearSearchButton")));
        QCOMPARE(panel.model().search()->query(), QString());
        QTRY_VERIFY(shown(panel, QStringLiteral("searchIdle")));
    }

    // One search gives both cases: git is installed and shows a label in place of the button,
    // while the cask github is not installed and offers Install.
    void searchRowsOfferInstallOrSayInstalled() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        panel.model().inventory()->setInstalledTabMode(Inventory::Mode::Search);
        panel.model().setSelectedTab(BrewModel::Tab::Installed);
        // Started on the model directly; typing and Return have their own test above.
        panel.model().search()->searchPackages(QStringLiteral("git"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !panel.model().search()->searching() && !panel.model().session()->busy(), 20000);
        const QString git = QStringLiteral("searchRow_Formula:git");
        const QString github = QStringLiteral("searchRow_App:github");
        QTRY_VERIFY(shown(panel, git));
        QVERIFY(DashboardHarness::shown(inRow(panel, git, QStringLiteral("installedLabel"))));
        QVERIFY(!DashboardHarness::shown(inRow(panel, git, QStringLiteral("installButton"))));
        // The cask further down the list.
        QVERIFY(reveal(panel, QStringLiteral("searchList"), github));
        QTRY_VERIFY(shown(panel, github));
        QCOMPARE(inRow(panel, github, QStringLiteral("rowSymbol"))->property("symbol").toString(),
                 QStringLiteral("app.dashed"));
        QVERIFY(DashboardHarness::shown(inRow(panel, github, QStringLiteral("installButton"))));
    }

    // Search mode's note on the installed list (which decides "Installed" or "Install"): it says
    // "updating" only while the list is read, and "out of date" when it waits for a refresh.
    void searchNotesTheInstalledListsState_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QString>("note"); // empty: no note
        QTest::newRow("current") << false << false << QString();
        QTest::newRow("stale") << false << true << "Installed list may be out of date";
        QTest::newRow("being read") << true << false << "Installed list updating…";
        // When both states hold, the running read wins over the stale note, because its result is
        // about to replace the list.
        QTest::newRow("stale, being read") << true << true << "Installed list updating…";
    }
    void searchNotesTheInstalledListsState() {
        QFETCH(bool, loading);
        QFETCH(bool, stale);
        QFETCH(QString, note);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        BrewModel& model = panel.model();
        model.setSelectedTab(BrewModel::Tab::Installed);
        // The list must have been read once without trouble, so that the states below are caused
        // by the refreshes of this test alone.
        QTRY_VERIFY_WITH_TIMEOUT(
            model.inventory()->inventoryLoaded() && !model.inventory()->loadingInventory(), 20000);
        model.inventory()->setInstalledTabMode(Inventory::Mode::Search);
        QTRY_VERIFY(shown(panel, QStringLiteral("searchSummary")));
        // A read that fails leaves the list stale; a slow one is caught while it runs.
        if (stale) {
            // The order of the two blocks matters. The failed refresh has to end first, and then
            // the slow one starts on a list that is already stale, which gives the row with both
            // flags set.
            panel.models.setScenarios(model, {QStringLiteral("info-json-fails")});
            model.inventory()->refreshInstalled();
            QTRY_VERIFY_WITH_TIMEOUT(!model.session()->busy(), 20000);
        }
        if (loading) {
            panel.models.setScenarios(model, {QStringLiteral("installed-slow")});
            model.inventory()->refreshInstalled();
        }
        // Read straight after the refresh was asked for: the loading flag is set by the call
        // itself. The stale flag stays up during the new read and is only a matter of the last
        // result.
        QCOMPARE(model.inventory()->loadingInventory(), loading);
        QCOMPARE(model.inventory()->inventoryStale(), stale);
        QCOMPARE(shown(panel, QStringLiteral("searchStale")), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(text(panel, QStringLiteral("searchStale")), note);
        // The slow read is still going on here, so it is stopped before the panel is destroyed.
        if (loading)
            QVERIFY(stopAndWaitForIdle(model));
    }

    void installAsksFirstAndRunsTheShownCommand_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("command");
        QTest::newRow("formula")
            << "searchRow_Formula:git-lfs"
            << "Install git-lfs?"
            << "Homebrew will download and install this formula and its dependencies."
            << QStringList{"install", "--formula", "git-lfs"};
        // The title uses the display name GitKraken, while the row and the command use the cask's
        // name gitkraken. The body also differs from that of a formula, as it warns about a
        // password.
        QTest::newRow("cask")
            << "searchRow_App:gitkraken"
            << "Install GitKraken?"
            << "Homebrew will download and install this app. Some casks may prompt for your "
               "password."
            << QStringList{"install", "--cask", "gitkraken"};
    }
    // The same two rounds as for the uninstall: after Cancel the command must not have run, after
    // Confirm it must have run once. The arguments in the row serve both as the text expected in
    // the card and as the call looked for in the record.
    void installAsksFirstAndRunsTheShownCommand() {
        QFETCH(QString, row);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QStringList, command);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        panel.model().inventory()->setInstalledTabMode(Inventory::Mode::Search);
        panel.model().setSelectedTab(BrewModel::Tab::Installed);
        panel.model().search()->searchPackages(QStringLiteral("git"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !panel.model().search()->searching() && !panel.model().session()->busy(), 20000);
        QVERIFY(reveal(panel, QStringLiteral("searchList"), row));
        QTRY_VERIFY(shown(panel, row));

        panel.click(inRow(panel, row, QStringLiteral("installButton")));
        QTRY_VERIFY(shown(panel, QStringLiteral("installCard")));
        QQuickItem* card = panel.find(QStringLiteral("installCard"));
        QCOMPARE(findIn(card, QStringLiteral("confirmTitle"))->property("text").toString(), title);
        QCOMPARE(findIn(card, QStringLiteral("confirmBody"))->property("text").toString(), body);
        // The card shows the arguments joined with spaces after "brew", for example "brew install
        // --cask gitkraken".
        QCOMPARE(findIn(card, QStringLiteral("confirmCommand"))->property("text").toString(),
                 QStringLiteral("brew ") + command.join(QLatin1Char(' ')));
        panel.click(panel.find(QStringLiteral("cancelInstall")));
        QTRY_VERIFY(!shown(panel, QStringLiteral("installCard")));
        QCOMPARE(calls(panel, command), 0);

        // Brings the row into view again, so the second click does not depend on the list having
        // kept its position while the card was open.
        QVERIFY(reveal(panel, QStringLiteral("searchList"), row));
        QTRY_VERIFY(shown(panel, row));
        panel.click(inRow(panel, row, QStringLiteral("installButton")));
        QTRY_VERIFY(shown(panel, QStringLiteral("installCard")));
        QVERIFY(panel.find(QStringLiteral("confirmInstall"))->isEnabled());
        panel.click(panel.find(QStringLiteral("confirmInstall")));
        // The job exists as soon as the click returns. Its command is compared with the text the
        // card showed, so the user gets what was confirmed.
        QCOMPARE(currentJob(panel.model())->command(),
                 QStringLiteral("brew ") + command.join(QLatin1Char(' ')));
        QVERIFY(!shown(panel, QStringLiteral("installCard")));
        QTRY_VERIFY_WITH_TIMEOUT(!panel.model().session()->busy(), 30000);
        QCOMPARE(calls(panel, command), 1);
    }

    // Follows one popover through its states: loading, record, closed by a click outside, opened
    // again, and closed by its own button. The model's target has to follow, being "Formula:wget"
    // while open and empty after each closing.
    void detailsPopoverFollowsTheRequest() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString row = QStringLiteral("installedRow_Formula:wget");
        QVERIFY(showInstalledRow(panel, QStringLiteral("wget"), row));
        PackageDetails* details = panel.model().details();

        // Opens loading with the row's name, then shows the record in the same popover.
        panel.click(inRow(panel, row, QStringLiteral("detailsButton")));
        QCOMPARE(details->infoTarget(), QStringLiteral("Formula:wget"));
        QTRY_VERIFY(popoverOpen(panel, row));
        QVERIFY(shown(panel, QStringLiteral("infoLoading")));
        QCOMPARE(text(panel, QStringLiteral("infoLoadingText")), QStringLiteral("Loading wget…"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(panel, QStringLiteral("infoRecord")), 20000);
        // Checked again after loading, because the record has to replace the loading text without
        // the popover closing in between.
        QVERIFY(popoverOpen(panel, row));
        QCOMPARE(text(panel, QStringLiteral("infoName")), QStringLiteral("wget"));
        QCOMPARE(panel.find(QStringLiteral("packageInfoPopover"))->width(), 320.0);

        // Its homepage goes to the browser through the panel.
        QSignalSpy opened(panel.root(), SIGNAL(openUrlRequested(QUrl)));
        QTRY_VERIFY(!panel.model().session()->busy());
        panel.click(panel.find(QStringLiteral("infoHomepage")));
        // The signal carries the address as its one argument, which is the first value of the
        // first recorded emission.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toUrl(),
                 QUrl(QStringLiteral("https://www.gnu.org/software/wget/")));

        // A click elsewhere closes it and forgets the request.
        panel.click(panel.find(QStringLiteral("installedSummary")));
        QTRY_VERIFY(!popoverOpen(panel, row));
        // An empty target means that no details are requested any more; a popover that closed
        // without clearing it would leave the model and the view apart.
        QCOMPARE(details->infoTarget(), QString());

        // The row's own button closes an open popover instead of asking again.
        panel.click(inRow(panel, row, QStringLiteral("detailsButton")));
        QTRY_VERIFY(popoverOpen(panel, row));
        QTRY_VERIFY_WITH_TIMEOUT(shown(panel, QStringLiteral("infoRecord")), 20000);
        // The session must be idle before the calls are counted, otherwise a late call from
        // opening the popover would be taken for one caused by the click below.
        QTRY_VERIFY(!panel.model().session()->busy());
        const auto before = panel.models.brewCalls().size();
        // This click lies outside the popover and on the button that opens it. If it closed the
        // popover and then also counted as a new request, the popover would open again and the
        // number of brew calls would grow.
        panel.click(inRow(panel, row, QStringLiteral("detailsButton")));
        QTRY_VERIFY(!popoverOpen(panel, row));
        QCOMPARE(details->infoTarget(), QString());
        QCOMPARE(panel.models.brewCalls().size(), before);
    }

    // A quit asked for while the report runs: the record is not asked for any more, and the
    // open popover says there are no details instead of loading on.
    void detailsPopoverIsEmptyWhenTheRecordCannotBeAskedFor() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString row = QStringLiteral("installedRow_Formula:wget");
        QVERIFY(showInstalledRow(panel, QStringLiteral("wget"), row));
        panel.click(inRow(panel, row, QStringLiteral("detailsButton")));
        // The click has started the first of two commands, the plain report. The quit request must
        // arrive while it runs, so there is no waiting before the next line.
        QVERIFY(panel.model().session()->busy());
        panel.model().requestQuit(false);
        QTRY_VERIFY_WITH_TIMEOUT(!panel.model().session()->busy(), 20000);
        QTRY_VERIFY(popoverOpen(panel, row));
        QVERIFY(shown(panel, QStringLiteral("infoEmpty")));
        QCOMPARE(text(panel, QStringLiteral("infoEmpty")), QStringLiteral("No details."));
        // The report is the last call on record, which proves that the command for the record did
        // not follow it.
        QCOMPARE(panel.models.brewCalls().last(),
                 (QStringList{QStringLiteral("info"), QStringLiteral("--formula"),
                              QStringLiteral("wget")}));
    }

    void detailsFailureShowsInTheOpenPopover() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showInstalled(panel));
        // Set only after the inventory was read, because this scenario makes that read fail as
        // well and the row for wget would then not be there. For the same reason the tab and the
        // filter are set in separate steps here.
        panel.models.setScenarios(panel.model(), {QStringLiteral("info-json-fails")});
        panel.model().inventory()->setFilterText(QStringLiteral("wget"));
        const QString row = QStringLiteral("installedRow_Formula:wget");
        QTRY_VERIFY(shown(panel, row));
        panel.click(inRow(panel, row, QStringLiteral("detailsButton")));
        QTRY_VERIFY(popoverOpen(panel, row));
        QVERIFY(shown(panel, QStringLiteral("infoLoading")));
        // The failure arrives in the popover that is already open, replacing the loading text, and
        // the popover must stay open to show it.
        QTRY_VERIFY_WITH_TIMEOUT(shown(panel, QStringLiteral("infoError")), 20000);
        QVERIFY(popoverOpen(panel, row));
        QCOMPARE(text(panel, QStringLiteral("infoError")),
                 QStringLiteral("Could not load details. See the console."));
    }
};

// Creates the Qt application whose event loop the waits above keep turning; commands could not
// finish without it.
QTEST_MAIN(InstalledViewTest)
#include "InstalledViewTest.moc"
