#include "CatalogueState.h"
#include "ModelHarness.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

// The installed inventory on the Homebrew stand-in: reading it, its failures and staleness,
// filtering, and uninstalling.
class ModelInventoryTest : public QObject {
    Q_OBJECT

private:
    // Keeps the order of the list, so comparing the result with expected ids checks the sorting as
    // well as the contents.
    static QStringList ids(const QList<InstalledPackage>& packages) {
        QStringList result;
        for (const InstalledPackage& package : packages)
            result.append(package.id());
        return result;
    }

    // Built on the first call and then shared. Tests use it both as the expected call and to count
    // reads, so the command is spelled in one place.
    static const QStringList& readArguments() {
        static const QStringList arguments{QStringLiteral("info"), QStringLiteral("--json=v2"),
                                           QStringLiteral("--installed")};
        return arguments;
    }

    // A ready model whose stand-in has git, wget and firefox installed, read once.
    static std::unique_ptr<BrewModel> loadedModel(ModelHarness& harness) {
        // keepInstalled returns an empty string on success, so any text in it is a failure. This
        // function returns a value, so it cannot use QVERIFY, which leaves with a plain `return`;
        // it gives nullptr instead, and the caller's QVERIFY(model) fails.
        if (!CatalogueState::keepInstalled(harness, {QStringLiteral("git"), QStringLiteral("wget")},
                                           {QStringLiteral("firefox")})
                 .isEmpty())
            return nullptr;
        auto model = harness.makeReadyModel();
        if (!model)
            return nullptr;
        model->inventory()->refreshInstalled();
        // Becoming idle is not enough, since a failed read ends idle too. inventoryLoaded tells
        // whether the list really arrived.
        if (!QTest::qWaitFor([&] { return !model->session()->busy(); }, 20000) ||
            !model->inventory()->inventoryLoaded())
            return nullptr;
        return model;
    }

    static InstalledPackage package(const QString& token, const QString& name,
                                    const QString& detail, const QString& kind) {
        // The version is fixed, so this suits only tests that need an id, not ones that compare
        // versions.
        return InstalledPackage{token, name, detail, QStringLiteral("1.0"), kind};
    }

private Q_SLOTS:
    void refreshReadsTheInventory() {
        ModelHarness harness;
        QCOMPARE(CatalogueState::keepInstalled(harness,
                                               {QStringLiteral("git"), QStringLiteral("wget")},
                                               {QStringLiteral("firefox")}),
                 QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->inventory()->refreshInstalled();
        // Both flags are checked before the event loop runs, so refreshInstalled must set them
        // before it returns.
        QVERIFY(model->inventory()->loadingInventory());
        QVERIFY(model->session()->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);

        QVERIFY(!model->inventory()->loadingInventory());
        QVERIFY(model->inventory()->inventoryLoaded());
        QVERIFY(!model->inventory()->inventoryStale());
        QCOMPARE(model->inventory()->inventoryError(), QString());
        // The order follows the display name across both kinds: the firefox cask is called Mozilla
        // Firefox and so falls between git and wget. Sorted by token it would come first.
        QCOMPARE(ids(model->inventory()->packages()),
                 QStringList({"Formula:git", "App:firefox", "Formula:wget"}));
        QCOMPARE(model->inventory()->packages().at(2).version, QStringLiteral("1.25.0"));
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        QVERIFY(model->session()->output().startsWith(QLatin1Char('[')));
        QVERIFY(model->session()->output().contains(
            QStringLiteral("] $ brew info --json=v2 --installed\n")));
        // Standard output went to the file: none of the JSON reached the console.
        QVERIFY(!model->session()->output().contains(QStringLiteral("\"formulae\"")));
        QVERIFY(model->session()->output().endsWith(
            QStringLiteral("Loaded 3 installed Homebrew packages.\n")));
        // One read and nothing else: no second command is needed to fill the list.
        QCOMPARE(harness.brewCalls(), QList<QStringList>{readArguments()});
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // Every failure keeps what was on screen, marks it stale and says why.
    void failedReadKeepsThePreviousList_data() {
        // `failed` is false only for the stopped read, since a cancellation is the user's choice
        // and not an error of brew. `consoleLine` is filled only for output that arrived but could
        // not be decoded; where it is empty, the console is not checked.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("consoleLine");

        const QString decode = QStringLiteral("Could not decode package list: ");
        const QString unreadable =
            QStringLiteral("Homebrew returned an unreadable package list. Try Refresh.");
        QTest::newRow("stopped") << QString() << true << "Refresh cancelled. Try again when ready."
                                 << "Cancelled" << false << QString();
        QTest::newRow("non-zero exit")
            << "exit-status" << false
            << "Could not read installed packages. See the console, then retry."
            << "Needs attention" << true << QString();
        QTest::newRow("garbage JSON")
            << "json-garbage" << false << unreadable << "Could not read packages" << true << decode;
        QTest::newRow("truncated JSON") << "json-truncated" << false << unreadable
                                        << "Could not read packages" << true << decode;
    }
    void failedReadKeepsThePreviousList() {
        QFETCH(QString, scenario);
        QFETCH(bool, stop);
        QFETCH(QString, error);
        QFETCH(QString, status);
        QFETCH(bool, failed);
        QFETCH(QString, consoleLine);

        ModelHarness harness;
        auto model = loadedModel(harness);
        QVERIFY(model);
        // A copy of the list, so it still holds the old rows for the comparison after the failed
        // read.
        const QList<InstalledPackage> before = model->inventory()->packages();

        // The scenario changes only after a good read; otherwise there would be no previous list
        // to keep.
        harness.setScenarios(*model, {scenario});
        model->inventory()->refreshInstalled();
        // Starting a read clears the old error at once, so a message found after the wait comes
        // from this read.
        QCOMPARE(model->inventory()->inventoryError(), QString());
        if (stop)
            model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);

        QVERIFY(!model->inventory()->loadingInventory());
        QCOMPARE(model->inventory()->inventoryError(), error);
        QVERIFY(model->inventory()->inventoryStale());
        // Loaded and stale are separate marks: loaded stays true once a read has succeeded, and
        // stale says that the rows may no longer be right. After a failed later read both are
        // true.
        QVERIFY(model->inventory()->inventoryLoaded());
        QCOMPARE(model->inventory()->packages(), before);
        QCOMPARE(model->session()->status(), status);
        QCOMPARE(model->session()->failed(), failed);
        // The leading newline requires the text to begin a console line. Only the start is
        // compared, because the decoder's own message comes after the colon.
        if (!consoleLine.isEmpty())
            QVERIFY(model->session()->output().contains(QLatin1Char('\n') + consoleLine));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());

        // The next successful read clears the mark; the error went when that read started.
        harness.setScenarios(*model, {});
        model->inventory()->refreshInstalled();
        QCOMPARE(model->inventory()->inventoryError(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QVERIFY(!model->inventory()->inventoryStale());
        QCOMPARE(model->inventory()->inventoryError(), QString());
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // With no earlier list to fall back on, a failed read leaves loaded false and the rows empty,
    // but still sets the stale mark and the error, so the empty list is not taken for a Homebrew
    // with nothing installed.
    void failedFirstReadLeavesNothingLoaded() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("json-garbage")});
        QVERIFY(model);
        model->inventory()->loadInstalledIfNeeded();
        QVERIFY(model->session()->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QVERIFY(!model->inventory()->inventoryLoaded());
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->inventory()->packages().isEmpty());
        QCOMPARE(model->inventory()->inventoryError(),
                 "Homebrew returned an unreadable package list. Try Refresh.");
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // Without a place for the output nothing runs, and the console says why.
    void noTemporaryFileNoCommand() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        const QString missing = harness.root() + QStringLiteral("/missing");
        // Set once the model is ready, so that it is the refresh that meets the missing directory.
        qputenv("TMPDIR", missing.toLocal8Bit());
        model->inventory()->refreshInstalled();
        // There is no wait, because the failure is known before refreshInstalled returns: no
        // process was started that could end later.
        QVERIFY(!model->session()->busy());
        QVERIFY(!model->inventory()->loadingInventory());
        QVERIFY(model->inventory()->inventoryStale());
        QCOMPARE(model->inventory()->inventoryError(),

                 "Could not read installed packages. See the console, then retry.");
        // The whole console is compared, so a command line echoed before the failure would be
        // noticed as well.
        QCOMPARE(
            model->session()->output(),
            QStringLiteral("Could not create a temporary file in %1: No such file or directory\n")
                .arg(missing));
        QCOMPARE(harness.brewCalls(), QList<QStringList>());
    }

    void loadInstalledIfNeededReadsOnlyOnce() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->inventory()->loadInstalledIfNeeded();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QVERIFY(model->inventory()->inventoryLoaded());
        // The list is loaded now, so this call must start nothing. Checking busy before the event
        // loop runs would catch a read that had just begun.
        model->inventory()->loadInstalledIfNeeded();
        QVERIFY(!model->session()->busy());
        QCOMPARE(CatalogueState::callCount(harness, readArguments()), 1);
    }

    void refreshWhileACommandRunsChangesNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        ModelTestSeam::execute(*model, {QStringLiteral("doctor")});
        QVERIFY(model->session()->busy());
        // The spies start once `doctor` is running, so only the two calls below could trigger
        // them. Both calls are ignored silently, without even an error.
        QSignalSpy loading(model->inventory(), &Inventory::loadingInventoryChanged);
        QSignalSpy error(model->inventory(), &Inventory::inventoryErrorChanged);
        model->inventory()->refreshInstalled();
        model->inventory()->loadInstalledIfNeeded();
        QCOMPARE(loading.count(), 0);
        QCOMPARE(error.count(), 0);
        // The slow command has to end before the calls are counted, which also shows that neither
        // refused read was kept and run afterwards.
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(CatalogueState::callCount(harness, readArguments()), 0);
    }

    // The search text is trimmed and matched as one piece, in any case, against the kind as well
    // as the package's own texts. `APP` finds iterm2 by its kind and libapparmor by the letters
    // inside its name. `git wget` finds nothing, because no text holds the two words together.
    void filteredPackages_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"Formula:git", "App:iterm2", "Formula:libapparmor", "Formula:wget"};
        QTest::newRow("empty") << QString() << all;
        QTest::newRow("only spaces") << "  \t " << all;
        QTest::newRow("word with spaces around") << "  wget\n" << QStringList{"Formula:wget"};
        QTest::newRow("kind App, any case")
            << "APP" << QStringList{"App:iterm2", "Formula:libapparmor"};
        QTest::newRow("kind Formula")
            << "formula" << QStringList{"Formula:git", "Formula:libapparmor", "Formula:wget"};
        QTest::newRow("description") << "retriever" << QStringList{"Formula:wget"};
        QTest::newRow("display name") << "iTerm" << QStringList{"App:iterm2"};
        QTest::newRow("one piece, not words") << "git wget" << QStringList{};
        QTest::newRow("version is not searched") << "1.0" << QStringList{};
    }
    void filteredPackages() {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        ModelHarness harness;
        // The last argument adds a package with a description given here, so that a formula has
        // `app` in its name and the kind search has something to overlap with.
        QCOMPARE(CatalogueState::keepInstalled(
                     harness, {QStringLiteral("git"), QStringLiteral("wget")},
                     {QStringLiteral("iterm2")},
                     {{QStringLiteral("libapparmor"), false, QStringLiteral("Profile library")}}),
                 QString());
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(readInstalled(*model));
        // The filter is set after the read and narrows only filteredPackages; no further brew
        // command is involved.
        model->inventory()->setFilterText(search);
        QCOMPARE(ids(model->inventory()->filteredPackages()), expected);
    }

    // The kind in the id picks the flag, so `App:firefox` is removed with `--cask` and
    // `Formula:git` with `--formula`. Naming the kind keeps brew from choosing between a formula
    // and a cask of the same name.
    void uninstallRemovesTheRowAndReadsTheListAgain_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("cask") << "App:firefox" << QStringList{"uninstall", "--cask", "firefox"};
        QTest::newRow("formula") << "Formula:git" << QStringList{"uninstall", "--formula", "git"};
    }
    void uninstallRemovesTheRowAndReadsTheListAgain() {
        QFETCH(QString, id);
        QFETCH(QStringList, arguments);
        ModelHarness harness;
        auto model = loadedModel(harness);
        QVERIFY(model);
        const auto found = std::find_if(model->inventory()->packages().cbegin(),
                                        model->inventory()->packages().cend(),
                                        [&](const InstalledPackage& p) { return p.id() == id; });
        QVERIFY(found != model->inventory()->packages().cend());
        // Copied, because the uninstall changes the list and `found` would then point into rows
        // that are gone.
        const InstalledPackage target = *found;
        // The request only marks the package as the candidate. The uninstall itself clears that
        // mark as soon as it starts, as checked below.
        QVERIFY(model->inventory()->requestUninstall(target.id()));

        model->inventory()->uninstall(target.id());
        QVERIFY(model->session()->busy());
        QVERIFY(!model->inventory()->hasUninstallCandidate());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);

        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        QVERIFY(!ids(model->inventory()->packages()).contains(id));
        // Three packages less one. The row goes when the command succeeds, without waiting for the
        // new read, so the list is already right in between.
        QCOMPARE(model->inventory()->packages().size(), 2);
        QVERIFY(model->updates()->updatesStale());
        // The app made the change: the list on screen reads itself again instead of asking the
        // user to refresh it.
        QTRY_VERIFY_WITH_TIMEOUT(!model->inventory()->inventoryStale() && !model->session()->busy(),
                                 20000);
        QVERIFY(!ids(model->inventory()->packages()).contains(id));
        QCOMPARE(model->inventory()->packages().size(), 2);
        // The exact sequence: the read in loadedModel, the uninstall, then a single read that the
        // model started by itself.
        QCOMPARE(harness.brewCalls(),
                 (QList<QStringList>{readArguments(), arguments, readArguments()}));
    }

    void failedUninstallKeepsTheRow() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->inventory()->refreshInstalled();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // A copy of its own, so the iterator found in it stays valid while the model's list
        // changes.
        const QList<InstalledPackage> before = model->inventory()->packages();
        const auto openssl =
            std::find_if(before.cbegin(), before.cend(), [](const InstalledPackage& p) {
                return p.id() == QStringLiteral("Formula:openssl@3");
            });
        QVERIFY(openssl != before.cend());

        // wget needs it, so Homebrew refuses.
        model->inventory()->uninstall(openssl->id());
        // The uninstall above was called without requestUninstall before it, so a candidate is not
        // a precondition; being listed is.
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->session()->status(), QStringLiteral("Needs attention"));
        QVERIFY(model->session()->output().contains(QStringLiteral("Refusing to uninstall")));
        QCOMPARE(model->inventory()->packages(), before);
        // The rows are kept as they were, but both lists are marked stale even though the
        // uninstall failed.
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
    }

    void uninstallIgnoresWhatIsNotListedOrUnsafe() {
        ModelHarness harness;
        auto model = loadedModel(harness);
        QVERIFY(model);
        // Listed in an earlier inventory but not in this one.
        const InstalledPackage gone = package("redis", "redis", "Key-value store", "Formula");
        // Listed, but its token could act as an option or carry a second name.
        const InstalledPackage unsafe = package("git --force", "git --force", "x", "Formula");
        // The installed set is changed behind the model's back and then read again, so the unsafe
        // token really is in the list. Otherwise it would be refused as unlisted and its name
        // would not be tested.
        QCOMPARE(CatalogueState::keepInstalled(harness, {"git", "wget"}, {"firefox"},
                                               {{unsafe.token, false, unsafe.detail}}),
                 QString());
        QVERIFY(readInstalled(*model));
        const QList<InstalledPackage> listed = model->inventory()->packages();
        QVERIFY(ids(listed).contains(unsafe.id()));
        // Counted after both reads, so any later call would have to come from the loop below.
        const qsizetype calls = harness.brewCalls().size();

        // The spy also catches a command that started and ended within the loop, which a look at
        // busy() afterwards would miss.
        QSignalSpy busy(model->session(), &CommandSession::busyChanged);
        // uninstall is called even though the request was refused, which shows that it checks the
        // id itself and does not rely on requestUninstall having done so.
        for (const InstalledPackage& package : {gone, unsafe}) {
            QVERIFY(!model->inventory()->requestUninstall(package.id()));
            QVERIFY(!model->inventory()->hasUninstallCandidate());
            model->inventory()->uninstall(package.id());
        }
        QCOMPARE(busy.count(), 0);
        QCOMPARE(harness.brewCalls().size(), calls);
        QCOMPARE(model->inventory()->packages(), listed);
        // Each refusal says why in the console.
        const QString console = model->session()->output();
        // The reasons differ: redis is missing from the list, while `git --force` is in it and
        // fails on its name.
        QVERIFY2(console.contains(QStringLiteral(
                     "Not uninstalled: Formula:redis is not in the installed list.")),
                 qPrintable(console));
        QVERIFY(console.contains(QStringLiteral(
            "Not uninstalled: Formula:git --force is not a name Homebrew can be given safely.")));
    }

    // Both rows have the same kegs on disk, so the only difference is whether brew lists the tap's
    // formula.
    void untrustedTapIsNamed_data() {
        QTest::addColumn<QStringList>("scenarios");
        QTest::addColumn<bool>("untrusted");
        QTest::newRow("untrusted tap") << QStringList{"untrusted-tap"} << true;
        QTest::newRow("every tap trusted") << QStringList{} << false;
    }
    void untrustedTapIsNamed() {
        QFETCH(QStringList, scenarios);
        QFETCH(bool, untrusted);
        ModelHarness harness;
        // A keg of the tap's formula in the Cellar, which Homebrew leaves out of its list while
        // the tap is untrusted.
        QVERIFY(!harness.useBrewPrefix({QStringLiteral("foo/1.0"), QStringLiteral("git/2.51.0")})
                     .isEmpty());
        auto model = harness.makeReadyModel(scenarios);
        QVERIFY(model);

        model->inventory()->refreshInstalled();
        // The session must be idle as well as loaded, because in the untrusted case a second
        // command follows the read and the notice depends on its answer.
        QTRY_VERIFY_WITH_TIMEOUT(model->inventory()->inventoryLoaded() && !model->session()->busy(),
                                 20000);
        const QStringList tapInfo{"tap-info", "--json", "--installed"};
        // With the untrusted tap, `foo` has a keg but no row. That gap is what makes the model ask
        // for the taps, and the notice then names the tap and the command that trusts it.
        const QString notice = model->inventory()->untrustedTapNotice();
        if (untrusted) {
            QVERIFY(notice.contains(QStringLiteral("someuser/tools")));
            QVERIFY(notice.contains(QStringLiteral("brew trust --tap someuser/tools")));
            // The notice is also written to the console word for word, so the two places cannot
            // disagree.
            QVERIFY(model->session()->output().contains(notice));
            QCOMPARE(harness.brewCalls(), (QList<QStringList>{readArguments(), tapInfo}));
        } else {
            // Every keg is listed: Homebrew is not asked about taps.
            QCOMPARE(notice, QString());
            // A single read: the extra command is spent only when a keg is missing from the list.
            QCOMPARE(harness.brewCalls(), QList<QStringList>{readArguments()});
        }
    }
};

// These tests use signals, timers and processes but no windows, so an application without a GUI is
// enough.
QTEST_GUILESS_MAIN(ModelInventoryTest)
#include "ModelInventoryTest.moc"
