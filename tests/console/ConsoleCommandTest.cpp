/*
 * Runs argument lists through ConsoleCommand::destructiveReason, typed text through parse and
 * outside text through ConsoleText::visible, each against a table of rows. An empty string in a
 * table stands for no confirmation reason or no refusal. The tables meet in two places: a lone
 * brew parses to the argument brew, which the confirmation table treats as an unknown subcommand,
 * and a refusal shows the bad argument with the same replacement character that visible() puts in
 * for controls.
 */
#include "console/ConsoleCommand.h"
#include "console/ConsoleText.h"

#include <QTest>

// The rules of a typed brew command: how text becomes arguments or a refusal, which commands
// wait for confirmation, and how outside text is shown in the console.
class ConsoleCommandTest : public QObject {
    Q_OBJECT

private:
    // Shared by the rows in which a forceful flag decides; kept outside the slots section because
    // it is no test.
    static const QString& forceful() {
        static const QString reason =
            QStringLiteral("uses a forceful flag that can overwrite or remove files");
        return reason;
    }

private Q_SLOTS:
    void confirmationRule_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason"); // empty: no confirmation
        // The fallback reason, expected for a subcommand that is on no list, so an unknown command
        // needs confirmation too.
        const QString modify = QStringLiteral("may modify your system");
        const QString bundleInstall = QStringLiteral("installs everything listed in a Brewfile");

        QTest::newRow("empty") << QStringList{} << QString();
        // The flag decides before the subcommand does: install has a reason of its own, yet the
        // forceful one is expected. In the next row even list, otherwise free of confirmation,
        // gets a reason this way.
        QTest::newRow("--force after install")
            << QStringList{"install", "--force", "wget"} << forceful();
        QTest::newRow("-F after a read-only command") << QStringList{"list", "-F"} << forceful();
        QTest::newRow("--force-bottle")
            << QStringList{"install", "--force-bottle", "x"} << forceful();
        QTest::newRow("--overwrite") << QStringList{"link", "--overwrite", "x"} << forceful();
        QTest::newRow("forceful flag beats bundle dump")
            << QStringList{"bundle", "dump", "--force"} << forceful();
        // Flags count as forceful only after the first argument. In first place --force is read as
        // a subcommand, and an unknown one, so the fallback applies.
        QTest::newRow("--force as subcommand") << QStringList{"--force"} << modify;
        QTest::newRow("-f as subcommand") << QStringList{"-f", "wget"} << modify;
        QTest::newRow("unknown subcommand") << QStringList{"brew"} << modify;
        // The harmless-looking list argument makes no difference; services falls under the
        // fallback reason.
        QTest::newRow("services") << QStringList{"services", "list"} << modify;
        // The subcommand is compared without regard to case, here and in the bundle INSTALL and
        // INFO rows below.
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

        // bundle without a subcommand counts as an install, and flags alone do not change that.
        QTest::newRow("bundle alone") << QStringList{"bundle"} << bundleInstall;
        QTest::newRow("bundle flags only") << QStringList{"bundle", "--global"} << bundleInstall;
        QTest::newRow("bundle INSTALL") << QStringList{"bundle", "INSTALL"} << bundleInstall;
        QTest::newRow("bundle exec") << QStringList{"bundle", "exec", "make"} << bundleInstall;
        // Flags are skipped when looking for the bundle subcommand: --verbose is passed over and
        // dump decides.
        QTest::newRow("bundle flag then dump") << QStringList{"bundle", "--verbose", "dump"}
                                               << QStringLiteral("writes a Brewfile to disk");
        QTest::newRow("bundle check") << QStringList{"bundle", "check"} << QString();

        const QStringList readOnly = {"list",      "ls",       "info",   "abv",      "search",
                                      "home",      "homepage", "desc",   "outdated", "deps",
                                      "uses",      "leaves",   "doctor", "dr",       "config",
                                      "--version", "-v",       "--help", "-h",       "help",
                                      "commands",  "options",  "cat",    "which",    "tap-info",
                                      "analytics", "shellenv", "casks",  "formulae"};
        // Catches a command lost from the list or added to it by accident; a failure leaves the
        // function before these rows are added.
        QCOMPARE(readOnly.size(), 29);
        for (const QString& command : readOnly)
            QTest::newRow(qPrintable(QStringLiteral("read-only ") + command))
                << QStringList{command, "wget"} << QString();
        QTest::newRow("read-only INFO") << QStringList{"INFO", "wget"} << QString();
    }
    void confirmationRule() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        // Turns the empty table cell into nullopt, so a result that is present but empty would
        // fail.
        const std::optional<QString> expected =
            reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
        QCOMPARE(ConsoleCommand::destructiveReason(arguments), expected);
    }

    void parse_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("rejected"); // the argument as the refusal shows it
        QTest::newRow("plain") << "info wget" << QStringList{"info", "wget"} << "brew info wget"
                               << QString();
        // The prefix matches in any case and is written back as lower-case brew. Arguments split
        // at runs of spaces, while the line loses its outer spaces and keeps the three between
        // info and wget.
        QTest::newRow("prefix, spaces kept in the line")
            << "  BREW   info   wget " << QStringList{"info", "wget"} << "brew info   wget"
            << QString();
        QTest::newRow("blank") << "   " << QStringList{} << QString() << QString();
        // With nothing after it, brew is not taken as a prefix but as the argument itself, hence
        // the doubled line.
        QTest::newRow("prefix only") << "brew " << QStringList{"brew"} << "brew brew" << QString();
        // One bad argument empties the whole result, info included, and the refusal quotes that
        // argument alone.
        QTest::newRow("shell text") << "info $(id)" << QStringList{} << QString() << "$(id)";
        QTest::newRow("trailing line feed")
            << QStringLiteral("info wget\n") << QStringList{"info", "wget"} << "brew info wget"
            << QString();
        // Just the escape character is replaced; the printable [2J after it stays.
        QTest::newRow("escape sequence") << QStringLiteral("info a\x1b[2Jb") << QStringList{}
                                         << QString() << QStringLiteral("a\uFFFD[2Jb");
        // U+2028 does not split arguments, so a and b are shown as one rejected argument; the same
        // holds for U+2029 and an inner carriage return below.
        QTest::newRow("line separator") << QStringLiteral("info a\u2028b") << QStringList{}
                                        << QString() << QStringLiteral("a\uFFFDb");
        QTest::newRow("paragraph separator") << QStringLiteral("info a\u2029b") << QStringList{}
                                             << QString() << QStringLiteral("a\uFFFDb");
        QTest::newRow("carriage return inside") << QStringLiteral("info a\rb") << QStringList{}
                                                << QString() << QStringLiteral("a\uFFFDb");
    }
    void parse() {
        QFETCH(QString, typed);
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        QFETCH(QString, rejected);
        const ConsoleCommand::Parsed parsed = ConsoleCommand::parse(typed);
        QCOMPARE(parsed.arguments, arguments);
        QCOMPARE(parsed.line, line);
        // Blank input is not accepted and yet has no refusal, so an empty rejection does not prove
        // that there is a command to run.
        QCOMPARE(parsed.accepted(), !arguments.isEmpty());
        if (rejected.isEmpty()) {
            QCOMPARE(parsed.rejection, QString());
        } else {
            QCOMPARE(parsed.rejection,
                     QStringLiteral("[Cellarix] Invalid characters in \"%1\". Only letters, "
                                    "numbers, and common brew flags are accepted.")
                         .arg(rejected));
        }
    }

    void visibleReplacesEveryControl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "/home/a b/Brewfile"
                               << "/home/a b/Brewfile";
        QTest::newRow("tab kept") << "a\tb"
                                  << "a\tb";
        // One replacement for each control: four go in and four come out, so CR and LF are not
        // merged.
        QTest::newRow("C0") << QStringLiteral("a\r\n\b\x1b")
                            << QStringLiteral("a\uFFFD\uFFFD\uFFFD\uFFFD");
        QTest::newRow("DEL and C1")
            << QStringLiteral("a\x7f\u0085\u009b") << QStringLiteral("a\uFFFD\uFFFD\uFFFD");
        QTest::newRow("separators")
            << QStringLiteral("\u2028\u2029") << QStringLiteral("\uFFFD\uFFFD");
        QTest::newRow("letters kept") << QStringLiteral("café ✓") << QStringLiteral("café ✓");
    }
    void visibleReplacesEveryControl() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ConsoleText::visible(text), shown);
    }
};

QTEST_GUILESS_MAIN(ConsoleCommandTest)
#include "ConsoleCommandTest.moc"
