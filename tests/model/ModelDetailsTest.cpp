#include "CatalogueState.h"
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

// Package details on the Homebrew stand-in: the readable report, the JSON record, and dropping a
// result nobody looks at any more.
class ModelDetailsTest : public QObject {
    Q_OBJECT

private:
    // Calls `action` once the JSON step has started (after the call that starts it returns).
    static void whenJsonStepStarts(BrewModel& model, std::function<void()> action) {
        // The queued connection delivers the lambda from the event loop, once the code that
        // changed the job has unwound, so `action` may stop the session or dismiss the request
        // without re-entering it. The model is also the context object, so the connection ends
        // with it. Locals that `action` captures by reference must live until the wait is over.
        QObject::connect(
            model.session(), &CommandSession::currentJobChanged, &model,
            [&model, action] {
                // The signal also comes for the report, so the command text picks out the JSON
                // step. The inventory read starts with the same words (`brew info --json=v2
                // --installed`), which is why callers connect only after the lists are loaded.
                if (currentJob(model)->command().startsWith(QStringLiteral("brew info --json=v2")))
                    action();
            },
            Qt::QueuedConnection);
    }

    // Both conditions are needed: after a dismissal infoLoading is already false while the command
    // still runs. Gives false after 30 seconds, so the caller's QVERIFY fails instead of hanging.
    static bool waitIdle(BrewModel& model) {
        return QTest::qWaitFor(
            [&] { return !model.session()->busy() && !model.details()->infoLoading(); }, 30000);
    }

    // The lists a row can come from, loaded: the installed and outdated lists, or the results of
    // a search for `search`.
    static bool list(BrewModel& model, const QString& search) {
        return search.isEmpty() ? loadLists(model, true) : searchAndWait(model, search);
    }

private Q_SLOTS:
    // The eight rows are all the combinations of the three flags, which pins the whole order:
    // loading beats an error, an error beats a record, and Empty is left for when none is set. For
    // example, false, true, true gives Error although a record is held.
    void contentFollowsItsPrecedence_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<PackageDetails::Content>("content");
        using C = PackageDetails::Content;
        QTest::newRow("nothing asked") << false << false << false << C::Empty;
        QTest::newRow("a record") << false << false << true << C::Record;
        QTest::newRow("an error") << false << true << false << C::Error;
        QTest::newRow("an error over a record still held") << false << true << true << C::Error;
        QTest::newRow("loading") << true << false << false << C::Loading;
        QTest::newRow("loading over a record") << true << false << true << C::Loading;
        QTest::newRow("loading over an error") << true << true << false << C::Loading;
        QTest::newRow("loading over both") << true << true << true << C::Loading;
    }

    void contentFollowsItsPrecedence() {
        QFETCH(bool, loading);
        QFETCH(bool, hasError);
        QFETCH(bool, hasRecord);
        QFETCH(PackageDetails::Content, content);
        // contentFor is static and depends on its three arguments alone, so no harness or process
        // is needed here.
        QCOMPARE(PackageDetails::contentFor(loading, hasError, hasRecord), content);
    }

    // The part of the id before the colon decides the flag and the rest is the token given to
    // brew: `App:firefox` becomes `--cask firefox`, and `Formula:someuser/tools/foo` becomes
    // `--formula someuser/tools/foo`. The name has its own column because it can differ from the
    // token, as with `Mozilla Firefox`, or `foo` for the formula of a tap.
    void detailsOfAPackage_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("name");
        QTest::newRow("installed formula") << ""
                                           << "Formula:wget"
                                           << "wget"
                                           << "--formula"
                                           << "wget";
        QTest::newRow("installed cask") << ""
                                        << "App:firefox"
                                        << "firefox"
                                        << "--cask"
                                        << "Mozilla Firefox";
        QTest::newRow("outdated formula of a tap") << ""
                                                   << "Formula:someuser/tools/foo"
                                                   << "someuser/tools/foo"
                                                   << "--formula"
                                                   << "foo";
        QTest::newRow("search result") << "git"
                                       << "Formula:git-lfs"
                                       << "git-lfs"
                                       << "--formula"
                                       << "git-lfs";
    }
    void detailsOfAPackage() {
        QFETCH(QString, search);
        QFETCH(QString, id);
        QFETCH(QString, token);
        QFETCH(QString, flag);
        QFETCH(QString, name);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(list(*model, search));
        // Counted after the lists are loaded, so that mid(before) below leaves only the calls made
        // by fetchInfo.
        const qsizetype before = harness.brewCalls().size();
        model->details()->fetchInfo(id);
        // The event loop has not run since fetchInfo, so the target and the loading flag must be
        // set before that call returns.
        QCOMPARE(model->details()->infoTarget(), id);
        QVERIFY(model->details()->infoLoading());
        QVERIFY(waitIdle(*model));

        // Comparing the whole list checks the order too, and that no third command ran.
        QCOMPARE(harness.brewCalls().mid(before),
                 (QList<QStringList>{{"info", flag, token}, {"info", "--json=v2", flag, token}}));
        QCOMPARE(model->details()->infoTarget(), id);
        QCOMPARE(model->details()->infoError(), QString());
        // The record is an optional, so it is checked before the two lines below dereference it.
        QVERIFY(model->details()->info());
        QCOMPARE(model->details()->info()->token, token);
        QCOMPARE(model->details()->info()->name, name);
        // The readable report stays in the console, the JSON step follows it.
        const QString output = model->session()->output();
        // The report's line cannot match the JSON step's line, where `--json=v2` stands between
        // `info` and the flag. The closing newline makes the token match to its end.
        const qsizetype report =
            output.indexOf(QStringLiteral("] $ brew info %1 %2\n").arg(flag, token));
        const qsizetype json =
            output.indexOf(QStringLiteral("] $ brew info --json=v2 %1 %2\n").arg(flag, token));
        // indexOf gives -1 for text that is absent. With the report found at 0 or later, `json >
        // report` proves both that the JSON line is there and that it comes second.
        QVERIFY(report >= 0);
        QVERIFY(json > report);
        QVERIFY2(output.indexOf(QStringLiteral("==> ") + token) > report, qPrintable(output));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // The message depends on how the request ended: a stop in either step gives the cancelled
    // text, a JSON step that fails gives the console hint, and a record that is unreadable or
    // absent gives "No details available". lastCommand shows how far the request got. A stopped
    // report is not followed by the JSON step, whereas a report that fails by itself, as for the
    // unknown package, is.
    void failedDetailsSayWhy_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("lastCommand");
        const QString cancelled = QStringLiteral("Cancelled.");
        const QString failed = QStringLiteral("Could not load details. See the console.");
        const QString none = QStringLiteral("No details available for this package.");
        QTest::newRow("report stopped") << QString() << "wget"
                                        << "report" << cancelled << "brew info --formula wget";
        QTest::newRow("record stopped") << QString() << "wget"
                                        << "json" << cancelled << "brew info --json=v2";
        QTest::newRow("record exits 1") << "info-json-fails"
                                        << "wget" << QString() << failed << "brew info --json=v2";
        // Found by a search, then gone from Homebrew's catalogue before its details are asked for.
        QTest::newRow("unknown package: both fail")
            << QString() << "lua-argparse" << QString() << failed << "brew info --json=v2";
        QTest::newRow("garbage record") << "json-garbage"
                                        << "wget" << QString() << none << "brew info --json=v2";
        QTest::newRow("no record") << "info-json-empty"
                                   << "wget" << QString() << none << "brew info --json=v2";
    }
    void failedDetailsSayWhy() {
        QFETCH(QString, scenario);
        QFETCH(QString, token);
        QFETCH(QString, stopAt);
        QFETCH(QString, error);
        QFETCH(QString, lastCommand);
        ModelHarness harness;
        // Only the `lua-argparse` row has this prefix. Its package has to come from a search, made
        // under a scenario of its own, while the other rows use a package from the installed list.
        const bool vanished = token.startsWith(QStringLiteral("lua-"));
        auto model = harness.makeReadyModel({vanished ? QStringLiteral("search-60") : QString()});
        QVERIFY(model);
        QVERIFY(vanished ? searchAndWait(*model, QStringLiteral("lua")) : loadLists(*model));
        // Switched only after the lists are loaded. Set earlier, `json-garbage` would already
        // spoil the inventory read, and the id would then be refused as unlisted. For the vanished
        // package this call also replaces the scenario under which the search found it.
        harness.setScenarios(*model, {scenario});
        // The hook has to be connected before fetchInfo starts the request. The stop for the
        // report needs no hook: the first command has only just started when fetchInfo returns.
        if (stopAt == QStringLiteral("json"))
            whenJsonStepStarts(*model, [&] { model->session()->stop(); });
        const QString id = QStringLiteral("Formula:") + token;
        model->details()->fetchInfo(id);
        if (stopAt == QStringLiteral("report"))
            model->session()->stop();
        QVERIFY(waitIdle(*model));

        QCOMPARE(model->details()->infoError(), error);
        // A failure keeps the target, so the error still belongs to a package, but leaves no
        // record to show.
        QCOMPARE(model->details()->infoTarget(), id);
        QCOMPARE(model->details()->info(), std::nullopt);
        // A prefix is enough: the rows that end in the JSON step leave out the flag and token that
        // follow it.
        QVERIFY2(currentJob(*model)->command().startsWith(lastCommand),
                 qPrintable(currentJob(*model)->command()));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void dismissedWhileTheRecordLoads() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(loadLists(*model));
        bool dismissed = false;
        // `dismissed` becomes true only if the command is still running at that moment. A
        // dismissal that came too late would make the wait below time out rather than let the test
        // pass without checking anything.
        whenJsonStepStarts(*model, [&] {
            dismissed = model->session()->busy();
            model->details()->dismissInfo();
        });
        // Both spies are created after the lists are loaded and before the request, so they cover
        // the request, the dismissal and the late result.
        QSignalSpy record(model->details(), &PackageDetails::packageInfoChanged);
        QSignalSpy error(model->details(), &PackageDetails::infoErrorChanged);
        model->details()->fetchInfo(QStringLiteral("Formula:wget"));
        QTRY_VERIFY_WITH_TIMEOUT(dismissed && !model->session()->busy(), 30000);
        // Dismissing does not stop the command. It runs to a normal end, and its result is
        // dropped.
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        // The request and the dismissal find nothing to reset (only a change notifies), and the
        // late result changes nothing.
        QCOMPARE(record.count(), 0);
        QCOMPARE(error.count(), 0);
        QCOMPARE(model->details()->infoTarget(), QString());
        QCOMPARE(model->details()->info(), std::nullopt);
        QCOMPARE(model->details()->infoError(), QString());
        QVERIFY(!model->details()->infoLoading());
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // Here the dismissal comes before the event loop has run, so the report is still the current
    // step. It is left to finish, but the JSON step must not follow: one call is recorded instead
    // of two.
    void dismissedDuringTheReportSkipsTheRecord() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(loadLists(*model));
        const qsizetype before = harness.brewCalls().size();
        model->details()->fetchInfo(QStringLiteral("Formula:wget"));
        model->details()->dismissInfo();
        QVERIFY(!model->details()->infoLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        QCOMPARE(harness.brewCalls().mid(before),
                 (QList<QStringList>{{"info", "--formula", "wget"}}));
        QCOMPARE(model->details()->infoTarget(), QString());
        QCOMPARE(model->details()->infoError(), QString());
        QVERIFY(!model->details()->infoLoading());
    }

    void anotherPackageReplacesTheRequest() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(loadLists(*model));
        model->details()->fetchInfo(QStringLiteral("Formula:wget"));
        QVERIFY(waitIdle(*model));
        // The first request has finished and its record is held. It must be gone as soon as this
        // call returns, or the wget record would be shown under the firefox target.
        model->details()->fetchInfo(QStringLiteral("App:firefox"));
        // The previous record goes at once.
        QCOMPARE(model->details()->info(), std::nullopt);
        QVERIFY(waitIdle(*model));
        QCOMPARE(model->details()->info()->token, QStringLiteral("firefox"));
    }

    // An id no list holds (a name with a flag in it, a package never listed, a kind that is not
    // the listed one) is refused with a line in the console, and nothing runs; the package shown
    // before stays the target.
    void unlistedIdOrBusyModelRunsNothing_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("flag in the name") << "Formula:wget --force";
        QTest::newRow("not listed") << "Formula:jq";
        QTest::newRow("listed as the other kind") << "App:wget";
        QTest::newRow("bare name") << "wget";
        QTest::newRow("empty") << "";
    }
    void unlistedIdOrBusyModelRunsNothing() {
        QFETCH(QString, id);
        ModelHarness harness;
        // The slow scenario is for the second half of the test, where `doctor` must still be
        // running when the two requests arrive.
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        QVERIFY(loadLists(*model));
        model->details()->fetchInfo(QStringLiteral("Formula:git"));
        QVERIFY(waitIdle(*model));
        QCOMPARE(model->details()->infoTarget(), "Formula:git");
        // Counted after the git request, so an equal count at the end means that no later request
        // ran `info`.
        const qsizetype infoCalls = CatalogueState::commandCount(harness, QStringLiteral("info"));
        model->details()->fetchInfo(id);
        QCOMPARE(model->details()->infoError(), "Cannot look up this package.");
        QCOMPARE(model->details()->infoTarget(), "Formula:git");
        QVERIFY(!model->session()->busy());
        QVERIFY2(model->session()->output().contains(
                     QStringLiteral("No details: %1 is not in the installed, outdated or search "
                                    "list.")
                         .arg(id)),
                 qPrintable(model->session()->output()));

        // Second half: while a command runs, the listed wget and the refused id are both ignored.
        // Neither the target nor the error changes, so the error set above stays as it was.
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")});
        QSignalSpy target(model->details(), &PackageDetails::infoTargetChanged);
        QSignalSpy error(model->details(), &PackageDetails::infoErrorChanged);
        model->details()->fetchInfo(QStringLiteral("Formula:wget"));
        model->details()->fetchInfo(id);
        QCOMPARE(target.count(), 0);
        QCOMPARE(error.count(), 0);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("info")), infoCalls);
    }

    // A package Homebrew lists under a name no command may be given (here one with a space,
    // installed from a definition of the test's own) is refused as well.
    void listedPackageWithAnUnsafeNameRunsNothing() {
        ModelHarness harness;
        // This scenario is given as the path of a JSON file, where the other tests give a name.
        const QString scenario = harness.root() + QStringLiteral("/odd-name.json");
        QFile file(scenario);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(R"({"catalogue": {"formulae": [{"name": "odd name", "version": "1.0",
                               "desc": "Oddly named", "files": 1, "size": 10}]}})") > 0);
        file.close();
        auto model = harness.makeReadyModel({scenario});
        QVERIFY(model);
        int status = -1;
        // The spaced name goes in as one argument, so it is installed as a single package.
        QVERIFY(runToCompletion(*model, {"install", "--formula", "odd name"}, &status));
        QCOMPARE(status, 0);
        QVERIFY(loadLists(*model));
        const QString id = QStringLiteral("Formula:odd name");
        // Shows that the refusal below is about the name. An unlisted id sets the same error text,
        // and only the console line tells the two cases apart.
        QVERIFY(model->inventory()->listed(id));
        const qsizetype infoCalls = CatalogueState::commandCount(harness, QStringLiteral("info"));

        model->details()->fetchInfo(id);
        QCOMPARE(model->details()->infoError(), "Cannot look up this package.");
        // No package was shown before, so the target stays empty; a refusal does not set it to the
        // refused id.
        QCOMPARE(model->details()->infoTarget(), QString());
        QVERIFY(!model->session()->busy());
        QVERIFY2(model->session()->output().contains(
                     QStringLiteral("No details: %1 is not a name Homebrew can be given safely.")
                         .arg(id)),
                 qPrintable(model->session()->output()));
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("info")), infoCalls);
    }
};

// Runs the slots on a QCoreApplication, which gives the event loop that the queued signals and
// waits need, without a display.
QTEST_GUILESS_MAIN(ModelDetailsTest)
#include "ModelDetailsTest.moc"
