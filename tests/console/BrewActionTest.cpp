/*
 * Pins down the fixed list of brew actions: their order, texts, arguments and kind, how one is
 * looked up, and which have a shortcut. The data function numbers its rows as it adds them, and
 * the test uses that number as an index into BrewAction::all(), so the rows must stand in the same
 * order as the list. A new action therefore needs a row at the matching place and a new expected
 * size.
 */
#include "console/BrewAction.h"
#include "console/KeyboardShortcuts.h"

#include <QTest>

using Kind = BrewAction::Kind;

class BrewActionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogue_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<QString>("commandLabel");
        QTest::addColumn<Kind>("kind");

        // Captured by reference in the lambda, so each call takes the next index: update gets 0,
        // services 9 and pin 11.
        int position = 0;
        const auto row = [&](const char* command, const char* title, const char* detail,
                             const char* icon, const QStringList& argv, const char* label,
                             Kind kind) {
            QTest::newRow(command)
                << position++ << QString::fromUtf8(command) << QString::fromUtf8(title)
                << QString::fromUtf8(detail) << QString::fromUtf8(icon) << argv
                << QString::fromUtf8(label) << kind;
        };
        row("update", "Update", "Refresh Homebrew & package definitions",
            "arrow.triangle.2.circlepath", {"update"}, "brew update", Kind::Run);
        row("outdated", "Outdated", "Find packages with newer versions", "magnifyingglass",
            {"outdated"}, "brew outdated", Kind::Run);
        row("upgrade", "Upgrade", "Install available package upgrades", "arrow.up.circle",
            {"upgrade"}, "brew upgrade", Kind::Run);
        row("cleanup", "Cleanup", "Remove old versions & stale downloads", "sparkles", {"cleanup"},
            "brew cleanup", Kind::Run);
        row("autoremove", "Autoremove", "Uninstall unneeded dependencies", "shippingbox",
            {"autoremove"}, "brew autoremove", Kind::Run);
        row("doctor", "Doctor", "Check configuration & system health", "stethoscope", {"doctor"},
            "brew doctor", Kind::Run);
        // The <text> placeholder belongs to the label alone; argv stops at the subcommand.
        row("search", "Search", "Find formulae and casks by name", "text.magnifyingglass",
            {"search"}, "brew search <text>", Kind::Prompt);
        row("info", "Info", "Show version, dependencies & caveats", "info.circle", {"info"},
            "brew info <formula>", Kind::Prompt);
        row("leaves", "Leaves", "List packages you installed directly", "leaf", {"leaves"},
            "brew leaves", Kind::Run);
        // Two arguments here, although the id is the single word services.
        row("services", "Services", "Start, stop & restart background daemons", "server.rack",
            {"services", "list"}, "brew services list", Kind::Run);
        // The label names dump but argv does not, so the arguments cannot be derived by splitting
        // the label.
        row("bundle", "Bundle", "Back up installs to a Brewfile", "arrow.down.doc", {"bundle"},
            "brew bundle dump", Kind::Export);
        row("pin", "Pin", "Hold a package at its current version", "pin", {"pin"},
            "brew pin <formula>", Kind::Prompt);
    }

    void catalogue() {
        QFETCH(int, position);
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, icon);
        QFETCH(QStringList, argv);
        QFETCH(QString, commandLabel);
        QFETCH(Kind, kind);

        // Must come before at(): a failed QCOMPARE returns from the function, so past this line
        // the positions 0 to 11 are in range.
        QCOMPARE(BrewAction::all().size(), 12);
        const BrewAction& action = BrewAction::all().at(position);
        QCOMPARE(action.id(), command);
        QCOMPARE(action.title, title);
        QCOMPARE(action.detail, detail);
        QCOMPARE(action.icon, icon);
        QCOMPARE(action.argv(), argv);
        QCOMPARE(action.commandLabel(), commandLabel);
        QCOMPARE(action.kind, kind);
    }

    void findIsExact() {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(BrewAction::find(u"services")->argv(), (QStringList{"services", "list"}));
        // Lookup is case-sensitive and goes by id, so neither a capital letter nor the full
        // argument text matches.
        QVERIFY(!BrewAction::find(u"Services"));
        QVERIFY(!BrewAction::find(u"services list"));
    }

    // Only the six run-now maintenance actions have a keyboard shortcut of their own.
    void actionsWithShortcuts() {
        QStringList withShortcut;
        for (const BrewAction& action : BrewAction::all()) {
            if (KeyboardShortcuts::find(action.command))
                withShortcut.append(action.command);
        }
        // The order follows all(). Kind::Run is not what decides: leaves and services have it too,
        // yet are absent here.
        QCOMPARE(withShortcut,
                 (QStringList{"update", "outdated", "upgrade", "cleanup", "autoremove", "doctor"}));
    }
};

QTEST_GUILESS_MAIN(BrewActionTest)
#include "BrewActionTest.moc"
