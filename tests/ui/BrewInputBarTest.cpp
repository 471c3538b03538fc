#include "DashboardHarness.h"
#include "HeldHomebrewSearch.h"
#include "ui/Theme.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

// The brew command input on the real model and the stand-in: typing and Return, the history
// keys, the clear and run buttons, the one-shot focus request and the disabled states.
class BrewInputBarTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

    static bool idle(const DashboardHarness& panel) { return !panel.model().session()->busy(); }
    // Types `line` into the focused field and presses Return, then waits for the command.
    static bool run(DashboardHarness& panel, const QString& line) {
        QQuickItem* field = panel.find(QStringLiteral("consoleInput"));
        field->forceActiveFocus();
        panel.type(line);
        panel.press(QStringLiteral("Return"));
        return QTest::qWaitFor([&] { return idle(panel); }, 20000);
    }
    static Theme themeOf(const QQuickItem* item) { return item->property("theme").value<Theme>(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void returnRunsWhatWasTyped() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* field = panel.find(QStringLiteral("consoleInput"));
        QVERIFY(field);
        QCOMPARE(field->property("placeholderText").toString(),
                 QStringLiteral("install, upgrade, info, search …"));
        field->forceActiveFocus();
        panel.type(QStringLiteral("info jq"));
        // Every keystroke reaches the model.
        QCOMPARE(panel.model().commandLine()->consoleInput(), QStringLiteral("info jq"));
        panel.press(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(panel), 20000);
        QVERIFY(panel.models.brewCalls().contains(QStringList{"info", "jq"}));
        // The history keeps the line as a command: "brew " and the arguments.
        QCOMPARE(panel.model().commandLine()->commandHistory(), QStringList{"brew info jq"});
        // The model emptied the input; the field follows.
        QCOMPARE(field->property("text").toString(), QString());
    }

    void historyKeysLeaveTheCaretAlone() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandLine* line = panel.model().commandLine();
        QQuickItem* field = panel.find(QStringLiteral("consoleInput"));
        QVERIFY(field);

        // With no history the arrows change nothing, and the caret stays where it was.
        field->forceActiveFocus();
        panel.type(QStringLiteral("search"));
        field->setProperty("cursorPosition", 2);
        panel.press(QStringLiteral("Up"));
        panel.press(QStringLiteral("Down"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("search"));
        QCOMPARE(field->property("cursorPosition").toInt(), 2);
        QVERIFY(field->hasActiveFocus());

        line->setConsoleInput(QString());
        QVERIFY(run(panel, QStringLiteral("info jq")));
        QVERIFY(run(panel, QStringLiteral("search tree")));
        QCOMPARE(line->commandHistory(), (QStringList{"brew info jq", "brew search tree"}));

        // A draft, then Up twice to the oldest line, Down back to the newest and to the draft.
        // The field shows its own "brew": a recalled line comes without it.
        field->forceActiveFocus();
        panel.type(QStringLiteral("dr"));
        panel.press(QStringLiteral("Up"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("search tree"));
        panel.press(QStringLiteral("Up"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("info jq"));
        QCOMPARE(line->consoleInput(), QStringLiteral("info jq"));
        // The oldest line is the end: Up again keeps it and the caret where it is.
        field->setProperty("cursorPosition", 3);
        panel.press(QStringLiteral("Up"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("info jq"));
        QCOMPARE(field->property("cursorPosition").toInt(), 3);
        panel.press(QStringLiteral("Down"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("search tree"));
        panel.press(QStringLiteral("Down"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("dr"));
        QVERIFY(field->hasActiveFocus());
    }

    void clearButtonEmptiesAndRestartsTheHistory() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandLine* line = panel.model().commandLine();
        QQuickItem* clear = panel.find(QStringLiteral("clearInputButton"));
        QVERIFY(clear);
        QVERIFY(!DashboardHarness::shown(clear));
        QVERIFY(run(panel, QStringLiteral("info jq")));
        QVERIFY(run(panel, QStringLiteral("search tree")));

        QQuickItem* field = panel.find(QStringLiteral("consoleInput"));
        field->forceActiveFocus();
        panel.press(QStringLiteral("Up"));
        panel.press(QStringLiteral("Up"));
        QCOMPARE(line->consoleInput(), QStringLiteral("info jq"));
        QVERIFY(DashboardHarness::shown(clear));
        panel.click(clear);
        QCOMPARE(line->consoleInput(), QString());
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!DashboardHarness::shown(clear));
        // Browsing starts again from the newest line.
        line->historyUp();
        QCOMPARE(line->consoleInput(), QStringLiteral("search tree"));
    }

    void focusRequestIsTakenOnce() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandLine* line = panel.model().commandLine();
        QQuickItem* field = panel.find(QStringLiteral("consoleInput"));
        QVERIFY(field);
        line->setConsoleInput(QStringLiteral("info jq"));
        field->setFocus(false);
        QVERIFY(!field->hasActiveFocus());
        QMetaObject::invokeMethod(field, "selectAll");

        QSignalSpy requests(line, &CommandLine::focusInputRequestChanged);
        line->setFocusInputRequest(true);
        QTRY_VERIFY(field->hasActiveFocus());
        QTRY_VERIFY(!line->focusInputRequest());
        // The caret at the end, nothing selected.
        QCOMPARE(field->property("cursorPosition").toInt(), 7);
        QCOMPARE(field->property("selectedText").toString(), QString());
        QCOMPARE(requests.count(), 2);

        // Handled requests are not taken again: focus moved away stays away.
        field->setFocus(false);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!field->hasActiveFocus());
        QCOMPARE(requests.count(), 2);

        // Ctrl+L raises the request from anywhere in the panel.
        panel.press(QStringLiteral("Ctrl+L"));
        QTRY_VERIFY(field->hasActiveFocus());
        QTRY_VERIFY(!line->focusInputRequest());
        QCOMPARE(requests.count(), 4);
    }

    void focusRequestWhileDisabledIsStillLowered() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandLine* line = panel.model().commandLine();
        QQuickItem* field = panel.find(QStringLiteral("consoleInput"));
        field->setFocus(false);
        QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        line->setFocusInputRequest(true);
        QTRY_VERIFY(!line->focusInputRequest());
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(stopAndWaitForIdle(panel.model()));
    }

    void disabledWhileBusyOrNotReady_data() {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ready, idle") << true << false << true;
        QTest::newRow("ready, busy") << true << true << false;
        QTest::newRow("not ready, idle") << false << false << false;
        QTest::newRow("not ready, busy") << false << true << false;
    }
    void disabledWhileBusyOrNotReady() {
        QFETCH(bool, ready);
        QFETCH(bool, busy);
        QFETCH(bool, enabled);
        DashboardHarness panel;
        // Not ready: the start-up still looks for Homebrew (busy), or has not found it (idle).
        std::optional<HeldHomebrewSearch> search;
        if (!ready) {
            search.emplace(panel.models);
            QVERIFY(search->isValid());
        }
        const QString error = ready ? panel.start() : panel.startWhileFinding();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandSession* session = panel.model().session();
        if (!ready && !busy) {
            QVERIFY(search->release());
            QTRY_VERIFY_WITH_TIMEOUT(!session->busy() && session->homebrewMissing(), 10000);
        }
        QQuickItem* bar = panel.find(QStringLiteral("brewInputBar"));
        QQuickItem* field = panel.find(QStringLiteral("consoleInput"));
        QQuickItem* runButton = panel.find(QStringLiteral("runInputButton"));
        QVERIFY(bar && field && runButton);
        const Theme theme = themeOf(bar);
        panel.model().commandLine()->setConsoleInput(QStringLiteral("info jq"));

        // A command starts only while Homebrew is usable.
        if (ready && busy)
            QVERIFY(startCommandThatRunsUntilStopped(panel.model()));
        QCOMPARE(session->ready(), ready);
        QCOMPARE(session->busy(), busy);
        QCOMPARE(field->isEnabled(), enabled);
        QCOMPARE(runButton->isEnabled(), enabled);
        QCOMPARE(runButton->property("labelColor").value<QColor>(),
                 enabled ? theme.accent : theme.tertiaryText);
        // The run button is never dimmed as a whole: its icon colour tells the state.
        QCOMPARE(runButton->opacity(), 1.0);

        // Nothing typed: Run is disabled even when the field is not. Homebrew is found (the held
        // search goes on, or Retry searches again) and the command is stopped.
        if (!ready) {
            QVERIFY(search->placeBrew());
            if (busy)
                QVERIFY(search->release());
            else
                session->prepare();
            QTRY_VERIFY_WITH_TIMEOUT(session->ready() && !session->busy(), 10000);
        } else if (busy) {
            QVERIFY(stopAndWaitForIdle(panel.model()));
        }
        panel.model().commandLine()->setConsoleInput(QString());
        QVERIFY(field->isEnabled());
        QVERIFY(!runButton->isEnabled());
        QCOMPARE(runButton->property("labelColor").value<QColor>(), theme.tertiaryText);
    }
};

QTEST_MAIN(BrewInputBarTest)
#include "BrewInputBarTest.moc"
