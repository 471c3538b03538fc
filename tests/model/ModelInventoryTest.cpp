#include "BrewModelProbe.h"
#include "CatalogueState.h"
#include "ModelHarness.h"

#include <QSignalSpy>
#include <QTest>

// The installed inventory on the Homebrew stand-in: reading it, its failures and staleness,
// filtering, and uninstalling.
class ModelInventoryTest : public QObject {
    Q_OBJECT

private:
    static QStringList ids(const QList<InstalledPackage>& packages) {
        QStringList result;
        for (const InstalledPackage& package : packages)
            result.append(package.id());
        return result;
    }

    static const QStringList& readArguments() {
        static const QStringList arguments{QStringLiteral("info"), QStringLiteral("--json=v2"),
                                           QStringLiteral("--installed")};
        return arguments;
    }

    // A ready model whose stand-in has git, wget and firefox installed, read once.
    static std::unique_ptr<BrewModel> loadedModel(ModelHarness& harness) {
        if (!CatalogueState::keepInstalled(harness, {QStringLiteral("git"), QStringLiteral("wget")},
                                           {QStringLiteral("firefox")})
                 .isEmpty())
            return nullptr;
        auto model = harness.makeReadyModel();
        if (!model)
            return nullptr;
        model->refreshInstalled();
        if (!QTest::qWaitFor([&] { return !model->busy(); }, 20000) || !model->inventoryLoaded())
            return nullptr;
        return model;
    }

    static InstalledPackage package(const QString& token, const QString& name,
                                    const QString& detail, const QString& kind) {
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
        model->refreshInstalled();
        QVERIFY(model->loadingInventory());
        QVERIFY(model->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);

        QVERIFY(!model->loadingInventory());
        QVERIFY(model->inventoryLoaded());
        QVERIFY(!model->inventoryStale());
        QCOMPARE(model->inventoryError(), std::nullopt);
        QCOMPARE(ids(model->packages()),
                 QStringList({"Formula:git", "App:firefox", "Formula:wget"}));
        QCOMPARE(model->packages().at(2).version, QStringLiteral("1.25.0"));
        QCOMPARE(model->status(), QStringLiteral("Succeeded"));
        QVERIFY(model->output().startsWith(QLatin1Char('[')));
        QVERIFY(model->output().contains(QStringLiteral("] $ brew info --json=v2 --installed\n")));
        // Standard output went to the file: none of the JSON reached the console.
        QVERIFY(!model->output().contains(QStringLiteral("\"formulae\"")));
        QVERIFY(
            model->output().endsWith(QStringLiteral("Loaded 3 installed Homebrew packages.\n")));
        QCOMPARE(harness.brewCalls(), QList<QStringList>{readArguments()});
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // Every failure keeps what was on screen, marks it stale and says why.
    void failedReadKeepsThePreviousList_data() {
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
        const QList<InstalledPackage> before = model->packages();

        harness.setScenarios(*model, {scenario});
        model->refreshInstalled();
        QCOMPARE(model->inventoryError(), std::nullopt);
        if (stop)
            model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);

        QVERIFY(!model->loadingInventory());
        QCOMPARE(model->inventoryError(), std::optional<QString>(error));
        QVERIFY(model->inventoryStale());
        QVERIFY(model->inventoryLoaded());
        QCOMPARE(model->packages(), before);
        QCOMPARE(model->status(), status);
        QCOMPARE(model->failed(), failed);
        if (!consoleLine.isEmpty())
            QVERIFY(model->output().contains(QLatin1Char('\n') + consoleLine));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());

        // The next successful read clears the mark; the error went when that read started.
        harness.setScenarios(*model, {});
        model->refreshInstalled();
        QCOMPARE(model->inventoryError(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QVERIFY(!model->inventoryStale());
        QCOMPARE(model->inventoryError(), std::nullopt);
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void failedFirstReadLeavesNothingLoaded() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("json-garbage")});
        QVERIFY(model);
        model->loadInstalledIfNeeded();
        QVERIFY(model->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QVERIFY(!model->inventoryLoaded());
        QVERIFY(model->inventoryStale());
        QVERIFY(model->packages().isEmpty());
        QCOMPARE(
            model->inventoryError(),
            std::optional<QString>("Homebrew returned an unreadable package list. Try Refresh."));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    // Without a place for the output nothing runs, and the console says why.
    void noTemporaryFileNoCommand() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        const QString missing = harness.root() + QStringLiteral("/missing");
        qputenv("TMPDIR", missing.toLocal8Bit());
        model->refreshInstalled();
        QVERIFY(!model->busy());
        QVERIFY(!model->loadingInventory());
        QVERIFY(model->inventoryStale());
        QCOMPARE(model->inventoryError(),
                 std::optional<QString>(
                     "Could not read installed packages. See the console, then retry."));
        QCOMPARE(
            model->output(),
            QStringLiteral("Could not create a temporary file in %1: No such file or directory\n")
                .arg(missing));
        QCOMPARE(harness.brewCalls(), QList<QStringList>());
    }

    void loadInstalledIfNeededReadsOnlyOnce() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->loadInstalledIfNeeded();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QVERIFY(model->inventoryLoaded());
        model->loadInstalledIfNeeded();
        QVERIFY(!model->busy());
        QCOMPARE(CatalogueState::callCount(harness, readArguments()), 1);
    }

    void refreshWhileACommandRunsChangesNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        BrewModelProbe::execute(*model, {QStringLiteral("doctor")});
        QVERIFY(model->busy());
        QSignalSpy loading(model.get(), &BrewModel::loadingInventoryChanged);
        QSignalSpy error(model.get(), &BrewModel::inventoryErrorChanged);
        model->refreshInstalled();
        model->loadInstalledIfNeeded();
        QCOMPARE(loading.count(), 0);
        QCOMPARE(error.count(), 0);
        model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(CatalogueState::callCount(harness, readArguments()), 0);
    }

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
        auto model = harness.makeModel(false);
        model->setPackages({
            package("git", "git", "Distributed revision control system", "Formula"),
            package("iterm2", "iTerm2", "Terminal emulator", "App"),
            package("libapparmor", "libapparmor", "Profile library", "Formula"),
            package("wget", "wget", "Internet file retriever", "Formula"),
        });
        model->setSearch(search);
        QCOMPARE(ids(model->filteredPackages()), expected);
    }

    void uninstallRemovesTheRowAndMarksBothListsStale_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("cask") << "App:firefox" << QStringList{"uninstall", "--cask", "firefox"};
        QTest::newRow("formula") << "Formula:git" << QStringList{"uninstall", "--formula", "git"};
    }
    void uninstallRemovesTheRowAndMarksBothListsStale() {
        QFETCH(QString, id);
        QFETCH(QStringList, arguments);
        ModelHarness harness;
        auto model = loadedModel(harness);
        QVERIFY(model);
        const auto found = std::find_if(model->packages().cbegin(), model->packages().cend(),
                                        [&](const InstalledPackage& p) { return p.id() == id; });
        QVERIFY(found != model->packages().cend());
        const InstalledPackage target = *found;
        model->setUninstallCandidate(target);

        model->uninstall(target);
        QVERIFY(model->busy());
        QCOMPARE(model->uninstallCandidate(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);

        QCOMPARE(model->status(), QStringLiteral("Succeeded"));
        QVERIFY(!ids(model->packages()).contains(id));
        QCOMPARE(model->packages().size(), 2);
        QVERIFY(model->inventoryStale());
        QVERIFY(model->updatesStale());
        // No re-read: the row went at once.
        QCOMPARE(harness.brewCalls(), (QList<QStringList>{readArguments(), arguments}));
    }

    void failedUninstallKeepsTheRow() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->refreshInstalled();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        const QList<InstalledPackage> before = model->packages();
        const auto openssl =
            std::find_if(before.cbegin(), before.cend(), [](const InstalledPackage& p) {
                return p.id() == QStringLiteral("Formula:openssl@3");
            });
        QVERIFY(openssl != before.cend());

        // wget needs it, so Homebrew refuses.
        model->uninstall(*openssl);
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(model->status(), QStringLiteral("Needs attention"));
        QVERIFY(model->output().contains(QStringLiteral("Refusing to uninstall")));
        QCOMPARE(model->packages(), before);
        QVERIFY(model->inventoryStale());
        QVERIFY(model->updatesStale());
    }

    void uninstallIgnoresWhatIsNotListedOrUnsafe() {
        ModelHarness harness;
        auto model = loadedModel(harness);
        QVERIFY(model);
        // Listed in an earlier inventory but not in this one.
        const InstalledPackage gone = package("redis", "redis", "Key-value store", "Formula");
        // Listed, but its token could act as an option or carry a second name.
        const InstalledPackage unsafe = package("git --force", "git", "x", "Formula");
        QList<InstalledPackage> listed = model->packages();
        listed.append(unsafe);
        model->setPackages(listed);
        const qsizetype calls = harness.brewCalls().size();

        QSignalSpy busy(model.get(), &BrewModel::busyChanged);
        model->uninstall(gone);
        model->uninstall(unsafe);
        QCOMPARE(busy.count(), 0);
        QCOMPARE(harness.brewCalls().size(), calls);
        QCOMPARE(model->packages(), listed);
    }
};

QTEST_GUILESS_MAIN(ModelInventoryTest)
#include "ModelInventoryTest.moc"
