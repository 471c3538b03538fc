#include "CatalogueState.h"
#include "DashboardHarness.h"
#include "PackageViewProbe.h"

#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// With a statically linked QML module nothing else refers to the plugin class, and the linker
// could drop it; this reference keeps it, so that the import of Cellarix.Ui works.
Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

using namespace PackageViewProbe;

namespace {

// The exact arguments of one check, used to count how often a check was run.
const QStringList outdatedCall{QStringLiteral("outdated"), QStringLiteral("--json=v2")};

// Opens the Updates tab and waits for its first check to end.
bool showUpdates(DashboardHarness& panel) {
    panel.model().setSelectedTab(BrewModel::Tab::Updates);
    // Both conditions are needed: updatesLoaded() turns true only after a first check, whereas an
    // idle session could also mean that the check has not begun. The helper returns false after 20
    // seconds instead of asserting, because a QVERIFY in here would leave only the helper and let
    // the test run on; callers wrap it in QVERIFY.
    return QTest::qWaitFor(
        [&] {
            return panel.model().updates()->updatesLoaded() && !panel.model().session()->busy();
        },
        20000);
}

// A formula installed at 1.0 whose catalogue version is 2.0.
CatalogueState::AddedPackage outdated(const QString& name, bool pinned) {
    // The fields are filled by position, so the order must follow the members of AddedPackage. The
    // gap between 1.0 and 2.0 is what makes the package outdated.
    return {name,  false, QStringLiteral("A package"), QStringLiteral("1.0"), QStringLiteral("2.0"),
            pinned};
}

// Runs Check for updates on the stand-in with `scenarios` and waits for its end.
bool checkWith(DashboardHarness& panel, const QStringList& scenarios) {
    // Returns whether the check ended in time, not whether it succeeded: a check made to fail also
    // gives true. The wait looks only at busy(), so it relies on checkUpdates() having made the
    // session busy by the time it returns; otherwise it would end at once.
    panel.models.setScenarios(panel.model(), scenarios);
    panel.model().updates()->checkUpdates(false);
    const bool ended = QTest::qWaitFor([&] { return !panel.model().session()->busy(); }, 20000);
    panel.models.setScenarios(panel.model(), {});
    return ended;
}

} // namespace

// The Updates tab on the real model and the stand-in: the first check, the rows and counts, the
// filter, and the rules that enable Upgrade and Upgrade All.
class UpdatesViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private Q_SLOTS:
    // Qt Test runs this once before the other slots. A new path affects only QSettings objects
    // made later, so it has to be set before the first panel exists; otherwise the tests could
    // read and write the user's own settings.
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    // Follows one panel through the whole life of the first check: none before the tab is opened,
    // the loading state while it runs, and no second one when the user leaves the tab and comes
    // back.
    void firstCheckRunsWhenTheTabIsFirstShown() {
        DashboardHarness panel;
        // A slow check, so that it can be seen while it runs.
        const QString error = panel.start({QStringLiteral("outdated-slow")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Starting the panel must not check by itself; the count of 0 here is what the later 1 is
        // measured against.
        QCOMPARE(calls(panel, outdatedCall), 0);
        // The tab's view is made when the tab is first shown, not with the panel.
        QVERIFY(!panel.find(QStringLiteral("updatesView")));
        panel.model().setSelectedTab(BrewModel::Tab::Updates);
        QTRY_VERIFY(panel.model().updates()->checkingUpdates());
        // Until the first check has ended, the line says what a check does.
        QCOMPARE(text(panel, QStringLiteral("updatesChecked")),
                 QStringLiteral("Checks Homebrew formulae and casks"));
        // While the check runs, an empty list must not be taken for an up-to-date system, so the
        // loading block is visible and the "no updates" block is not. The Check button is disabled
        // too, so a second check cannot be started from it.
        QTRY_VERIFY(shown(panel, QStringLiteral("updatesLoading")));
        QVERIFY(!shown(panel, QStringLiteral("noUpdates")));
        QVERIFY(!panel.find(QStringLiteral("checkButton"))->isEnabled());
        // Twice the time that the helpers allow, because this check is slowed down.
        QTRY_VERIFY_WITH_TIMEOUT(
            panel.model().updates()->updatesLoaded() && !panel.model().session()->busy(), 40000);
        QVERIFY(!shown(panel, QStringLiteral("updatesLoading")));
        QCOMPARE(calls(panel, outdatedCall), 1);
        // The pointer is kept to prove identity: after the switch to Maintenance and back, find()
        // must return this same item and not a new one that looks alike.
        QQuickItem* view = panel.find(QStringLiteral("updatesView"));
        panel.model().setSelectedTab(BrewModel::Tab::Maintenance);
        panel.model().setSelectedTab(BrewModel::Tab::Updates);
        QTRY_VERIFY(shown(panel, QStringLiteral("updatesView")));
        // Shown again, the tab keeps the view it made.
        QCOMPARE(panel.find(QStringLiteral("updatesView")), view);
        QCOMPARE(calls(panel, outdatedCall), 1);

        // The checked line gives the time only, in the user's short format.
        const QDateTime checked = panel.model().updates()->updatesChecked();
        // An invalid time would format as empty text on both sides of the next comparison and let
        // it pass.
        QVERIFY(checked.isValid());
        QCOMPARE(text(panel, QStringLiteral("updatesChecked")),
                 QStringLiteral("Checked %1 · Standard Homebrew update rules")
                     .arg(QLocale().toString(checked.time(), QLocale::ShortFormat)));
    }

    // A row's name is built from kind and full package name, with the tap in front where there is
    // one. The wget row differs only in the revision "_1", which still counts as an update. In the
    // pinned row two installed versions stand before the arrow, joined by a comma.
    void rowsShowVersionsKindAndPin_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("versions");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<bool>("upgradable");
        QTest::newRow("formula") << "updateRow_Formula:wget"
                                 << "shippingbox.fill"
                                 << "1.25.0 → 1.25.0_1"
                                 << "Formula" << true;
        QTest::newRow("cask") << "updateRow_App:firefox"
                              << "app.badge"
                              << "145.0 → 146.0.1"
                              << "App" << true;
        QTest::newRow("pinned") << "updateRow_Formula:someuser/tools/foo"
                                << "shippingbox.fill"
                                << "0.9, 1.0 → 1.1"
                                << "Formula · Pinned" << false;
    }
    // The three rows belong to the same list, so every run sees the same summary, whichever row it
    // looks at. The pinned package is counted among the 3 available, not in addition to them.
    void rowsShowVersionsKindAndPin() {
        QFETCH(QString, row);
        QFETCH(QString, symbol);
        QFETCH(QString, versions);
        QFETCH(QString, meta);
        QFETCH(bool, upgradable);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showUpdates(panel));
        QTRY_VERIFY(shown(panel, row));
        QCOMPARE(text(panel, QStringLiteral("updatesSummary")),
                 QStringLiteral("3 available · 1 pinned"));
        // The names rowSymbol, rowDetail, rowMeta and upgradeButton repeat in each row, so they
        // are looked up inside the given row instead of the whole panel.
        QCOMPARE(inRow(panel, row, QStringLiteral("rowSymbol"))->property("symbol").toString(),
                 symbol);
        QCOMPARE(inRow(panel, row, QStringLiteral("rowDetail"))->property("text").toString(),
                 versions);
        QCOMPARE(inRow(panel, row, QStringLiteral("rowMeta"))->property("text").toString(), meta);
        QCOMPARE(inRow(panel, row, QStringLiteral("upgradeButton"))->isEnabled(), upgradable);
        // Stays enabled in the pinned run too, since two of the three packages are not pinned.
        QVERIFY(panel.find(QStringLiteral("upgradeAllButton"))->isEnabled());
    }

    void upgradeRunsAtOnceForACask() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showUpdates(panel));
        const QString row = QStringLiteral("updateRow_App:firefox");
        QTRY_VERIFY(shown(panel, row));
        panel.click(inRow(panel, row, QStringLiteral("upgradeButton")));
        // Checked without waiting: the click itself must start the command, with no question in
        // between.
        QVERIFY(panel.model().session()->busy());
        // The list may be checked again after the upgrade, so both flags have to be clear before
        // the calls are counted.
        QTRY_VERIFY_WITH_TIMEOUT(
            !panel.model().session()->busy() && !panel.model().updates()->checkingUpdates(), 30000);
        // Pins down the full command line for a cask, and that it ran exactly once.
        QCOMPARE(calls(panel, {QStringLiteral("upgrade"), QStringLiteral("--cask"),
                               QStringLiteral("--force"), QStringLiteral("firefox")}),
                 1);
    }

    // The filter matches any part of the full name, tap included: "tools/f" finds
    // someuser/tools/foo. The last row would find wget if the text were trimmed, so it expects no
    // rows.
    void filterIgnoresCaseAndLeavesTheCounts_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("upper case") << "FIRE" << QStringList{"updateRow_App:firefox"};
        QTest::newRow("part of a tap name")
            << "tools/f" << QStringList{"updateRow_Formula:someuser/tools/foo"};
        QTest::newRow("no match") << "zzz" << QStringList();
        // Typed text is used as it is: a space is part of it.
        QTest::newRow("trailing space") << "wget " << QStringList();
    }
    void filterIgnoresCaseAndLeavesTheCounts() {
        QFETCH(QString, filter);
        QFETCH(QStringList, rows);
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showUpdates(panel));
        // The field is searched for inside this tab's own search strip, so a searchField elsewhere
        // in the panel cannot be picked up by mistake.
        QQuickItem* field =
            findIn(panel.find(QStringLiteral("updatesSearch")), QStringLiteral("searchField"));
        type(panel, field, filter);
        QCOMPARE(panel.model().updates()->filterText(), filter);
        // The count also covers the rows that expect nothing, where the loop below has no name to
        // look for.
        QCOMPARE(panel.model().updates()->filteredOutdatedList()->count(), rows.size());
        for (const QString& row : rows)
            QTRY_VERIFY(shown(panel, row));
        // The summary describes the whole list and not the filtered part, so "zzz" still leaves 3
        // available and 1 pinned.
        QCOMPARE(text(panel, QStringLiteral("updatesSummary")),
                 QStringLiteral("3 available · 1 pinned"));
        // A filter without a match is not the same as having no updates; with "zzz" the list is
        // empty on screen, yet this block must stay hidden.
        QVERIFY(!shown(panel, QStringLiteral("noUpdates")));
        panel.click(findIn(panel.find(QStringLiteral("updatesSearch")),
                           QStringLiteral("clearSearchButton")));
        QCOMPARE(panel.model().updates()->filterText(), QString());
        QCOMPARE(panel.model().updates()->filteredOutdatedList()->count(), 3);
    }

    // Upgrade All needs a fresh list and at least one package that is not pinned. The stale row
    // has no pins at all, so staleness alone must be enough to disable it.
    void upgradeRulesFollowPinsAndStaleness_data() {
        QTest::addColumn<bool>("firstPinned");
        QTest::addColumn<bool>("secondPinned");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<bool>("upgradeAll");
        QTest::newRow("fresh, one unpinned") << false << true << false << true;
        QTest::newRow("fresh, all pinned") << true << true << false << false;
        QTest::newRow("stale") << false << false << true << false;
    }
    void upgradeRulesFollowPinsAndStaleness() {
        QFETCH(bool, firstPinned);
        QFETCH(bool, secondPinned);
        QFETCH(bool, stale);
        QFETCH(bool, upgradeAll);
        DashboardHarness panel;
        // Replaces the installed packages with just these two, which is why the summary below says
        // 2. It comes before start() so that the first check already sees them. The returned text
        // is empty on success.
        QCOMPARE(CatalogueState::keepInstalled(panel.models, {}, {},
                                               {outdated(QStringLiteral("alpha"), firstPinned),
                                                outdated(QStringLiteral("beta"), secondPinned)}),
                 QString());
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showUpdates(panel));
        // A check that fails keeps the list and marks it stale.
        if (stale)
            QVERIFY(checkWith(panel, {QStringLiteral("outdated-fails")}));
        // checkWith() only says that the check ended, so whether it left the list stale is
        // asserted here. In the fresh rows this also shows that a normal first check does not set
        // the flag.
        QCOMPARE(panel.model().updates()->updatesStale(), stale);
        const QString alpha = QStringLiteral("updateRow_Formula:alpha");
        const QString beta = QStringLiteral("updateRow_Formula:beta");
        QTRY_VERIFY(shown(panel, alpha) && shown(panel, beta));
        // The flags are added as numbers: false and true give "2 available · 1 pinned".
        QCOMPARE(
            text(panel, QStringLiteral("updatesSummary")),
            QStringLiteral("2 available · %1 pinned").arg(int(firstPinned) + int(secondPinned)));
        QCOMPARE(shown(panel, QStringLiteral("updatesStale")), stale);
        if (stale)
            QCOMPARE(text(panel, QStringLiteral("updatesStale")),
                     QStringLiteral("Results may be stale. Check again before upgrading."));
        // A single row follows its own pin and the shared staleness, independent of the other row.
        // With alpha unpinned and beta pinned, only alpha's button is enabled on a fresh list.
        QCOMPARE(inRow(panel, alpha, QStringLiteral("upgradeButton"))->isEnabled(),
                 !firstPinned && !stale);
        QCOMPARE(inRow(panel, beta, QStringLiteral("upgradeButton"))->isEnabled(),
                 !secondPinned && !stale);
        // The button and the model's rule are both compared with the table, so a wrong binding can
        // be told from a wrong rule.
        QCOMPARE(panel.find(QStringLiteral("upgradeAllButton"))->isEnabled(), upgradeAll);
        QCOMPARE(panel.model().updates()->canUpgradeAll(), upgradeAll);
    }

    // A name that begins with a hyphen would be read as an option on a command line. Such a
    // package is still listed, but its Upgrade button is disabled.
    void upgradeRefusedForUnsafeNames() {
        DashboardHarness panel;
        QCOMPARE(CatalogueState::keepInstalled(panel.models, {}, {},
                                               {outdated(QStringLiteral("-rf"), false),
                                                outdated(QStringLiteral("fine"), false)}),
                 QString());
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showUpdates(panel));
        QTRY_VERIFY(shown(panel, QStringLiteral("updateRow_Formula:-rf")));
        QVERIFY(
            !inRow(panel, QStringLiteral("updateRow_Formula:-rf"), QStringLiteral("upgradeButton"))
                 ->isEnabled());
        // The control case: the same list with an ordinary name is upgradable, so the refusal
        // above comes from the name and not from the state of the tab.
        QVERIFY(
            inRow(panel, QStringLiteral("updateRow_Formula:fine"), QStringLiteral("upgradeButton"))
                ->isEnabled());
    }

    void commandRowWaitsWhileBusyOrNotReady_data() {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("ready");
        QTest::newRow("idle") << false << true;
        QTest::newRow("busy") << true << true;
        QTest::newRow("not ready") << false << false;
    }
    // Checks that the tab's controls are enabled or disabled together. The list is loaded while
    // Homebrew is present, and only then is the session made busy or Homebrew taken away, so the
    // rows are there in each case.
    void commandRowWaitsWhileBusyOrNotReady() {
        QFETCH(bool, busy);
        QFETCH(bool, ready);
        DashboardHarness panel;
        // Homebrew can go missing.
        QVERIFY(panel.models.useRemovableBrew());
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showUpdates(panel));
        // The row has to exist before the state changes, because the items inside it are looked up
        // and used below without a further wait.
        QTRY_VERIFY(shown(panel, QStringLiteral("updateRow_Formula:wget")));
        if (busy)
            QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        // Homebrew gone, and Retry looks for it again.
        if (!ready)
            QVERIFY(panel.models.loseHomebrew(panel.model()));
        // Only the idle row gives true; a running command or a missing Homebrew is enough on its
        // own to disable everything in the list below.
        const bool usable = ready && !busy;
        QQuickItem* strip = panel.find(QStringLiteral("updatesSearch"));
        // wget is used because it is not pinned: its Upgrade button is enabled when idle, so the
        // idle row proves something for that button too.
        for (QQuickItem* item : {findIn(strip, QStringLiteral("searchField")),
                                 panel.find(QStringLiteral("checkButton")),
                                 panel.find(QStringLiteral("refreshDefinitionsButton")),
                                 panel.find(QStringLiteral("upgradeAllButton")),
                                 inRow(panel, QStringLiteral("updateRow_Formula:wget"),
                                       QStringLiteral("upgradeButton")),
                                 inRow(panel, QStringLiteral("updateRow_Formula:wget"),
                                       QStringLiteral("detailsButton"))})
            QCOMPARE(item->isEnabled(), usable);
        // The command never ends by itself, so it is stopped here instead of still running when
        // the harness is destroyed.
        if (busy)
            QVERIFY(stopAndWaitForIdle(panel.model()));
    }

    void emptyListShowsTheGreenBlock() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showUpdates(panel));
        // With updates in the list the block must be hidden; without this check, a block that is
        // always visible would pass.
        QVERIFY(!shown(panel, QStringLiteral("noUpdates")));
        // Nothing installed is outdated any more.
        QCOMPARE(CatalogueState::keepInstalled(panel.models, {QStringLiteral("git")}, {}),
                 QString());
        // The installed packages were changed while the panel was running, so the list is out of
        // date until another check has run. No scenarios are given, so the check succeeds.
        QVERIFY(checkWith(panel, {}));
        QTRY_VERIFY(shown(panel, QStringLiteral("noUpdates")));
        QCOMPARE(text(panel, QStringLiteral("updatesSummary")),
                 QStringLiteral("0 available · 0 pinned"));
        // Nothing is pinned or stale here, so the empty list alone disables the button.
        QVERIFY(!panel.find(QStringLiteral("upgradeAllButton"))->isEnabled());
    }

    // Goes through the Check button, where the stale row of upgradeRulesFollowPinsAndStaleness
    // calls the model directly. The first check succeeds, so there is an earlier list for the
    // failed one to make stale.
    void failedCheckShowsItsErrorAndTheStaleNotice() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showUpdates(panel));
        // Set after showUpdates(), otherwise the first check would already fail.
        panel.models.setScenarios(panel.model(), {QStringLiteral("outdated-fails")});
        panel.click(panel.find(QStringLiteral("checkButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!panel.model().session()->busy(), 20000);
        // Makes sure that there is a message; the comparison of the shown text with the model
        // would also hold for two empty strings.
        QVERIFY(!panel.model().updates()->updatesError().isEmpty());
        QTRY_VERIFY(shown(panel, QStringLiteral("updatesError")));
        QCOMPARE(text(panel, QStringLiteral("updatesError")),
                 panel.model().updates()->updatesError());
        QVERIFY(shown(panel, QStringLiteral("updatesStale")));
        QVERIFY(!panel.find(QStringLiteral("upgradeAllButton"))->isEnabled());
    }

    // Homebrew leaves an untrusted tap's packages out of its outdated list without a word: the
    // tab names the tap as the installed list does, and says nothing while every tap is trusted.
    void untrustedTapIsNamed_data() {
        QTest::addColumn<QStringList>("scenarios");
        QTest::addColumn<bool>("untrusted");
        QTest::newRow("untrusted tap") << QStringList{QStringLiteral("untrusted-tap")} << true;
        QTest::newRow("every tap trusted") << QStringList{} << false;
    }
    // The notice belongs to the inventory and not to the update check, so the Installed tab is
    // opened first to load it. The Updates tab must then show the same text, or nothing at all
    // when every tap is trusted.
    void untrustedTapIsNamed() {
        QFETCH(QStringList, scenarios);
        QFETCH(bool, untrusted);
        DashboardHarness panel;
        // An empty result means failure here, the reverse of start() and keepInstalled(), where
        // empty text means success.
        QVERIFY(
            !panel.models.useBrewPrefix({QStringLiteral("foo/1.0"), QStringLiteral("git/2.51.0")})
                 .isEmpty());
        const QString error = panel.start(scenarios);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        panel.model().setSelectedTab(BrewModel::Tab::Installed);
        // Waits for the inventory and for an idle session, so that the update check does not start
        // while the inventory commands are still running.
        QTRY_VERIFY_WITH_TIMEOUT(panel.model().inventory()->inventoryLoaded() &&
                                     !panel.model().session()->busy(),
                                 20000);
        QVERIFY(showUpdates(panel));
        const QString notice = panel.model().inventory()->untrustedTapNotice();
        // Checks the model before the view: in the trusted row the notice must be empty, and the
        // item on the tab must then stay hidden.
        QCOMPARE(!notice.isEmpty(), untrusted);
        QTRY_COMPARE(shown(panel, QStringLiteral("updatesUntrustedTaps")), untrusted);
        if (untrusted) {
            // The notice has to contain the complete command for this tap, so the user can copy it
            // as it stands.
            QVERIFY(notice.contains(QStringLiteral("brew trust --tap someuser/tools")));
            QCOMPARE(text(panel, QStringLiteral("updatesUntrustedTaps")), notice);
        }
    }
};

// Provides main() for a test program of its own: it creates the application object, calls
// initTestCase() first and then each test slot, pairing it with its _data slot.
QTEST_MAIN(UpdatesViewTest)
#include "UpdatesViewTest.moc"
