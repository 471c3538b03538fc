#include "CatalogueState.h"
#include "ModelHarness.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QCollator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

// Search and install on the Homebrew stand-in: the two-command chain, its messages and failures,
// and installing a result.
class ModelSearchTest : public QObject {
    Q_OBJECT

private:
    // Sorting makes comparisons independent of the order in which the model lists its results, so
    // expected lists must be written in sorted order too.
    static QStringList sortedTokens(const QList<SearchResult>& results) {
        QStringList tokens;
        for (const SearchResult& result : results)
            tokens.append(result.token);
        tokens.sort();
        return tokens;
    }

    // Looks a result up by its exact token and returns a copy, which keeps its old values when the
    // model later changes the row. The result is empty when no row has that token.
    static std::optional<SearchResult> shown(const BrewModel& model, const QString& token) {
        for (const SearchResult& result : model.search()->searchResults()) {
            if (result.token == token)
                return result;
        }
        return std::nullopt;
    }

    // The message for a `brew search` that matched nothing. Names that matched but came back
    // without package details give a different wording, with “installable” in it.
    static QString noMatch(const QString& query) {
        return QStringLiteral("No formula or cask found for “%1”.").arg(query);
    }

    // Stops the chain as soon as its second command has started.
    static void stopWhenInfoStarts(BrewModel& model) {
        // The queued connection delays the check until the event loop runs again, so stop() is not
        // called from inside the signal that announces the job. By then currentJob is the new job,
        // and the command test lets the first one, `brew search`, pass. The connection lasts as
        // long as the model, so it has to be made before the search starts.
        QObject::connect(
            model.session(), &CommandSession::currentJobChanged, &model,
            [&model] {
                if (currentJob(model)->command().startsWith(QStringLiteral("brew info")))
                    model.session()->stop();
            },
            Qt::QueuedConnection);
    }

private Q_SLOTS:
    // Uses a query with surrounding blanks and a line break: the logged call must carry plain
    // "git", which shows that the query is trimmed before it reaches the command line.
    void searchRunsTheChain() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        // QVERIFY returns from the test function when it fails, so the dereferences below are
        // reached only with a model.
        QVERIFY(model);
        model->search()->searchPackages(QStringLiteral("  git\n"));
        // Both flags must be set as soon as searchPackages returns, before the event loop has run.
        QVERIFY(model->search()->searching());
        QVERIFY(model->search()->searchPerformed());
        QTRY_VERIFY_WITH_TIMEOUT(!model->search()->searching(), 30000);
        QVERIFY(!model->session()->busy());

        // The order in which the search names the packages: four formulae, then the casks github
        // and gitkraken. The details command must receive them in exactly this order, while the
        // results are compared sorted.
        const QStringList names{"git", "git-lfs", "gitui", "lazygit", "github", "gitkraken"};
        QCOMPARE(harness.brewCalls(),
                 (QList<QStringList>{{"search", "git"}, QStringList{"info", "--json=v2"} + names}));
        QCOMPARE(sortedTokens(model->search()->searchResults()),
                 QStringList({"git", "git-lfs", "github", "gitkraken", "gitui", "lazygit"}));
        QVERIFY(shown(*model, QStringLiteral("git"))->installed);
        QVERIFY(!shown(*model, QStringLiteral("gitui"))->installed);
        QCOMPARE(shown(*model, QStringLiteral("github"))->kind, QStringLiteral("App"));
        QCOMPARE(model->search()->searchError(), QString());

        // The search's output, then the details command's, in one console.
        const QString output = model->session()->output();
        // The pattern starts at the closing bracket of the header, so whatever stands inside the
        // brackets does not matter.
        const qsizetype search = output.indexOf(QStringLiteral("] $ brew search git\n"));
        const qsizetype info = output.indexOf(QStringLiteral("] $ brew info --json=v2 ") +
                                              names.join(QLatin1Char(' ')) + "\n");
        QVERIFY(search >= 0);
        // This also proves that the details header was found: indexOf gives -1 for a missing text,
        // and search is at least 0 here.
        QVERIFY(info > search);
        // The JSON of the details command is data for the model and must not show up in the
        // console.
        QVERIFY(!output.contains(QStringLiteral("\"formulae\"")));
        QVERIFY(output.endsWith(QStringLiteral("\nFound 6 installable packages for “git”.\n")));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // The names passed to the details command are capped at 40. The expected list is built from
    // the scenario file itself, so it follows changes to that file's names.
    void detailsAreAskedForTheFirstFortyNames() {
        QFile scenario(TestSupport::fakebrewDir() + QStringLiteral("/scenarios/search-60.json"));
        QVERIFY(scenario.open(QIODevice::ReadOnly));
        const QJsonObject catalogue =
            QJsonDocument::fromJson(scenario.readAll()).object().value("catalogue").toObject();
        // `brew search` lists the formulae by name, then the casks.
        QStringList formulae;
        for (const QJsonValue& formula : catalogue.value("formulae").toArray())
            formulae.append(formula.toObject().value("name").toString());
        // Only the formulae are sorted and sliced. The comparison with the first 40 names
        // therefore needs a scenario with at least 40 formulae; with fewer, casks would fill the
        // rest of the call.
        formulae.sort();
        // Guards the fixture: with 60 packages in total the limit of 40 really cuts something off.
        QCOMPARE(formulae.size() + catalogue.value("casks").toArray().size(), 60);

        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("search-60")});
        QVERIFY(model);
        QVERIFY(searchAndWait(*model, QStringLiteral("lua")));
        const QList<QStringList> calls = harness.brewCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(1), QStringList({"info", "--json=v2"}) + formulae.mid(0, 40));
        QCOMPARE(model->search()->searchResults().size(), 40);
        // The summary counts the packages shown, 40, and not the 60 the scenario holds.
        QVERIFY(model->session()->output().endsWith(
            QStringLiteral("\nFound 40 installable packages for “lua”.\n")));
    }

    // Only one word of the query goes to `brew search`; the others filter its results. "lazy git"
    // searches "lazy" (four letters against three), "git lfs" searches "git" because equal lengths
    // leave the first word in place. For "desktop github" the result docker-desktop lacks
    // "github", and as filtering would leave nothing, the unfiltered list is shown.
    void resultsMatchEveryWord_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("longest word searched, both kept") << "lazy git"
                                                          << "lazy" << QStringList{"lazygit"};
        QTest::newRow("first of equal words searched") << "git lfs"
                                                       << "git" << QStringList{"git-lfs"};
        QTest::newRow("words found nowhere show all") << "desktop github"
                                                      << "desktop" << QStringList{"docker-desktop"};
        QTest::newRow("case ignored")
            << "GIT"
            << "git" << QStringList{"git", "git-lfs", "github", "gitkraken", "gitui", "lazygit"};
    }
    // Runs once for each row of the data function above, with a fresh harness each time, so the
    // first logged call belongs to this row's query.
    void resultsMatchEveryWord() {
        QFETCH(QString, query);
        QFETCH(QString, term);
        QFETCH(QStringList, expected);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(searchAndWait(*model, query));
        // value(0) gives an empty list when nothing was logged, so the comparison fails with a
        // message instead of indexing past the end.
        QCOMPARE(harness.brewCalls().value(0), QStringList({"search", term}));
        QCOMPARE(sortedTokens(model->search()->searchResults()), expected);
        // The plural text is filled in two steps. The two-argument arg() replaces both places at
        // once, so %2 becomes a literal %1 that is not replaced again; with six results the text
        // reads “Found 6 installable packages for “%1”.”. Either branch then has one %1 left for
        // the query.
        const QString found =
            expected.size() == 1 ? QStringLiteral("Found 1 installable package for “%1”.")
                                 : QStringLiteral("Found %1 installable packages for “%2”.")
                                       .arg(QString::number(expected.size()), QStringLiteral("%1"));
        // The summary quotes the query as typed, not the searched word: "GIT" stays in capitals
        // although "git" was searched.
        QVERIFY2(model->session()->output().endsWith(QLatin1Char('\n') + found.arg(query) +
                                                     QLatin1Char('\n')),
                 qPrintable(model->session()->output().right(200)));
    }

    // Homebrew reports a search without matches as an error with exit status 1.
    void searchWithoutMatchIsAnEmptyResult() {
        // Exit status 1 alone does not tell an empty result from a real failure, so the model also
        // has to look at the error text. The two halves of this test have the same query and exit
        // status and differ only in that text.
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(searchAndWait(*model, QStringLiteral("zzzz")));
        QVERIFY(model->session()->output().contains(
            QStringLiteral("Error: No formulae or casks found for \"zzzz\".")));
        QCOMPARE(exitStatus(*model), std::optional<int>(1));
        QCOMPARE(model->search()->searchError(), noMatch("zzzz"));
        QVERIFY(model->search()->searchResults().isEmpty());
        QVERIFY(model->search()->searchPerformed());
        // A single call: without names there is nothing to ask details for, and the chain ends
        // after its first command.
        QCOMPARE(harness.brewCalls(), (QList<QStringList>{{"search", "zzzz"}}));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());

        // The message must come from this search: the same failure with another error is one.
        harness.setScenarios(*model, {QStringLiteral("search-fails")});
        QVERIFY(searchAndWait(*model, QStringLiteral("zzzz")));
        QCOMPARE(exitStatus(*model), std::optional<int>(1));
        QCOMPARE(model->search()->searchError(), "Search failed. See the console and retry.");
    }

    // Each row ends the chain at a different point. stopAt names the command to stop, scenario
    // makes a command fail by itself, and lastCommand is the last one that may have started: a
    // failing search must never go on to `brew info`.
    void failedSearchShowsWhy_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("lastCommand");
        const QString cancelled = QStringLiteral("Search cancelled.");
        const QString searchFailed = QStringLiteral("Search failed. See the console and retry.");
        const QString unreadable =
            QStringLiteral("Homebrew returned unreadable search details. Try again.");
        QTest::newRow("search stopped") << QString() << "search" << cancelled << "brew search git";
        QTest::newRow("details stopped")
            << QString() << "info" << cancelled << "brew info --json=v2 git";
        QTest::newRow("search exits 3")
            << "exit-status" << QString() << searchFailed << "brew search git";
        QTest::newRow("search exits 1, other error")
            << "search-fails" << QString() << searchFailed << "brew search git";
        QTest::newRow("details exit 1")
            << "info-json-fails" << QString()
            << "Could not read package details. See the console and retry."
            << "brew info --json=v2 git";
        QTest::newRow("details garbage")
            << "json-garbage" << QString() << unreadable << "brew info --json=v2 git";
        QTest::newRow("details truncated")
            << "json-truncated" << QString() << unreadable << "brew info --json=v2 git";
        // Here both commands succeed but the details hold no package. That still counts as an
        // error for the user, with its own wording.
        QTest::newRow("details without records")
            << "info-json-empty" << QString() << "No installable formula or cask found for “git”."
            << "brew info --json=v2 git";
    }
    void failedSearchShowsWhy() {
        QFETCH(QString, scenario);
        QFETCH(QString, stopAt);
        QFETCH(QString, error);
        QFETCH(QString, lastCommand);
        ModelHarness harness;
        auto model = harness.makeReadyModel({scenario});
        QVERIFY(model);
        // The two stops need different timing. The hook for the details command must be in place
        // before the search starts, while the first command can be stopped directly after
        // searchPackages has started it.
        if (stopAt == QStringLiteral("info"))
            stopWhenInfoStarts(*model);
        model->search()->searchPackages(QStringLiteral("git"));
        if (stopAt == QStringLiteral("search"))
            model->session()->stop();
        // Waits for both flags, so that neither the search state nor the session is still changing
        // when the checks below read them.
        QTRY_VERIFY_WITH_TIMEOUT(!model->search()->searching() && !model->session()->busy(), 30000);

        QCOMPARE(model->search()->searchError(), error);
        QVERIFY(model->search()->searchResults().isEmpty());
        QVERIFY(model->search()->searchPerformed());
        // Whether the details command ran at all, whatever the stand-in managed to log.
        QVERIFY2(currentJob(*model)->command().startsWith(lastCommand),
                 qPrintable(currentJob(*model)->command()));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // The tap message takes the place of the usual “No formula or cask found” text, and the chain
    // stops after the search, as the single logged call shows.
    void searchThatMeetsAnUntrustedTapNamesIt() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("untrusted-tap")});
        QVERIFY(model);
        QVERIFY(searchAndWait(*model, QStringLiteral("foo")));
        QVERIFY(model->search()->searchResults().isEmpty());
        QCOMPARE(model->search()->searchError(),
                 QStringLiteral("Homebrew leaves out the packages of the tap someuser/tools "
                                "because it is not trusted. To trust it, run: brew trust --tap "
                                "someuser/tools"));
        QCOMPARE(harness.brewCalls(), (QList<QStringList>{{"search", "foo"}}));
    }

    // Three sorts of refusal. Queries such as "ab!" and "-rf" are dropped without a message, a
    // query that is too short sets an error, and a valid one is ignored while another command
    // runs.
    void queryChecks() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        const QString tooShort = QStringLiteral("Type at least two characters to search.");

        model->search()->searchPackages(QStringLiteral("ab!"));
        model->search()->searchPackages(QStringLiteral("-rf"));
        QCOMPARE(model->search()->searchError(), QString());
        QVERIFY(!model->search()->searchPerformed());
        QVERIFY(!model->session()->busy());

        // The slow scenario keeps this command running, so the next two queries meet a busy
        // session.
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")});
        QVERIFY(model->session()->busy());
        // Reported even while a command runs; nothing else is.
        model->search()->searchPackages(QStringLiteral(" a "));
        QCOMPARE(model->search()->searchError(), tooShort);
        model->search()->searchPackages(QStringLiteral("git"));
        QVERIFY(!model->search()->searching());
        QVERIFY(!model->search()->searchPerformed());
        // The ignored query must not touch the error either: the message from the query before it
        // stays.
        QCOMPARE(model->search()->searchError(), tooShort);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // Counted after the session is idle again, which shows that the refused query was not kept
        // and run later.
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("search")), 0);
    }

    // The kind of the package decides the option: a formula is installed with --formula, a cask
    // with --cask.
    void installMarksTheRowAndRereadsTheInventory_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("formula") << "tree" << QStringList{"install", "--formula", "tree"};
        QTest::newRow("cask") << "rectangle" << QStringList{"install", "--cask", "rectangle"};
    }
    void installMarksTheRowAndRereadsTheInventory() {
        QFETCH(QString, token);
        QFETCH(QStringList, arguments);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(searchAndWait(*model, token));
        // This copy keeps installed == false, so it can still be found in the list saved before
        // the installation.
        const std::optional<SearchResult> result = shown(*model, token);
        QVERIFY(result);
        QVERIFY(!result->installed);
        const QList<SearchResult> before = model->search()->searchResults();
        QVERIFY(model->search()->requestInstall(result->id()));
        QVERIFY(model->search()->hasInstallCandidate());
        // The spies are created after the install request, so they count only what the
        // installation and the following inventory read do to the list.
        QSignalSpy changed(model->search()->searchResultList(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model->search()->searchResultList(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(model->search()->searchResultList(), &QAbstractItemModel::rowsRemoved);

        model->search()->install(result->id());
        // Starting the installation uses up the candidate at once, before the command has
        // finished.
        QVERIFY(!model->search()->hasInstallCandidate());
        // The inventory read follows the installation, so waiting for the session alone would not
        // cover the whole operation.
        QTRY_VERIFY_WITH_TIMEOUT(
            !model->session()->busy() && !model->inventory()->loadingInventory(), 60000);

        // Skips the two calls of the search; the installation and exactly one inventory read must
        // remain.
        QCOMPARE(harness.brewCalls().mid(2),
                 (QList<QStringList>{arguments, {"info", "--json=v2", "--installed"}}));
        QVERIFY(shown(*model, token)->installed);
        // Only that row changed, in place.
        QList<SearchResult> expected = before;
        expected[before.indexOf(*result)].installed = true;
        QCOMPARE(model->search()->searchResults(), expected);
        QCOMPARE(changed.count(), 1);
        // The first argument of dataChanged is the top left index of the changed range.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), int(before.indexOf(*result)));
        // A reset or removed rows would make an attached view lose its selection or position, so
        // the row has to be updated where it is.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        // The install's output (its caveats) stays above the inventory read.
        const QString console = model->session()->output();
        const qsizetype installHeader =
            console.indexOf(QStringLiteral("] $ brew ") + arguments.join(QLatin1Char(' ')));
        const qsizetype readHeader =
            console.indexOf(QStringLiteral("] $ brew info --json=v2 --installed"));
        QVERIFY2(installHeader >= 0 && readHeader > installHeader, qPrintable(console));
        // indexOf finds the first occurrence, so the success line must not appear anywhere before
        // the install header.
        QVERIFY(console.indexOf(QStringLiteral("Succeeded · Exit 0")) > installHeader);
        QVERIFY(console.contains(QStringLiteral("Loaded ")));
        QVERIFY(model->inventory()->inventoryLoaded());
        QVERIFY(!model->inventory()->inventoryStale());
        // The inventory has been read again, but the list of updates has not, so that one stays
        // marked as out of date.
        QVERIFY(model->updates()->updatesStale());
        QVERIFY(std::any_of(model->inventory()->packages().cbegin(),
                            model->inventory()->packages().cend(),
                            [&](const InstalledPackage& p) { return p.token == token; }));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // After a failed installation the rows stay as they were, while the inventory and the updates
    // are both marked stale, and no inventory read is started. install() is called here without a
    // request before it, so it does not depend on a candidate.
    void failedInstallChangesNoRow() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(searchAndWait(*model, QStringLiteral("tree")));
        const QList<SearchResult> before = model->search()->searchResults();
        // Switched only after the search, which has to succeed so that there is a row to install.
        harness.setScenarios(*model, {QStringLiteral("exit-status")});
        model->search()->install(shown(*model, QStringLiteral("tree"))->id());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 60000);
        QCOMPARE(model->session()->status(), QStringLiteral("Needs attention"));
        QCOMPARE(model->search()->searchResults(), before);
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("install")), 1);
        QCOMPARE(CatalogueState::callCount(harness, {"info", "--json=v2", "--installed"}), 0);
    }

    // A package installed or removed by a typed command: once the installed list is read again,
    // the shown result says so, and can be installed again after its removal.
    void resultsFollowTheInstalledListAfterTypedChanges() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->inventory()->refreshInstalled();
        QTRY_VERIFY_WITH_TIMEOUT(model->inventory()->inventoryLoaded(), 30000);
        QVERIFY(searchAndWait(*model, QStringLiteral("tree")));
        QVERIFY(!shown(*model, QStringLiteral("tree"))->installed);
        const QList<SearchResult> before = model->search()->searchResults();
        // Both rounds of the loop are expected to change this one position, so it is taken once
        // from the saved list.
        const qsizetype row = before.indexOf(*shown(*model, QStringLiteral("tree")));

        for (const bool installed : {true, false}) {
            model->commandLine()->setConsoleInput(installed ? QStringLiteral("install tree")
                                                            : QStringLiteral("uninstall tree"));
            model->commandLine()->runConsoleInput();
            model->commandLine()->confirmConsoleCommand();
            // An idle session is not enough: the wait must last until the inventory is no longer
            // stale, because the row follows the list that was read and not the typed command.
            QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy() &&
                                         !model->inventory()->loadingInventory() &&
                                         !model->inventory()->inventoryStale(),
                                     60000);
            QCOMPARE(shown(*model, QStringLiteral("tree"))->installed, installed);
            // Only that row changes.
            QList<SearchResult> expected = before;
            // Starts from the saved list in each round, where tree is not installed. After the
            // uninstall the expected list is therefore equal to the saved one.
            expected[row].installed = installed;
            QCOMPARE(model->search()->searchResults(), expected);
        }
        QVERIFY(model->search()->requestInstall(shown(*model, QStringLiteral("tree"))->id()));
    }

    // An id is accepted only if it belongs to a shown result that is not installed. The three ids
    // cover an installed result, a token altered to hold a space, and a well-formed id that this
    // search did not return.
    void installIgnoresInstalledAndUnsafeResults() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(searchAndWait(*model, QStringLiteral("git")));
        const SearchResult installed = *shown(*model, QStringLiteral("git"));
        QVERIFY(installed.installed);
        SearchResult unsafe = *shown(*model, QStringLiteral("gitui"));
        // Changes the local copy only. The id follows the token, so it no longer matches the gitui
        // row in the model.
        unsafe.token = QStringLiteral("gitui lazygit");
        QSignalSpy busy(model->session(), &CommandSession::busyChanged);
        for (const QString& id : {installed.id(), unsafe.id(), QStringLiteral("Formula:redis")}) {
            QVERIFY(!model->search()->requestInstall(id));
            QVERIFY(!model->search()->hasInstallCandidate());
            // install() is called although the request was refused, because it has to make the
            // same checks itself.
            model->search()->install(id);
        }
        // No change of the busy state means that no command was started, not even for a moment.
        QCOMPARE(busy.count(), 0);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("install")), 0);
        // Each refusal says why in the console.
        const QString console = model->session()->output();
        QVERIFY2(console.contains(
                     QStringLiteral("Not installed: %1 is installed already.").arg(installed.id())),
                 qPrintable(console));
        QVERIFY(console.contains(
            QStringLiteral("Not installed: %1 is not among the search results.").arg(unsafe.id())));
        QVERIFY(console.contains(
            QStringLiteral("Not installed: Formula:redis is not among the search results.")));
    }

    // Clearing the view does not stop a running search: the query and the performed flag are reset
    // at once, yet the command goes on and its results still arrive.
    void clearSearchDuringASearch() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->search()->setQuery(QStringLiteral("git"));
        model->search()->searchPackages(model->search()->query());
        model->search()->clearSearch();
        QVERIFY(model->search()->searching());
        QVERIFY(!model->search()->searchPerformed());
        QCOMPARE(model->search()->query(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!model->search()->searching(), 30000);
        // The results land in the cleared view.
        QCOMPARE(model->search()->searchResults().size(), 6);
        // The arriving results do not set the flag again; it stays as clearSearch left it.
        QVERIFY(!model->search()->searchPerformed());

        const QList<SearchResult>& results = model->search()->searchResults();
        const auto notInstalled = std::find_if(results.cbegin(), results.cend(),
                                               [](const SearchResult& r) { return !r.installed; });
        QVERIFY(notInstalled != results.cend());
        // Sets a candidate, so that the last check of this test has something to see cleared.
        QVERIFY(model->search()->requestInstall(notInstalled->id()));
        // A query too short to search leaves its error beside the results and the candidate.
        model->search()->searchPackages(QStringLiteral("g"));
        QCOMPARE(model->search()->searchError(),
                 QStringLiteral("Type at least two characters to search."));
        QVERIFY(!model->search()->searchResults().isEmpty());
        // With no search running, one call removes the results, the error and the install
        // candidate together.
        model->search()->clearSearch();
        QVERIFY(model->search()->searchResults().isEmpty());
        QCOMPARE(model->search()->searchError(), QString());
        QVERIFY(!model->search()->hasInstallCandidate());
    }
};

// Creates an application object without a GUI, which is enough for the event loop that the timed
// waits and queued connections need. The .moc include is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(ModelSearchTest)
#include "ModelSearchTest.moc"
