/*
 * Pins the shortcut table entry by entry and then the lookups by id. The expected rows are written
 * out by hand and compared by index, so a shortcut that is added, moved or renamed needs its row
 * changed too. Further tests check links between entries, such as unique ids, known groups and
 * pairs that share a key. The last test starts this same program again as a child process, since
 * asking for an unknown id is expected to end the process that does it.
 */
#include "console/KeyboardShortcuts.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <sys/resource.h>

namespace {

// Set in the child copy of this test that must stop on an unknown id.
constexpr char unknownIdVariable[] = "CELLARIX_TEST_UNKNOWN_SHORTCUT_ID";

} // namespace

class KeyboardShortcutsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void table_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("linuxText");
        QTest::addColumn<QString>("group");

        // Counts up once per row, so the order of the calls below is the expected order of the
        // table: "update" is 0, "tab1" is 6 and "quit" is 18.
        int position = 0;
        const auto row = [&](const char* id, const char* title, const char* display,
                             const char* linuxText, const char* group) {
            QTest::newRow(id) << position++ << QString::fromUtf8(id) << QString::fromUtf8(title)
                              << QString::fromUtf8(display) << QString::fromUtf8(linuxText)
                              << QString::fromUtf8(group);
        };
        row("update", "Update", "⌘U", "Ctrl+U", "Maintenance");
        row("outdated", "Outdated", "⌘O", "Ctrl+O", "Maintenance");
        row("upgrade", "Upgrade", "⌘⇧U", "Ctrl+Shift+U", "Maintenance");
        row("cleanup", "Cleanup", "⌘K", "Ctrl+K", "Maintenance");
        row("autoremove", "Autoremove", "⌘⇧A", "Ctrl+Shift+A", "Maintenance");
        row("doctor", "Doctor", "⌘D", "Ctrl+D", "Maintenance");
        row("tab1", "Maintenance tab", "⌘1", "Ctrl+1", "Navigation");
        row("tab2", "Installed tab", "⌘2", "Ctrl+2", "Navigation");
        row("tab3", "Updates tab", "⌘3", "Ctrl+3", "Navigation");
        row("check", "Check (refresh list)", "⌘R", "Ctrl+R", "Updates");
        row("refreshdef", "Refresh definitions", "⌘⇧R", "Ctrl+Shift+R", "Updates");
        row("export", "Export Brewfile", "⌘E", "Ctrl+E", "Brewfile");
        row("restore", "Restore Brewfile", "⌘⇧B", "Ctrl+Shift+B", "Brewfile");
        row("copy", "Copy output", "⌘⇧C", "Ctrl+Shift+C", "Console");
        row("clear", "Clear console", "⌘⌫", "Ctrl+Backspace", "Console");
        row("stop", "Stop command", "⌘.", "Ctrl+.", "Console");
        row("focusinput", "Focus brew input", "⌘L", "Ctrl+L", "Console");
        row("close", "Close panel", "⌘W", "Ctrl+W", "Panel");
        row("quit", "Quit Cellarix", "⌘Q", "Ctrl+Q", "Panel");
    }

    void table() {
        QFETCH(int, position);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, display);
        QFETCH(QString, linuxText);
        QFETCH(QString, group);

        // Checked before at(), because QCOMPARE returns on a mismatch: a table that is too short
        // is reported here instead of being indexed past its end.
        QCOMPARE(KeyboardShortcuts::all().size(), 19);
        const ShortcutEntry& entry = KeyboardShortcuts::all().at(position);
        QCOMPARE(entry.id, id);
        QCOMPARE(entry.title, title);
        QCOMPARE(entry.display, display);
        QCOMPARE(entry.group, group);
        QCOMPARE(entry.portableText(), linuxText);
#ifndef Q_OS_MACOS
        QCOMPARE(entry.nativeText(), linuxText);
#else
        QCOMPARE(entry.nativeText(), display);
#endif
        // Keys are lower case; Shift only ever comes from the modifiers.
        if (entry.key.kind == ShortcutKey::Kind::Character)
            QCOMPARE(entry.key.character, entry.key.character.toLower());
        // Qt maps ControlModifier to the Command key on macOS, so one flag stands for both ⌘ and
        // Ctrl.
        QVERIFY(entry.modifiers.testFlag(Qt::ControlModifier));
        QCOMPARE(entry.modifiers.testFlag(Qt::ShiftModifier), display.contains(u'⇧'));
    }

    void idsAreUniqueAndGroupsKnown() {
        QSet<QString> ids;
        QSet<QString> groups;
        for (const ShortcutEntry& entry : KeyboardShortcuts::all()) {
            QVERIFY2(!ids.contains(entry.id), qPrintable(entry.id));
            ids.insert(entry.id);
            QVERIFY2(KeyboardShortcuts::groupOrder().contains(entry.group),
                     qPrintable(entry.group));
            groups.insert(entry.group);
        }
        // The groups have an order of their own: Navigation leads here, though the table begins
        // with Maintenance. The outer parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        QCOMPARE(
            KeyboardShortcuts::groupOrder(),
            (QStringList{"Navigation", "Maintenance", "Updates", "Brewfile", "Console", "Panel"}));
        // Each group found is known to be in the list by now, so equal sizes mean that no listed
        // group is without entries.
        QCOMPARE(groups.size(), KeyboardShortcuts::groupOrder().size());
    }

    void keyEquivalents_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("key");

        QTest::newRow("letter") << "update" << int(Qt::Key_U);
        QTest::newRow("digit") << "tab1" << int(Qt::Key_1);
        QTest::newRow("period") << "stop" << int(Qt::Key_Period);
        QTest::newRow("delete") << "clear" << int(Qt::Key_Backspace);
    }

    void keyEquivalents() {
        QFETCH(QString, id);
        QFETCH(int, key);
        QCOMPARE(int(KeyboardShortcuts::entry(id).key.keyEquivalent()), key);
    }

    void sharedKeysDifferOnlyByShift_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("shifted");
        QTest::newRow("u") << "update"
                           << "upgrade";
        QTest::newRow("r") << "check"
                           << "refreshdef";
    }

    void sharedKeysDifferOnlyByShift() {
        QFETCH(QString, plain);
        QFETCH(QString, shifted);
        const ShortcutEntry a = KeyboardShortcuts::entry(plain);
        const ShortcutEntry b = KeyboardShortcuts::entry(shifted);
        QCOMPARE(a.key, b.key);
        // This would also hold if both entries had Shift; the next check rules that out.
        QCOMPARE(a.modifiers | Qt::ShiftModifier, b.modifiers);
        QVERIFY(a.modifiers != b.modifiers);
    }

    void deleteKeyHasNoCharacter() {
        const ShortcutKey key = KeyboardShortcuts::entry(u"clear").key;
        QCOMPARE(key, ShortcutKey::backspace());
        // Backspace is told by its kind and carries no character, so code that reads character has
        // to look at kind first.
        QVERIFY(key.character.isNull());
    }

    void findIsExactAndCaseSensitive() {
        // "update" is the table's first row. Another case, a prefix and an empty id each give
        // nullopt, not a near match.
        QCOMPARE(KeyboardShortcuts::find(u"update"), KeyboardShortcuts::all().first());
        QCOMPARE(KeyboardShortcuts::find(u"Update"), std::nullopt);
        QCOMPARE(KeyboardShortcuts::find(u"updat"), std::nullopt);
        QCOMPARE(KeyboardShortcuts::find(u""), std::nullopt);
        QCOMPARE(KeyboardShortcuts::entry(u"quit").title, QStringLiteral("Quit Cellarix"));
    }

    // An unknown id is a programming error: a copy of this test that asks for one must stop
    // with the id in its message.
    void unknownIdStopsTheProgram() {
        // The child started below takes this branch; without it, it would start a child of its
        // own, and so on.
        if (qEnvironmentVariableIsSet(unknownIdVariable)) {
            KeyboardShortcuts::entry(qEnvironmentVariable(unknownIdVariable));
            QFAIL("entry() returned for an unknown id");
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // "Refresh" begins a title in the table ("Refresh definitions") but is nobody's id.
        environment.insert(QString::fromLatin1(unknownIdVariable), QStringLiteral("Refresh"));
        // Keeps Qt Test from running a debugger for a stack trace when the child crashes.
        environment.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs in the child between fork and exec, so the parent keeps its own limit. With a limit
        // of 0 the expected crash leaves no core file.
        child.setChildProcessModifier([] {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
        });
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("unknownIdStopsTheProgram")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        // A failed check alone would end the child with a normal exit and a non-zero code, so
        // CrashExit tells a real stop from the QFAIL above.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, output.constData());
        QVERIFY2(output.contains("Unknown shortcut id: Refresh"), output.constData());
        QVERIFY2(!output.contains("returned for an unknown id"), output.constData());
    }
};

// No GUI is needed, but the QCoreApplication made here is: applicationFilePath() depends on it.
QTEST_GUILESS_MAIN(KeyboardShortcutsTest)
#include "KeyboardShortcutsTest.moc"
