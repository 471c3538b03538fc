/*
 * Checks how the app lists an outdated formula, holds it back when pinned, and upgrades it by id,
 * with Upgrade All or from the console. Setup loads the installed list and the updates list, so a
 * function that is run alone finds both ready. An accepted upgrade uses up the one outdated
 * package, while the listing, pinning and declining tests leave it at 1.0. After each upgrade the
 * tests compare both lists, since the app must keep them in step with what brew did.
 */
#include "RealBrew.h"

#include <QTest>

// Outdated packages, upgrading one and Upgrade All, and pinning, on the real Homebrew after the
// fixture made tinyhello 1.0 outdated (1.1 in the tap). Each upgrade needs an outdated package,
// so the CTest entries run this program once per upgrade, each after a fresh bump.
class RealBrewUpdatesTest : public QObject {
    Q_OBJECT

private:
    // Comes before the model so that destruction, which runs in reverse order, ends the model
    // first.
    RecordingPlatform m_platform;
    std::unique_ptr<BrewModel> m_model;

    // Starts the check and waits. A true result says only that the model is idle; updatesError()
    // and updatesLoaded() tell how the check went.
    bool checkUpdates() {
        m_model->updates()->checkUpdates(false);
        return RealBrew::waitIdle(*m_model);
    }

    bool refreshInstalled() {
        m_model->inventory()->refreshInstalled();
        return RealBrew::waitIdle(*m_model);
    }

    // After an upgrade of the app's own, both tabs tell the truth without a manual refresh.
    void verifyUpgraded() {
        // A failed check in this helper returns to the calling test, which is still reported as
        // failed. The helper is not a slot, so Qt Test does not run it as a test of its own.
        QCOMPARE(currentJob(*m_model)->exitCode(), 0);
        QVERIFY(!m_model->session()->failed());
        QVERIFY(!RealBrew::update(*m_model, "tinyhello"));
        // tinyhello was the only outdated package, so the count goes from 1 to 0.
        QCOMPARE(m_model->updates()->updateCount(), 0);
        QVERIFY(!m_model->updates()->updatesStale());
        QVERIFY2(!m_model->inventory()->inventoryStale(),
                 "the installed list still asks for a refresh after the app's own upgrade");
        const std::optional<InstalledPackage> hello = RealBrew::installed(*m_model, "tinyhello");
        // Guards the dereference on the next line; a package missing from the list is reported as
        // a failure and not as a crash.
        QVERIFY(hello);
        QCOMPARE(hello->version, QStringLiteral("1.1"));
    }

private Q_SLOTS:
    void initTestCase() {
        QString why;
        m_model = RealBrew::readyModel(m_platform, &why);
        if (!m_model)
            QFAIL(qPrintable(why));
        // The installed list is read before any upgrade, so it holds 1.0 and the later checks for
        // 1.1 show a real change.
        QVERIFY(refreshInstalled());
        QVERIFY(checkUpdates());
    }

    void outdatedFormulaIsListed() {
        QCOMPARE(m_model->updates()->updatesError(), QString());
        QVERIFY(m_model->updates()->updatesLoaded());
        const std::optional<PackageUpdate> update = RealBrew::update(*m_model, "tinyhello");
        QVERIFY2(update, qPrintable(m_model->session()->output()));
        // The installed versions are a list, since Homebrew can keep several kegs of one formula.
        // Here it holds exactly 1.0, with 1.1 as the version on offer.
        QCOMPARE(update->installedVersions, QStringList{QStringLiteral("1.0")});
        QCOMPARE(update->currentVersion, QStringLiteral("1.1"));
        QCOMPARE(update->kind, QStringLiteral("Formula"));
        QVERIFY(!update->pinned);
        QCOMPARE(m_model->updates()->updateCount(), 1);
    }

    void bothTabsNameThePackageAlike() {
        const std::optional<PackageUpdate> update = RealBrew::update(*m_model, "tinyhello");
        const std::optional<InstalledPackage> installed =
            RealBrew::installed(*m_model, "tinyhello");
        QVERIFY(update);
        QVERIFY(installed);
        QCOMPARE(installed->name, QStringLiteral("tinyhello"));
        // The same package has one identity and one shown name in the Installed and Updates
        // tabs, although Homebrew names it with its tap in one list and without in the other.
        QCOMPARE(update->id(), installed->id());
        QCOMPARE(update->displayName(), installed->name);
    }

    void pinnedFormulaIsHeldBack() {
        int status = -1;
        QVERIFY(
            RealBrew::run(*m_model, {QStringLiteral("pin"), QStringLiteral("tinyhello")}, &status));
        // The exit status is checked before the updates are read again, so a pin that failed is
        // not mistaken for an app that ignores pins.
        QCOMPARE(status, 0);
        QVERIFY(checkUpdates());
        std::optional<PackageUpdate> update = RealBrew::update(*m_model, "tinyhello");
        QVERIFY(update);
        QVERIFY(update->pinned);
        // A pinned package stays in the updates list but does not count for Upgrade All. As it is
        // the only one, nothing is left to upgrade.
        QVERIFY(!m_model->updates()->canUpgradeAll());

        // Takes the pin back so that the functions after this one find tinyhello free to upgrade,
        // and shows that Upgrade All becomes available again.
        QVERIFY(RealBrew::run(*m_model, {QStringLiteral("unpin"), QStringLiteral("tinyhello")},
                              &status));
        QCOMPARE(status, 0);
        QVERIFY(checkUpdates());
        update = RealBrew::update(*m_model, "tinyhello");
        QVERIFY(update);
        QVERIFY(!update->pinned);
        QVERIFY(m_model->updates()->canUpgradeAll());
    }

    void upgradeOneAnswersBrewsQuestion() {
        const std::optional<PackageUpdate> update = RealBrew::update(*m_model, "tinyhello");
        QVERIFY(update);
        // Taken before the upgrade for the comparison at the end. It must already name local/test,
        // or two empty stores would compare as equal.
        const QByteArray trust = RealBrew::trustStore();
        QVERIFY2(trust.contains("local/test"), trust.constData());

        // Has to exist before upgrade() starts the command that asks.
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        m_model->updates()->upgrade(update->id());
        QVERIFY(RealBrew::waitIdle(*m_model, 180000));
        const QString output = m_model->session()->output();
        // Ask mode asks even for one named formula.
        QVERIFY2(!answerer.questions().isEmpty(), qPrintable(output));
        QVERIFY2(answerer.questions().first().contains(
                     QStringLiteral("Do you want to proceed with the upgrade?")),
                 qPrintable(answerer.questions().first()));
        verifyUpgraded();
        // Upgrading trusts nothing behind the user's back.
        QCOMPARE(RealBrew::trustStore(), trust);
        QVERIFY2(!output.contains(QStringLiteral("Trusted formula")), qPrintable(output));
    }

    void upgradeAllAnswersBrewsQuestion() {
        // Needs an outdated formula that is not pinned, so this cannot follow another accepted
        // upgrade without a fresh bump.
        QVERIFY(m_model->updates()->canUpgradeAll());
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        m_model->updates()->upgradeAll();
        QVERIFY(RealBrew::waitIdle(*m_model, 180000));
        const QString output = m_model->session()->output();
        QVERIFY2(!answerer.questions().isEmpty(), qPrintable(output));
        QVERIFY2(answerer.questions().first().contains(
                     QStringLiteral("Do you want to proceed with the upgrade?")),
                 qPrintable(answerer.questions().first()));
        verifyUpgraded();
    }

    void typedUpgradeAnswersBrewsQuestion() {
        // Makes sure there is something to upgrade; otherwise brew would have no reason to ask.
        QVERIFY(RealBrew::update(*m_model, "tinyhello"));
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        QVERIFY(RealBrew::type(*m_model, QStringLiteral("upgrade tinyhello")));
        const QString output = m_model->session()->output();
        QVERIFY2(!answerer.questions().isEmpty(), qPrintable(output));
        QVERIFY2(answerer.questions().first().contains(
                     QStringLiteral("Do you want to proceed with the upgrade?")),
                 qPrintable(answerer.questions().first()));
        QVERIFY2(currentJob(*m_model)->exitCode() == 0, qPrintable(output));
        // The installed list follows the typed upgrade at once; the updates list is read again
        // when next shown.
        QVERIFY2(!m_model->inventory()->inventoryStale(),
                 "the installed list still asks for a refresh after a typed upgrade");
        QCOMPARE(RealBrew::installed(*m_model, "tinyhello")->version, QStringLiteral("1.1"));
        // This is why verifyUpgraded() is not used here: after a typed upgrade the updates list is
        // stale until it is checked again, while the app's own upgrade leaves it fresh.
        QVERIFY(m_model->updates()->updatesStale());
        QVERIFY(checkUpdates());
        QVERIFY(!RealBrew::update(*m_model, "tinyhello"));
    }

    void declinedUpgradeChangesNothing() {
        const std::optional<PackageUpdate> update = RealBrew::update(*m_model, "tinyhello");
        QVERIFY(update);
        // Answers no. The question must still have come up, or the unchanged version would prove
        // nothing about declining.
        RealBrew::QuestionAnswerer answerer(*m_model, false);
        m_model->updates()->upgrade(update->id());
        QVERIFY(RealBrew::waitIdle(*m_model, 180000));
        QVERIFY2(!answerer.questions().isEmpty(), qPrintable(m_model->session()->output()));
        QCOMPARE(currentJob(*m_model)->exitCode(), 1);
        // Both lists are read from brew again, so 1.0 and the pending update are what brew reports
        // now and not what the app remembered from before.
        QVERIFY(refreshInstalled());
        QCOMPARE(RealBrew::installed(*m_model, "tinyhello")->version, QStringLiteral("1.0"));
        QVERIFY(checkUpdates());
        QVERIFY(RealBrew::update(*m_model, "tinyhello"));
    }

    void cleanupTestCase() {
        // Runs after a failed setup too, when the model is null. Otherwise it lets a running
        // command finish before the model goes.
        if (m_model)
            QVERIFY(RealBrew::waitIdle(*m_model));
        m_model.reset();
    }
};

// Creates a QCoreApplication and runs the slots. Function names on the command line pick single
// tests, which lets one program serve several upgrades.
QTEST_GUILESS_MAIN(RealBrewUpdatesTest)
#include "RealBrewUpdatesTest.moc"
