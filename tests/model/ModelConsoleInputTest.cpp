/*
 * Feeds typed lines to the model's command line and checks the way each one takes. A line is
 * either refused with its text left in place, or accepted, which clears the input and records it
 * in the history. An accepted command then starts at once or waits as a candidate with a reason
 * until it is confirmed or cancelled. Tests compare `brewCalls()` with exact argument lists, and
 * wait for the session to become idle before reading results. Commands that change the installed
 * set must also mark the inventory and update lists stale.
 */
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <QTest>

// The console's command line on the stand-in: what reaches brew, what is refused, what waits
// for confirmation, and a recalled history line (the history's rules: CommandHistoryTest).
class ModelConsoleInputTest : public QObject {
    Q_OBJECT

private:
    static const QString& forceful() {
        static const QString reason =
            QStringLiteral("uses a forceful flag that can overwrite or remove files");
        return reason;
    }

    // Setting the text and running it are separate calls on the model, so a test can read
    // `consoleInput()` afterwards: empty means the line was accepted, unchanged means it was
    // refused or ignored.
    static void submit(BrewModel& model, const QString& text) {
        model.commandLine()->setConsoleInput(text);
        model.commandLine()->runConsoleInput();
    }

private Q_SLOTS:
    // Accepted text is split at spaces and handed to brew as separate, literal arguments.
    void acceptedCommandReachesBrewLiterally_data() {
        // `typed` is the raw line, `arguments` what brew must receive, and `historyLine` what is
        // recorded, which is not simply the arguments joined again.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("historyLine");
        QTest::newRow("option with a value")
            << "info --json=v2 wget" << QStringList{"info", "--json=v2", "wget"}
            << "brew info --json=v2 wget";
        // Outer spaces and the typed prefix with the spaces after it are dropped, and a single
        // "brew " is put in front. The four spaces between "info" and "wget" remain in the
        // history, though they produce no empty arguments.
        QTest::newRow("prefix and extra spaces")
            << "  brew   info    wget  " << QStringList{"info", "wget"} << "brew info    wget";
        // The prefix is recognised in any case and is recorded in lower case.
        QTest::newRow("prefix in capitals")
            << "BREW info wget" << QStringList{"info", "wget"} << "brew info wget";
        QTest::newRow("every allowed character")
            << "search a+b@c/d.e_f-g=h 9z" << QStringList{"search", "a+b@c/d.e_f-g=h", "9z"}
            << "brew search a+b@c/d.e_f-g=h 9z";
        // A line may begin with an option; no subcommand is required.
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
        // Busy straight after submitting means that these commands start without asking first.
        QVERIFY(model->session()->busy());
        QCOMPARE(model->commandLine()->consoleInput(), QString());
        QCOMPARE(model->commandLine()->commandHistory(), QStringList{historyLine});
        QVERIFY(model->commandLine()->consoleCommandCandidate().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(harness.brewCalls(), QList<QStringList>{arguments});
        // The echoed line is built from the split arguments, so it has single spaces even where
        // the history line keeps more.
        QVERIFY(
            model->session()->output().contains(QStringLiteral("$ brew ") + arguments.join(u' ')));
    }

    // Shell syntax has no place in a brew argument: it is refused before anything runs.
    void invalidArgumentIsRejected_data() {
        // `shown` is the one word the message names, with control characters replaced.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Splitting at spaces comes first, so the bad word is "$(touch" and not the whole
        // substitution.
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
        // Dashes are allowed characters, and "--version" is accepted as a first argument, but
        // three leading dashes are refused.
        QTest::newRow("triple dash") << "---force"
                                     << "---force";
        QTest::newRow("home tilde") << "info ~/x"
                                    << "~/x";
        // Both "a;b" and "c|d" are invalid; only the first is reported.
        QTest::newRow("first bad argument is named") << "info a;b c|d"
                                                     << "a;b";
        // A line break inside the text is no separator, and never slips through as the end of
        // an argument; the console shows it as a replacement character.
        QTest::newRow("line break ending a word") << "info wget\n --force"
                                                  << "wget\uFFFD";
        // Only the escape character is replaced. The "[2J" after it is printed as ordinary text
        // and so cannot clear a terminal.
        QTest::newRow("escape sequence") << "info \x1b[2Jwget"
                                         << "\uFFFD[2Jwget";
        // Unicode's own line and paragraph separators would break the console's line too.
        QTest::newRow("line separator")
            << QStringLiteral("info a\u2028b") << QStringLiteral("a\uFFFDb");
        QTest::newRow("paragraph separator")
            << QStringLiteral("info a\u2029b") << QStringLiteral("a\uFFFDb");
    }
    void invalidArgumentIsRejected() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);

        submit(*model, typed);
        QVERIFY(!model->session()->busy());
        // Comparing the whole output shows that the message is all that was printed, with no
        // echoed command line before it.
        QCOMPARE(model->session()->output(),
                 QStringLiteral("[Cellarix] Invalid characters in \"") + shown +
                     QStringLiteral("\". Only letters, numbers, and common brew "
                                    "flags are accepted.\n"));
        // A refused line stays in the input so that it can be corrected, and it is not added to
        // the history.
        QCOMPARE(model->commandLine()->consoleInput(), typed);
        QVERIFY(model->commandLine()->commandHistory().isEmpty());
        QVERIFY(model->commandLine()->consoleCommandCandidate().isEmpty());
        QVERIFY(harness.brewCalls().isEmpty());
    }

    void tabInsideAWordMakesItInvalid() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // Only spaces separate arguments, so this is one word with a tab in it. If tabs did
        // separate, the line would become a valid install command.
        submit(*model, QStringLiteral("install\twget"));
        QVERIFY(model->session()->output().startsWith(
            QStringLiteral("[Cellarix] Invalid characters in")));
        QVERIFY(model->session()->output().contains(QStringLiteral("install")));
        QCOMPARE(model->commandLine()->consoleInput(), QStringLiteral("install\twget"));
        QVERIFY(model->commandLine()->commandHistory().isEmpty());
        QVERIFY(model->commandLine()->consoleCommandCandidate().isEmpty());
    }

    void blankInputDoesNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // Tabs and line breaks are refused inside a word, but a line made only of white space
        // counts as blank: no message, and the text is not cleared.
        submit(*model, QStringLiteral(" \t\n  "));
        QCOMPARE(model->commandLine()->consoleInput(), QStringLiteral(" \t\n  "));
        QCOMPARE(model->session()->output(), QString());
        QVERIFY(model->commandLine()->commandHistory().isEmpty());
        QVERIFY(!model->session()->busy());
    }

    void submitBeforeReadyIsIgnored() {
        ModelHarness harness;
        auto model = harness.makeModel(false);
        // The same command runs on a ready model in the tests above, so it is the model's state
        // that holds it back here. The text stays for a later try.
        submit(*model, QStringLiteral("info wget"));
        QCOMPARE(model->commandLine()->consoleInput(), QStringLiteral("info wget"));
        QVERIFY(model->commandLine()->commandHistory().isEmpty());
        QVERIFY(!model->session()->busy());
    }

    void bareBrewWordIsASubcommand() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // "brew" is dropped as a prefix only when something follows it. Alone it becomes the
        // argument itself, so the history reads "brew brew".
        submit(*model, QStringLiteral("brew"));
        QCOMPARE(model->commandLine()->consoleCommandCandidate(), QStringList{"brew"});
        QCOMPARE(model->commandLine()->consoleCommandReason(),
                 QStringLiteral("may modify your system"));
        // The history is written and the input cleared on submitting, before the question is
        // answered.
        QCOMPARE(model->commandLine()->commandHistory(), QStringList{QStringLiteral("brew brew")});
        QCOMPARE(model->commandLine()->consoleInput(), QString());
        QVERIFY(!model->session()->busy());

        model->commandLine()->confirmConsoleCommand();
        QVERIFY(model->session()->busy());
        // Confirming clears the candidate and its reason as it starts the command, so the question
        // cannot be confirmed twice.
        QVERIFY(model->commandLine()->consoleCommandCandidate().isEmpty());
        QVERIFY(model->commandLine()->consoleCommandReason().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(harness.brewCalls(), (QList<QStringList>{QStringList{"brew"}}));
    }

    void declinedCommandRunsNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submit(*model, QStringLiteral("install --force jq"));
        QCOMPARE(model->commandLine()->consoleCommandReason(), forceful());
        QCOMPARE(model->commandLine()->consoleCommandCandidate(),
                 (QStringList{"install", "--force", "jq"}));
        model->commandLine()->cancelConsoleCommand();
        QVERIFY(model->commandLine()->consoleCommandCandidate().isEmpty());
        QVERIFY(model->commandLine()->consoleCommandReason().isEmpty());
        QVERIFY(!model->session()->busy());
        QCOMPARE(model->session()->output(), QString());
        // Declining does not take the line out of the history, so it can still be recalled.
        QCOMPARE(model->commandLine()->commandHistory(), QStringList{"brew install --force jq"});
        model->commandLine()->confirmConsoleCommand(); // nothing left to confirm
        QVERIFY(!model->session()->busy());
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
        // Unlike the "brew" prefix, the subcommand is compared with its case, so the capitalised
        // word does not mark the lists.
        QTest::newRow("Upgrade capitalised") << "Upgrade" << false;
        QTest::newRow("read-only") << "info wget" << false;
        QTest::newRow("pin") << "pin wget" << false;
        QTest::newRow("uninstall by its short name") << "rm wget" << true;
        // Untapping a tap with installed formulae uninstalls them once the user agrees.
        QTest::newRow("untap") << "untap someuser/tools" << true;
        QTest::newRow("bundle cleanup") << "bundle cleanup" << true;
        QTest::newRow("bare bundle installs") << "bundle --file=Missing.Brewfile" << true;
        // For `bundle` the word after it matters too: "list" only reads, while "cleanup", or an
        // option with no subcommand, counts as a change.
        QTest::newRow("bundle list") << "bundle list --file=Missing.Brewfile" << false;
    }
    void changingCommandsMarkListsStale() {
        QFETCH(QString, typed);
        QFETCH(bool, stale);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submit(*model, typed);
        // Some rows ask first and others start at once; confirming where needed brings both to the
        // same running state.
        if (model->commandLine()->hasConsoleCommand())
            model->commandLine()->confirmConsoleCommand();
        QVERIFY(model->session()->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        // A plain split gives the expected arguments only because the rows use single spaces and
        // no "brew" prefix. A new row has to keep to that.
        QCOMPARE(harness.brewCalls(), QList<QStringList>{typed.split(u' ')});
        QCOMPARE(model->inventory()->inventoryStale(), stale);
        QCOMPARE(model->updates()->updatesStale(), stale);
    }

    void stoppedChangingCommandStillMarksListsStale() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        submit(*model, QStringLiteral("cleanup"));
        model->commandLine()->confirmConsoleCommand();
        QTRY_VERIFY_WITH_TIMEOUT(
            model->session()->output().contains(QStringLiteral("Still working")), 20000);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->session()->status(), QStringLiteral("Cancelled"));
        // A stopped cleanup may already have removed something, so cancelling does not spare the
        // lists a reload.
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
    }

    // While a command runs, submitting and confirming are ignored; text and question stay.
    void busyModelKeepsInputAndQuestion() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        submit(*model, QStringLiteral("cleanup"));
        QVERIFY(!model->commandLine()->consoleCommandCandidate().isEmpty());

        // A waiting question does not block another command: `doctor` starts, and "cleanup" stays
        // the candidate.
        submit(*model, QStringLiteral("doctor"));
        QVERIFY(model->session()->busy());
        submit(*model, QStringLiteral("info wget"));
        QCOMPARE(model->commandLine()->consoleInput(), QStringLiteral("info wget"));
        model->commandLine()->confirmConsoleCommand();
        QCOMPARE(model->commandLine()->consoleCommandCandidate(), QStringList{"cleanup"});
        // "info wget" is missing here because a line submitted while busy is not accepted and so
        // not recorded.
        QCOMPARE(model->commandLine()->commandHistory(),
                 QStringList({"brew cleanup", "brew doctor"}));

        QTRY_VERIFY_WITH_TIMEOUT(
            model->session()->output().contains(QStringLiteral("Still working")), 20000);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // Without the slow scenario, `cleanup` can end by itself within the wait below.
        harness.setScenarios(*model, {});
        model->commandLine()->confirmConsoleCommand();
        QVERIFY(model->session()->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(harness.brewCalls(), QList<QStringList>({{"doctor"}, {"cleanup"}}));
        // Confirming a candidate leaves the input line alone, so the text typed in the meantime is
        // still there.
        QCOMPARE(model->commandLine()->consoleInput(), QStringLiteral("info wget"));
    }

    // `recalled` is what the input shows after going back in the history. The prefix is normally
    // hidden, but "brew brew info" stays whole: shown as "brew info", it would run with just
    // "info".
    void recalledLineRunsTheSameCommandAgain_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("recalled");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("without brew") << "info wget"
                                      << "info wget" << QStringList{"info", "wget"};
        QTest::newRow("with brew") << "brew info wget"
                                   << "info wget" << QStringList{"info", "wget"};
        QTest::newRow("Brew in capitals") << "BREW info wget"
                                          << "info wget" << QStringList{"info", "wget"};
        // Shown without its first "brew", the line would lose its second one.
        QTest::newRow("brew twice") << "brew brew info"
                                    << "brew brew info" << QStringList{"brew", "info"};
    }
    void recalledLineRunsTheSameCommandAgain() {
        QFETCH(QString, typed);
        QFETCH(QString, recalled);
        QFETCH(QStringList, arguments);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        submit(*model, typed);
        model->commandLine()->cancelConsoleCommand(); // a command that asks first does not run
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // Counted after the first round has finished: 1 if the command ran, 0 if it asked and was
        // cancelled. The check at the end then works for both.
        const qsizetype runsBefore = harness.brewCalls().count(arguments);
        model->commandLine()->historyUp();
        QCOMPARE(model->commandLine()->consoleInput(), recalled);
        model->commandLine()->runConsoleInput();
        // A command that asks first asks again; either way the same arguments run.
        if (!model->commandLine()->consoleCommandCandidate().isEmpty()) {
            QCOMPARE(model->commandLine()->consoleCommandCandidate(), arguments);
            model->commandLine()->confirmConsoleCommand();
        }
        QVERIFY(model->session()->busy());
        // Running a recalled line also ends the browsing: the index returns to -1 and the input is
        // empty.
        QCOMPARE(model->commandLine()->historyIndex(), -1);
        QCOMPARE(model->commandLine()->consoleInput(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(harness.brewCalls().count(arguments), runsBefore + 1);
        // The recalled line is recorded in the same form as the first, and this repeat adds no
        // second entry.
        QCOMPARE(model->commandLine()->commandHistory().size(), 1);
    }
};

// The moc file is included at the end because the `Q_OBJECT` class is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(ModelConsoleInputTest)
#include "ModelConsoleInputTest.moc"
