#include "BrewModelProbe.h"
#include "ModelHarness.h"

#include <QTest>

// The console's command line on the stand-in: what reaches brew, what is refused, what waits
// for confirmation, and the history.
class ModelConsoleInputTest : public QObject {
    Q_OBJECT

private:
    static const QString& forceful() {
        static const QString reason =
            QStringLiteral("uses a forceful flag that can overwrite or remove files");
        return reason;
    }

    static void submit(BrewModel& model, const QString& text) {
        model.setConsoleInput(text);
        model.runConsoleInput();
    }

    // Submits a line that only asks for confirmation and declines it: a history entry, no run.
    static void submitAndDecline(BrewModel& model, const QString& text) {
        submit(model, text);
        QVERIFY(model.consoleCommandCandidate().has_value());
        model.cancelConsoleCommand();
    }

private Q_SLOTS:
    void confirmationRule_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason"); // empty: no confirmation
        const QString modify = QStringLiteral("may modify your system");
        const QString bundleInstall = QStringLiteral("installs everything listed in a Brewfile");

        QTest::newRow("empty") << QStringList{} << QString();
        QTest::newRow("--force after install")
            << QStringList{"install", "--force", "wget"} << forceful();
        QTest::newRow("-F after a read-only command") << QStringList{"list", "-F"} << forceful();
        QTest::newRow("--force-bottle")
            << QStringList{"install", "--force-bottle", "x"} << forceful();
        QTest::newRow("--overwrite") << QStringList{"link", "--overwrite", "x"} << forceful();
        QTest::newRow("forceful flag beats bundle dump")
            << QStringList{"bundle", "dump", "--force"} << forceful();
        QTest::newRow("--force as subcommand") << QStringList{"--force"} << modify;
        QTest::newRow("-f as subcommand") << QStringList{"-f", "wget"} << modify;
        QTest::newRow("unknown subcommand") << QStringList{"brew"} << modify;
        QTest::newRow("services") << QStringList{"services", "list"} << modify;
        QTest::newRow("Upgrade capitalised")
            << QStringList{"Upgrade"} << QStringLiteral("upgrades installed packages");

        const QList<std::pair<const char*, const char*>> table = {
            {"uninstall", "uninstalls packages"},
            {"remove", "uninstalls packages"},
            {"rm", "uninstalls packages"},
            {"zap", "removes a cask and all its leftover files"},
            {"upgrade", "upgrades installed packages"},
            {"install", "installs software and may run package scripts"},
            {"reinstall", "installs software and may run package scripts"},
            {"cleanup", "deletes old versions and cached downloads"},
            {"autoremove", "uninstalls unused dependencies"},
            {"pin", "changes which packages are held back"},
            {"unpin", "changes which packages are held back"},
            {"link", "changes symlinks in your Homebrew prefix"},
            {"unlink", "changes symlinks in your Homebrew prefix"},
            {"tap", "adds or removes a package source"},
            {"untap", "adds or removes a package source"},
            {"postinstall", "re-runs a package's install script"},
        };
        for (const auto& [command, reason] : table)
            QTest::newRow(command) << QStringList{command, "wget"} << QString::fromUtf8(reason);

        QTest::newRow("bundle alone") << QStringList{"bundle"} << bundleInstall;
        QTest::newRow("bundle flags only") << QStringList{"bundle", "--global"} << bundleInstall;
        QTest::newRow("bundle INSTALL") << QStringList{"bundle", "INSTALL"} << bundleInstall;
        QTest::newRow("bundle exec") << QStringList{"bundle", "exec", "make"} << bundleInstall;
        QTest::newRow("bundle flag then dump") << QStringList{"bundle", "--verbose", "dump"}
                                               << QStringLiteral("writes a Brewfile to disk");
        QTest::newRow("bundle check") << QStringList{"bundle", "check"} << QString();

        const QStringList readOnly = {"list",      "ls",       "info",   "abv",      "search",
                                      "home",      "homepage", "desc",   "outdated", "deps",
                                      "uses",      "leaves",   "doctor", "dr",       "config",
                                      "--version", "-v",       "--help", "-h",       "help",
                                      "commands",  "options",  "cat",    "which",    "tap-info",
                                      "analytics", "shellenv", "casks",  "formulae"};
        QCOMPARE(readOnly.size(), 29);
        for (const QString& command : readOnly)
            QTest::newRow(qPrintable(QStringLiteral("read-only ") + command))
                << QStringList{command, "wget"} << QString();
        QTest::newRow("read-only INFO") << QStringList{"INFO", "wget"} << QString();
    }
    void confirmationRule() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        const std::optional<QString> expected =
            reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
        QCOMPARE(BrewModel::destructiveConsoleReason(arguments), expected);
    }

    // Accepted text is split at spaces and handed to brew as separate, literal arguments.
    void acceptedCommandReachesBrewLiterally_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("historyLine");
        QTest::newRow("option with a value")
            << "info --json=v2 wget" << QStringList{"info", "--json=v2", "wget"}
            << "brew info --json=v2 wget";
        QTest::newRow("prefix and extra spaces")
            << "  brew   info    wget  " << QStringList{"info", "wget"} << "brew info    wget";
        QTest::newRow("prefix in capitals")
            << "BREW info wget" << QStringList{"info", "wget"} << "brew info wget";
        QTest::newRow("every allowed character")
            << "search a+b@c/d.e_f-g=h 9z" << QStringList{"search", "a+b@c/d.e_f-g=h", "9z"}
            << "brew search a+b@c/d.e_f-g=h 9z";
        QTest::newRow("dashed first argument")
            << "--version" << QStringList{"--version"} << "brew --version";
    }
    void acceptedCommandReachesBrewLiterally() {
        QFETCH(QString, typed);
        QFETCH(QStringList, arguments);
        QFETCH(QString, historyLine);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);

        submit(*model, typed);
        QVERIFY(model->busy());
        QCOMPARE(model->consoleInput(), QString());
        QCOMPARE(model->commandHistory(), QStringList{historyLine});
        QVERIFY(!model->consoleCommandCandidate().has_value());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(harness.brewCalls(), QList<QStringList>{arguments});
        QVERIFY(model->output().contains(QStringLiteral("$ brew ") + arguments.join(u' ')));
    }

    // Shell syntax has no place in a brew argument: it is refused before anything runs.
    void invalidArgumentIsRejected_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("command substitution") << "info $(touch X)"
                                              << "$(touch";
        QTest::newRow("semicolon") << "info wget;touch X"
                                   << "wget;touch";
        QTest::newRow("backticks") << "info `touch X`"
                                   << "`touch";
        QTest::newRow("pipe") << "info wget|tee X"
                              << "wget|tee";
        QTest::newRow("quotation marks") << "info \"wget\""
                                         << "\"wget\"";
        QTest::newRow("parenthesis") << "info (wget)"
                                     << "(wget)";
        QTest::newRow("triple dash") << "---force"
                                     << "---force";
        QTest::newRow("home tilde") << "info ~/x"
                                    << "~/x";
        QTest::newRow("first bad argument is named") << "info a;b c|d"
                                                     << "a;b";
        // A line break inside the text is no separator, and never slips through as the end of
        // an argument; the console shows it as a replacement character.
        QTest::newRow("line break ending a word") << "info wget\n --force"
                                                  << "wget\uFFFD";
        QTest::newRow("escape sequence") << "info \x1b[2Jwget"
                                         << "\uFFFD[2Jwget";
    }
    void invalidArgumentIsRejected() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);

        submit(*model, typed);
        QVERIFY(!model->busy());
        QCOMPARE(model->output(), QStringLiteral("[Cellarix] Invalid characters in \"") + shown +
                                      QStringLiteral("\". Only letters, numbers, and common brew "
                                                     "flags are accepted.\n"));
        QCOMPARE(model->consoleInput(), typed);
        QVERIFY(model->commandHistory().isEmpty());
        QVERIFY(!model->consoleCommandCandidate().has_value());
        QVERIFY(harness.brewCalls().isEmpty());
    }

    void tabInsideAWordMakesItInvalid() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submit(*model, QStringLiteral("install\twget"));
        QVERIFY(model->output().startsWith(QStringLiteral("[Cellarix] Invalid characters in")));
        QVERIFY(model->output().contains(QStringLiteral("install")));
        QCOMPARE(model->consoleInput(), QStringLiteral("install\twget"));
        QVERIFY(model->commandHistory().isEmpty());
        QVERIFY(!model->consoleCommandCandidate().has_value());
    }

    void blankInputDoesNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submit(*model, QStringLiteral(" \t\n  "));
        QCOMPARE(model->consoleInput(), QStringLiteral(" \t\n  "));
        QCOMPARE(model->output(), QString());
        QVERIFY(model->commandHistory().isEmpty());
        QVERIFY(!model->busy());
    }

    void submitBeforeReadyIsIgnored() {
        ModelHarness harness;
        auto model = harness.makeModel(false);
        submit(*model, QStringLiteral("info wget"));
        QCOMPARE(model->consoleInput(), QStringLiteral("info wget"));
        QVERIFY(model->commandHistory().isEmpty());
        QVERIFY(!model->busy());
    }

    void bareBrewWordIsASubcommand() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submit(*model, QStringLiteral("brew"));
        QCOMPARE(model->consoleCommandCandidate(), std::optional<QStringList>(QStringList{"brew"}));
        QCOMPARE(model->consoleCommandReason(),
                 std::optional<QString>(QStringLiteral("may modify your system")));
        QCOMPARE(model->commandHistory(), QStringList{QStringLiteral("brew brew")});
        QCOMPARE(model->consoleInput(), QString());
        QVERIFY(!model->busy());

        model->confirmConsoleCommand();
        QVERIFY(model->busy());
        QVERIFY(!model->consoleCommandCandidate().has_value());
        QVERIFY(!model->consoleCommandReason().has_value());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(harness.brewCalls(), (QList<QStringList>{QStringList{"brew"}}));
    }

    void declinedCommandRunsNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submit(*model, QStringLiteral("install --force jq"));
        QCOMPARE(model->consoleCommandReason(), std::optional<QString>(forceful()));
        QCOMPARE(model->consoleCommandCandidate(),
                 std::optional<QStringList>(QStringList{"install", "--force", "jq"}));
        model->cancelConsoleCommand();
        QVERIFY(!model->consoleCommandCandidate().has_value());
        QVERIFY(!model->consoleCommandReason().has_value());
        QVERIFY(!model->busy());
        QCOMPARE(model->output(), QString());
        QCOMPARE(model->commandHistory(), QStringList{"brew install --force jq"});
        model->confirmConsoleCommand(); // nothing left to confirm
        QVERIFY(!model->busy());
        QVERIFY(harness.brewCalls().isEmpty());
    }

    // Commands whose first argument, exactly as typed, changes the installed set leave both
    // package lists to be reloaded, whatever their outcome.
    void changingCommandsMarkListsStale_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stale");
        QTest::newRow("install") << "install jq" << true;
        QTest::newRow("cleanup") << "cleanup" << true;
        QTest::newRow("failing uninstall") << "uninstall no-such-package" << true;
        QTest::newRow("Upgrade capitalised") << "Upgrade" << false;
        QTest::newRow("read-only") << "info wget" << false;
        QTest::newRow("pin") << "pin wget" << false;
    }
    void changingCommandsMarkListsStale() {
        QFETCH(QString, typed);
        QFETCH(bool, stale);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submit(*model, typed);
        if (model->consoleCommandCandidate())
            model->confirmConsoleCommand();
        QVERIFY(model->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 30000);
        QCOMPARE(harness.brewCalls(), QList<QStringList>{typed.split(u' ')});
        QCOMPARE(model->inventoryStale(), stale);
        QCOMPARE(model->updatesStale(), stale);
    }

    void stoppedChangingCommandStillMarksListsStale() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        submit(*model, QStringLiteral("cleanup"));
        model->confirmConsoleCommand();
        QTRY_VERIFY_WITH_TIMEOUT(model->output().contains(QStringLiteral("Still working")), 20000);
        model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(model->status(), QStringLiteral("Cancelled"));
        QVERIFY(model->inventoryStale());
        QVERIFY(model->updatesStale());
    }

    // While a command runs, submitting and confirming are ignored; text and question stay.
    void busyModelKeepsInputAndQuestion() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        submit(*model, QStringLiteral("cleanup"));
        QVERIFY(model->consoleCommandCandidate().has_value());

        submit(*model, QStringLiteral("doctor"));
        QVERIFY(model->busy());
        submit(*model, QStringLiteral("info wget"));
        QCOMPARE(model->consoleInput(), QStringLiteral("info wget"));
        model->confirmConsoleCommand();
        QCOMPARE(model->consoleCommandCandidate(),
                 std::optional<QStringList>(QStringList{"cleanup"}));
        QCOMPARE(model->commandHistory(), QStringList({"brew cleanup", "brew doctor"}));

        QTRY_VERIFY_WITH_TIMEOUT(model->output().contains(QStringLiteral("Still working")), 20000);
        model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        harness.setScenarios(*model, {});
        model->confirmConsoleCommand();
        QVERIFY(model->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(harness.brewCalls(), QList<QStringList>({{"doctor"}, {"cleanup"}}));
        QCOMPARE(model->consoleInput(), QStringLiteral("info wget"));
    }

    void historyKeepsFiftyWithoutRepeats() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submitAndDecline(*model, QStringLiteral("zz"));
        submitAndDecline(*model, QStringLiteral("brew zz"));
        QCOMPARE(model->commandHistory(), QStringList{"brew zz"});
        submitAndDecline(*model, QStringLiteral("yy"));
        submitAndDecline(*model, QStringLiteral("zz"));
        QCOMPARE(model->commandHistory(), QStringList({"brew zz", "brew yy", "brew zz"}));

        for (int i = 1; i <= 51; ++i)
            submitAndDecline(*model, QStringLiteral("cmd%1").arg(i));
        QCOMPARE(model->commandHistory().size(), 50);
        QCOMPARE(model->commandHistory().first(), QStringLiteral("brew cmd2"));
        QCOMPARE(model->commandHistory().last(), QStringLiteral("brew cmd51"));
        QVERIFY(harness.brewCalls().isEmpty());
    }

    void historyBrowsingRestoresTheDraft() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->setConsoleInput(QStringLiteral("draft"));
        model->historyUp(); // empty history
        QCOMPARE(model->consoleInput(), QStringLiteral("draft"));
        QCOMPARE(model->historyIndex(), -1);

        for (const char* line : {"a1", "a2", "a3"})
            submitAndDecline(*model, QString::fromLatin1(line));
        model->setConsoleInput(QStringLiteral("inst"));
        model->historyDown(); // not browsing
        QCOMPARE(model->consoleInput(), QStringLiteral("inst"));

        const QList<std::pair<bool, QString>> steps = {
            {true, "brew a3"},  {true, "brew a2"},
            {true, "brew a1"},  {true, "brew a1"}, // the oldest entry stays
            {false, "brew a2"}, {false, "brew a3"},
            {false, "inst"},    {false, "inst"}, // browsing has ended
        };
        const QList<int> indexes = {2, 1, 0, 0, 1, 2, -1, -1};
        for (qsizetype i = 0; i < steps.size(); ++i) {
            steps[i].first ? model->historyUp() : model->historyDown();
            QCOMPARE(model->consoleInput(), steps[i].second);
            QCOMPARE(model->historyIndex(), indexes[i]);
        }

        // An edit turns the shown line into the draft.
        model->historyUp();
        model->setConsoleInput(QStringLiteral("brew a3 x"));
        model->didTypeInConsoleInput();
        QCOMPARE(model->historyIndex(), -1);
        model->historyDown();
        QCOMPARE(model->consoleInput(), QStringLiteral("brew a3 x"));
        model->historyUp();
        QCOMPARE(model->consoleInput(), QStringLiteral("brew a3"));
        model->historyDown();
        QCOMPARE(model->consoleInput(), QStringLiteral("brew a3 x"));
    }

    void recalledLineRunsTheSameCommandAgain() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submit(*model, QStringLiteral("info wget"));
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        model->historyUp();
        QCOMPARE(model->consoleInput(), QStringLiteral("brew info wget"));
        model->runConsoleInput();
        QVERIFY(model->busy());
        QCOMPARE(model->historyIndex(), -1);
        QCOMPARE(model->consoleInput(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(harness.brewCalls(), QList<QStringList>({{"info", "wget"}, {"info", "wget"}}));
        QCOMPARE(model->commandHistory(), QStringList{"brew info wget"});
    }
};

QTEST_GUILESS_MAIN(ModelConsoleInputTest)
#include "ModelConsoleInputTest.moc"
