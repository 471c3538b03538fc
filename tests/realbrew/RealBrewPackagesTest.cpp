/*
 * Takes a few small packages through their whole life in the app: found by search, installed,
 * listed, shown in detail, uninstalled and installed again from the console. Ids link the steps,
 * since install() takes one from a search result, while fetchInfo() and uninstall() take one from
 * the installed list. Each step leaves packages behind that later steps expect, so moving,
 * removing or running a single function alone changes what the others find. Results are read after
 * the model is idle, from the model's lists and, for linked programs, from the prefix's bin
 * directory.
 */
#include "RealBrew.h"

#include <QFile>
#include <QTest>

// Finding Homebrew, searching, installing with brew's own question answered, the installed list,
// details and uninstalling, on the real Homebrew. The functions run in order on one model and
// build on each other's changes, so that Homebrew starts as rarely as it can.
class RealBrewPackagesTest : public QObject {
    Q_OBJECT

private:
    // Declared before the model, so the platform handed to readyModel() outlives the model made
    // with it.
    RecordingPlatform m_platform;
    std::unique_ptr<BrewModel> m_model;

    // Tells only that the model became idle in time. Whether the list was read without error is a
    // separate question, which inventoryError() answers.
    bool refreshInstalled() {
        m_model->inventory()->refreshInstalled();
        return RealBrew::waitIdle(*m_model);
    }

private Q_SLOTS:
    // A failure here stops the whole program's tests, and why carries the reason into the report.
    void initTestCase() {
        QString why;
        m_model = RealBrew::readyModel(m_platform, &why);
        if (!m_model)
            QFAIL(qPrintable(why));
    }

    void startupFindsBrewThroughTheLoginShell() {
        // The path was not given to the model by this test; it must equal the one the fixture
        // uses.
        QCOMPARE(m_model->session()->brewPath(), QString::fromLatin1(RealBrew::brewPath));
        // The fixture's settings reach brew only through the user's profile.
        const Environment& environment = m_model->session()->environment();
        QCOMPARE(environment.value(QStringLiteral("HOMEBREW_NO_INSTALL_FROM_API")),
                 QStringLiteral("1"));
        QCOMPARE(environment.value(QStringLiteral("HOMEBREW_PREFIX")),
                 QString::fromLatin1(RealBrew::prefix));

        int status = -1;
        QVERIFY(RealBrew::run(*m_model, {QStringLiteral("--version")}, &status));
        QCOMPARE(status, 0);
        const QString output = m_model->session()->output();
        // Tied to the exact release in the fixture, so moving the fixture to another Homebrew
        // means changing this text too.
        QVERIFY2(output.contains(QStringLiteral("Homebrew 6.0.18")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("Homebrew/homebrew-core (git revision")),
                 qPrintable(output));
        QVERIFY(!m_model->session()->failed());
    }

    void searchListsTheTapsPackages() {
        m_model->search()->searchPackages(QStringLiteral("tiny"));
        QVERIFY(RealBrew::waitIdle(*m_model));
        QCOMPARE(m_model->search()->searchError(), QString());

        const std::optional<SearchResult> app = RealBrew::searchResult(*m_model, "tinyapp");
        QVERIFY2(app, qPrintable(m_model->session()->output()));
        QCOMPARE(app->kind, QStringLiteral("Formula"));
        QCOMPARE(app->version, QStringLiteral("2.0"));
        // Holds only because this function runs before the one that installs tinyapp. The
        // fixture's tinyhello, checked below, is the opposite case.
        QVERIFY(!app->installed);
        QVERIFY(app->valid());
        // Brew prints a tap's formulae by their full names when piped; a person sees the name.
        QCOMPARE(app->name, QStringLiteral("tinyapp"));

        const std::optional<SearchResult> hello = RealBrew::searchResult(*m_model, "tinyhello");
        QVERIFY(hello);
        QVERIFY(hello->installed);
        const std::optional<SearchResult> cask = RealBrew::searchResult(*m_model, "tinycask");
        QVERIFY(cask);
        QCOMPARE(cask->kind, QStringLiteral("App"));
        QVERIFY(!cask->installed);
    }

    void unknownNameFindsNothing() {
        m_model->search()->searchPackages(QStringLiteral("nosuchtinything"));
        QVERIFY(RealBrew::waitIdle(*m_model));
        // A search without a match gives both an empty result list and a message, whereas the
        // successful search above leaves the error empty.
        QVERIFY(m_model->search()->searchResults().isEmpty());
        QCOMPARE(m_model->search()->searchError(),
                 QStringLiteral("No formula or cask found for “nosuchtinything”."));
    }

    void installAnswersBrewsQuestion() {
        // Searches again because the previous function left the results empty, and install() needs
        // the id of a result.
        m_model->search()->searchPackages(QStringLiteral("tinyapp"));
        QVERIFY(RealBrew::waitIdle(*m_model));
        const std::optional<SearchResult> app = RealBrew::searchResult(*m_model, "tinyapp");
        QVERIFY(app);

        // tinyapp brings tinylib, so brew asks before it installs both.
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        m_model->search()->install(app->id());
        QVERIFY(RealBrew::waitIdle(*m_model, 180000));
        const QString output = m_model->session()->output();
        QVERIFY2(!answerer.questions().isEmpty(), qPrintable(output));
        QVERIFY2(answerer.questions().first().contains(
                     QStringLiteral("Do you want to proceed with the installation?")),
                 qPrintable(answerer.questions().first()));
        // The exit code is read from the current job, since install() itself returns nothing that
        // the test could check.
        QCOMPARE(currentJob(*m_model)->exitCode(), 0);
        QVERIFY(!m_model->session()->failed());
        // This is the formula's caveats text, which the details test finds again in the package
        // info.
        QVERIFY2(output.contains(QStringLiteral("tinyapp keeps no state")), qPrintable(output));

        // The app's own install refreshes the installed list.
        QVERIFY(!m_model->inventory()->inventoryStale());
        QVERIFY(RealBrew::installed(*m_model, "tinyapp"));
        QVERIFY(RealBrew::installed(*m_model, "tinylib"));
        // No search has run since the install, so the existing result itself must have changed
        // from not installed to installed.
        QVERIFY(RealBrew::searchResult(*m_model, "tinyapp")->installed);
        // QFile::exists() follows links, so a link in bin that points to nothing would count as
        // missing.
        QVERIFY(QFile::exists(QString::fromLatin1(RealBrew::prefix) + "/bin/tinyapp"));
    }

    void installedListHoldsFormulaeDependencyPinnedAndCask() {
        m_model->search()->searchPackages(QStringLiteral("tinycask"));
        QVERIFY(RealBrew::waitIdle(*m_model));
        const std::optional<SearchResult> cask = RealBrew::searchResult(*m_model, "tinycask");
        QVERIFY(cask);
        m_model->search()->install(cask->id());
        QVERIFY(RealBrew::waitIdle(*m_model, 180000));
        QCOMPARE(currentJob(*m_model)->exitCode(), 0);
        QVERIFY(QFile::exists(QString::fromLatin1(RealBrew::prefix) + "/bin/tinycask"));

        // Typed as a user would in the console, whereas run() below takes the arguments as a list.
        // The list of pinned formulae comes from brew, so the pin is confirmed apart from the exit
        // code.
        QVERIFY(RealBrew::type(*m_model, QStringLiteral("pin tinyhello")));
        QCOMPARE(currentJob(*m_model)->exitCode(), 0);
        QVERIFY(RealBrew::run(*m_model, {QStringLiteral("list"), QStringLiteral("--pinned")}));
        QVERIFY2(m_model->session()->output().contains(QStringLiteral("tinyhello")),
                 qPrintable(m_model->session()->output()));

        QVERIFY(refreshInstalled());
        QCOMPARE(m_model->inventory()->inventoryError(), QString());
        // A cask is shown by its own name, a formula by its name without the tap.
        struct Expected {
            // The token finds the package and the name is what the app shows. They differ only for
            // the cask: tinycask is shown as Tiny Cask.
            const char* token;
            const char* kind;
            const char* name;
            const char* version;
        };
        for (const Expected& expected : {Expected{"tinyhello", "Formula", "tinyhello", "1.0"},
                                         Expected{"tinyapp", "Formula", "tinyapp", "2.0"},
                                         Expected{"tinylib", "Formula", "tinylib", "1.0"},
                                         Expected{"tinycask", "App", "Tiny Cask", "1.0"}}) {
            const std::optional<InstalledPackage> package =
                RealBrew::installed(*m_model, expected.token, expected.kind);
            // A failed check inside the loop ends the whole test, so the token is given as the
            // message to tell which package it was.
            QVERIFY2(package, expected.token);
            QCOMPARE(package->name, QString::fromLatin1(expected.name));
            QCOMPARE(package->version, QString::fromLatin1(expected.version));
            QVERIFY(package->canUninstall());
        }
        // The exact count also catches a package listed twice or one that nobody expected:
        // tinyhello, tinyapp, tinylib and tinycask make four.
        QCOMPARE(m_model->inventory()->packages().size(), 4);
    }

    void detailsOfAFormulaAndACask() {
        // Needs the installs and the refresh of the two functions before this one.
        const std::optional<InstalledPackage> app = RealBrew::installed(*m_model, "tinyapp");
        QVERIFY(app);
        m_model->details()->fetchInfo(app->id());
        QVERIFY(RealBrew::waitIdle(*m_model));
        QCOMPARE(m_model->details()->infoError(), QString());
        QVERIFY(m_model->details()->hasPackageInfo());
        PackageInfo info = m_model->details()->packageInfo();
        QCOMPARE(info.name, QStringLiteral("tinyapp"));
        QCOMPARE(info.kind, QStringLiteral("Formula"));
        QCOMPARE(info.version, QStringLiteral("2.0"));
        QCOMPARE(info.description, QStringLiteral("Tiny test app with a dependency and caveats"));
        QVERIFY2(info.dependencies.contains(QStringLiteral("tinylib")),
                 qPrintable(info.dependencies.join(',')));
        // Must come before the next check, which dereferences the caveats.
        QVERIFY(info.caveats);
        QVERIFY2(info.caveats->contains(QStringLiteral("tinyapp keeps no state")),
                 qPrintable(*info.caveats));

        // The kind is given because this lookup is for a cask; the formula above was found without
        // it.
        const std::optional<InstalledPackage> cask =
            RealBrew::installed(*m_model, "tinycask", QStringLiteral("App"));
        QVERIFY(cask);
        m_model->details()->fetchInfo(cask->id());
        QVERIFY(RealBrew::waitIdle(*m_model));
        QCOMPARE(m_model->details()->infoError(), QString());
        QVERIFY(m_model->details()->hasPackageInfo());
        // info is a copy from the first fetch, so it has to be read again for the cask.
        info = m_model->details()->packageInfo();
        QCOMPARE(info.kind, QStringLiteral("App"));
        QCOMPARE(info.version, QStringLiteral("1.0"));
        QVERIFY(!info.installSize);
        m_model->details()->dismissInfo();
    }

    void uninstallingANeededDependencyIsRefused() {
        const std::optional<InstalledPackage> lib = RealBrew::installed(*m_model, "tinylib");
        QVERIFY(lib);
        // Would agree to any question, so the refusal cannot come from a "no". Further down the
        // list of questions must be empty: brew refuses without asking.
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        m_model->inventory()->uninstall(lib->id());
        QVERIFY(RealBrew::waitIdle(*m_model));
        const QString output = m_model->session()->output();
        QCOMPARE(currentJob(*m_model)->exitCode(), 1);
        QVERIFY(m_model->session()->failed());
        QVERIFY2(output.contains(QStringLiteral("Refusing to uninstall")), qPrintable(output));
        QVERIFY2(answerer.questions().isEmpty(), qPrintable(answerer.questions().join('\n')));
        // Checked twice: first that the app did not drop the package from its list on a failed
        // uninstall, then, after a refresh, that brew still reports it.
        QVERIFY(RealBrew::installed(*m_model, "tinylib"));
        QVERIFY(refreshInstalled());
        QVERIFY(RealBrew::installed(*m_model, "tinylib"));
    }

    void uninstallRemovesPackages() {
        // The first element spells out std::pair so that the compiler can deduce the type of the
        // list. The kind goes along because the lookup of the cask needs it.
        for (const auto& [name, kind] : {std::pair{"tinyapp", "Formula"}, {"tinycask", "App"}}) {
            const std::optional<InstalledPackage> package =
                RealBrew::installed(*m_model, name, QString::fromLatin1(kind));
            QVERIFY(package);
            m_model->inventory()->uninstall(package->id());
            QVERIFY(RealBrew::waitIdle(*m_model));
            QVERIFY2(currentJob(*m_model)->exitCode() == 0,
                     qPrintable(m_model->session()->output()));
            // Checked before any refresh, so the app's list must follow its own uninstall. The
            // refresh after the loop confirms the same from brew.
            QVERIFY(!RealBrew::installed(*m_model, name, QString::fromLatin1(kind)));
            QVERIFY(!QFile::exists(QString::fromLatin1(RealBrew::prefix) + "/bin/" + name));
        }
        QVERIFY(refreshInstalled());
        QVERIFY(!RealBrew::installed(*m_model, "tinyapp"));
        QVERIFY(!RealBrew::installed(*m_model, "tinycask", QStringLiteral("App")));
        // tinylib outlives the app that brought it, so the typed install that follows finds its
        // dependency already there.
        QVERIFY(RealBrew::installed(*m_model, "tinylib"));
    }

    void consoleInstallRefreshesTheInstalledList() {
        // Both checks are preconditions: only a list that is loaded and lacks tinyapp can show
        // that the typed install updated it.
        QVERIFY(m_model->inventory()->inventoryLoaded());
        QVERIFY(!RealBrew::installed(*m_model, "tinyapp"));
        QVERIFY(RealBrew::type(*m_model, QStringLiteral("install tinyapp")));
        QVERIFY2(currentJob(*m_model)->exitCode() == 0, qPrintable(m_model->session()->output()));
        // The app typed the change itself: the list shows it without asking for a refresh.
        QVERIFY2(!m_model->inventory()->inventoryStale(),
                 "the installed list still asks for a refresh after a typed install");
        QVERIFY(RealBrew::installed(*m_model, "tinyapp"));
    }

    void unpinReleasesTheFormula() {
        QVERIFY(RealBrew::type(*m_model, QStringLiteral("unpin tinyhello")));
        QCOMPARE(currentJob(*m_model)->exitCode(), 0);
        // Asks brew for the pinned formulae again. tinyhello is still installed, so its absence
        // here means that the pin is gone.
        QVERIFY(RealBrew::run(*m_model, {QStringLiteral("list"), QStringLiteral("--pinned")}));
        QVERIFY2(!m_model->session()->output().contains(QStringLiteral("tinyhello")),
                 qPrintable(m_model->session()->output()));
    }

    void cleanupTestCase() {
        // The model is null when initTestCase() failed, and this function runs even then. Waiting
        // first avoids destroying the model in the middle of a command.
        if (m_model)
            QVERIFY(RealBrew::waitIdle(*m_model));
        m_model.reset();
    }
};

// Provides main() with an event loop but without a GUI, so the tests also run where there is no
// display.
QTEST_GUILESS_MAIN(RealBrewPackagesTest)
#include "RealBrewPackagesTest.moc"
