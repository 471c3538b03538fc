/*
 * Each test but the one for the message text puts a shell script named sudo first in the PATH of a
 * panel's session, starts a cask install and drives the password prompt with keys and clicks.
 * Evidence comes from two sides: the state of the bar and the session, and a log in which the
 * script notes what kind of answer reached it. The usual order is startWithFakeSudo,
 * askForPassword, a wait until the model awaits a password, the input, a wait until the session is
 * no longer busy, and only then a look at the log. Panel, script folder and log are local to a
 * test, so no answers carry over between tests.
 */
#include "DashboardHarness.h"
#include "model/ModelTestSeam.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the statically linked QML module into this executable; without it the linker may drop the
// plugin and the panel's import would not resolve.
Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// Both scripts spell this text out themselves, so a change here must be made in them too, or the
// correct password is logged as wrong.
const QString testPassword = QStringLiteral("open-sesame");

// Stands in for sudo -A: asks the askpass helper once, as sudo does, and notes in `log` whether
// the answer was the expected password, another text or nothing (then fails, as sudo would).
const char* fakeSudo = R"(#!/bin/sh
answer=$("$SUDO_ASKPASS" "[sudo] password for you: ")
if [ "$answer" = 'open-sesame' ]; then echo right >> '%1'; exit 0; fi
if [ -z "$answer" ]; then echo empty >> '%1'; else echo wrong >> '%1'; fi
exit 1
)";

// Stands in for sudo -A with its three tries: after a wrong answer it says so and asks the
// helper again, from the same process, as sudo does.
const char* retryingSudo = R"(#!/bin/sh
for try in 1 2 3; do
  "$SUDO_ASKPASS" "[sudo] password for you: " > '%1.answer'
  answer=$(cat '%1.answer')
  if [ "$answer" = 'open-sesame' ]; then echo right >> '%1'; exit 0; fi
  if [ -z "$answer" ]; then echo empty >> '%1'; exit 1; fi
  echo wrong >> '%1'
  echo 'Sorry, try again.' >&2
done
exit 1
)";

} // namespace

// The password bar on the real model: a cask install asks sudo for the password through the
// askpass channel, and the bar answers it once, or declines it.
class PasswordPromptBarTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

    // A panel whose commands find the fake sudo first in PATH; `log` receives its notes.
    static QString startWithFakeSudo(DashboardHarness& panel, QTemporaryDir& bin, QString* log,
                                     const char* sudo = fakeSudo) {
        // The panel starts first because the PATH extended below is read from its running session.
        QString error = panel.start({QStringLiteral("sudo")});
        if (!error.isEmpty())
            return error;
        // Nothing is written to a folder that could not be made; the text returned here becomes
        // the failure message of the calling test.
        if (!bin.isValid())
            return QStringLiteral("no folder for the fake sudo");
        *log = bin.filePath(QStringLiteral("answers.log"));
        QFile script(bin.filePath(QStringLiteral("sudo")));
        // arg() replaces every %1 in the script with the log's path, so one argument serves all
        // the echo lines, and '%1.answer' in the retrying script becomes a file beside the log. A
        // failed write returns -1.
        if (!script.open(QIODevice::WriteOnly) ||
            script.write(QString::fromLatin1(sudo).arg(*log).toUtf8()) < 0)
            return QStringLiteral("cannot write the fake sudo");
        // Closing flushes the buffered text, so the shell cannot meet an empty or cut-off script.
        script.close();
        // setPermissions replaces the whole set, so reading has to be named again beside
        // execution: the shell must read the script to run it.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString path = panel.model().session()->environment().value(QStringLiteral("PATH"));
        // The old PATH stays behind the new folder, so only sudo is replaced and other commands
        // are found as before.
        ModelTestSeam::setVariable(panel.model(), QStringLiteral("PATH"),
                                   bin.path() + QLatin1Char(':') + path);
        return {};
    }
    static QStringList notes(const QString& log) {
        QFile file(log);
        // The script creates the log with its first note, so a missing file means that no answer
        // has arrived, and it reads as an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Each echo ends its line, so "wrong\nright\n" would split into three parts; skipping the
        // empty last one leaves {"wrong", "right"}.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static void askForPassword(DashboardHarness& panel) {
        // Callers have to wait for awaitingPassword afterwards, because the request comes from a
        // separate process that must first reach the script.
        ModelTestSeam::execute(panel.model(), {QStringLiteral("install"), QStringLiteral("--cask"),
                                               QStringLiteral("firefox")});
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        // This affects QSettings objects created later, so it has to run before the first panel
        // exists.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void submitsTheDraftExactlyOnce_data() {
        QTest::addColumn<QString>("how");
        // Return while the field has the keyboard, Return with the keyboard elsewhere in the
        // panel (the default button), and a click on Submit.
        QTest::newRow("Return in the field") << "field";
        QTest::newRow("Return elsewhere") << "panel";
        QTest::newRow("Submit button") << "click";
    }
    void submitsTheDraftExactlyOnce() {
        QFETCH(QString, how);
        DashboardHarness panel;
        QTemporaryDir bin;
        // The log lies inside bin, whose folder is deleted with it, so bin has to outlive the last
        // call of notes.
        QString log;
        const QString error = startWithFakeSudo(panel, bin, &log);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandSession* session = panel.model().session();
        QQuickItem* bar = panel.find(QStringLiteral("passwordBar"));
        QQuickItem* field = panel.find(QStringLiteral("passwordField"));
        QQuickItem* submit = panel.find(QStringLiteral("passwordSubmitButton"));
        QVERIFY(bar && field && submit);
        QVERIFY(!DashboardHarness::shown(bar));

        askForPassword(panel);
        QTRY_VERIFY_WITH_TIMEOUT(awaitingPassword(panel.model()), 20000);
        QVERIFY(DashboardHarness::shown(bar));
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
        // Nothing to send yet: Submit is dimmed and Return does nothing.
        QVERIFY(!submit->isEnabled());
        // If Return sent the empty draft, the script would note "empty" and fail, and the request
        // would be over before anything was typed.
        panel.press(QStringLiteral("Return"));
        QVERIFY(awaitingPassword(panel.model()));

        panel.type(testPassword);
        QCOMPARE(field->property("text").toString(), testPassword);
        QVERIFY(submit->isEnabled());
        // The text property holds the real characters; displayText is what is drawn, and it must
        // differ.
        QVERIFY(field->property("displayText").toString() != testPassword);

        if (how == QLatin1String("click")) {
            panel.click(submit);
        } else {
            if (how == QLatin1String("panel"))
                field->setFocus(false);
            // Confirms that the row tests what it says: if the field kept the keyboard in the
            // "panel" row, that row would only repeat the first one.
            QCOMPARE(field->hasActiveFocus(), how == QLatin1String("field"));
            panel.press(QStringLiteral("Return"));
        }
        // Sent, and nothing of it kept: not in the field or its undo history.
        QVERIFY(!awaitingPassword(panel.model()));
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!field->property("canUndo").toBool());
        QVERIFY(!DashboardHarness::shown(bar));

        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 20000);
        // Comparing the whole list also catches a second run of the script or an additional wrong
        // or empty answer.
        QCOMPARE(notes(log), QStringList{QStringLiteral("right")});
        QVERIFY(!session->failed());
        QVERIFY(!session->output().contains(testPassword));
    }

    void cancelDeclinesAndDropsTheDraft_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "click";
        QTest::newRow("Escape") << "Escape";
    }
    void cancelDeclinesAndDropsTheDraft() {
        QFETCH(QString, how);
        DashboardHarness panel;
        QTemporaryDir bin;
        QString log;
        const QString error = startWithFakeSudo(panel, bin, &log);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The spy must exist before Escape is pressed. The signal is named as text because
        // QQuickItem, the type of the root, declares no such member.
        QSignalSpy closing(panel.root(), SIGNAL(escapeNotConsumed()));
        CommandSession* session = panel.model().session();
        QQuickItem* field = panel.find(QStringLiteral("passwordField"));
        QVERIFY(field);

        askForPassword(panel);
        QTRY_VERIFY_WITH_TIMEOUT(awaitingPassword(panel.model()), 20000);
        QTRY_VERIFY(field->hasActiveFocus());
        panel.type(QStringLiteral("half-typed"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("half-typed"));

        if (how == QLatin1String("click"))
            panel.click(panel.find(QStringLiteral("passwordCancelButton")));
        else
            panel.press(how);
        // For the Escape row, how is also the key's name. The checks that follow do not wait, so
        // the request must end and the draft vanish while the input is being handled.
        QVERIFY(!awaitingPassword(panel.model()));
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!field->property("canUndo").toBool());
        // Escape is used up by declining the password and must not travel on to the panel.
        QCOMPARE(closing.count(), 0);

        // sudo got an empty answer and the install stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 20000);
        QCOMPARE(notes(log), QStringList{QStringLiteral("empty")});
        QVERIFY(session->failed());
    }

    // A password sudo rejected is not sent again: the bar comes back empty and says so, and
    // the next password typed is the one sent.
    void aRejectedPasswordIsAskedAgain() {
        DashboardHarness panel;
        QTemporaryDir bin;
        QString log;
        const QString error = startWithFakeSudo(panel, bin, &log, retryingSudo);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandSession* session = panel.model().session();
        QQuickItem* field = panel.find(QStringLiteral("passwordField"));
        QQuickItem* note = panel.find(QStringLiteral("passwordRejectedMessage"));
        QVERIFY(field && note);

        askForPassword(panel);
        QTRY_VERIFY_WITH_TIMEOUT(awaitingPassword(panel.model()), 20000);
        QVERIFY(!DashboardHarness::shown(note));
        QTRY_VERIFY(field->hasActiveFocus());
        // One letter short of the expected password, so the script notes "wrong" and asks again
        // within the same run.
        panel.type(QStringLiteral("open-sesam"));
        panel.press(QStringLiteral("Return"));

        // Sending ends the first request at once, as submitsTheDraftExactlyOnce checks, so this
        // wait is met by the second request and not by the old one.
        QTRY_VERIFY_WITH_TIMEOUT(awaitingPassword(panel.model()), 20000);
        QVERIFY(currentJob(panel.model())->passwordRejected());
        QVERIFY(DashboardHarness::shown(note));
        QCOMPARE(note->property("text").toString(),
                 QStringLiteral("That password was not accepted."));
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!field->property("canUndo").toBool());
        // The script writes its note before it asks again, so the line is certain to be there once
        // the second request is open.
        QCOMPARE(notes(log), QStringList{QStringLiteral("wrong")});

        QTRY_VERIFY(field->hasActiveFocus());
        panel.type(testPassword);
        panel.press(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 20000);
        QCOMPARE(notes(log), QStringList({QStringLiteral("wrong"), QStringLiteral("right")}));
        QVERIFY(!session->failed());
        QVERIFY(!DashboardHarness::shown(note));
        QVERIFY(!session->output().contains(testPassword));
    }

    // A request that ends without an answer (the command is stopped) leaves nothing typed in the
    // field, and a new request starts empty.
    void stoppingTheCommandEmptiesTheField() {
        DashboardHarness panel;
        QTemporaryDir bin;
        QString log;
        const QString error = startWithFakeSudo(panel, bin, &log);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandSession* session = panel.model().session();
        QQuickItem* field = panel.find(QStringLiteral("passwordField"));
        QVERIFY(field);

        askForPassword(panel);
        QTRY_VERIFY_WITH_TIMEOUT(awaitingPassword(panel.model()), 20000);
        QTRY_VERIFY(field->hasActiveFocus());
        panel.type(QStringLiteral("half-typed"));
        session->stop();
        // Checked without waiting: stopping has to withdraw the request and clear the draft before
        // stop() returns.
        QVERIFY(!awaitingPassword(panel.model()));
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!field->property("canUndo").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 20000);

        askForPassword(panel);
        QTRY_VERIFY_WITH_TIMEOUT(awaitingPassword(panel.model()), 20000);
        QCOMPARE(field->property("text").toString(), QString());
        // Declines through the job instead of the bar, since here only the end of the command
        // matters.
        currentJob(panel.model())->cancelPassword();
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 20000);
        // Only "right" is ruled out, so the test does not depend on whether the stopped script
        // still managed to log a line.
        QVERIFY(!notes(log).contains(QStringLiteral("right")));
    }

    void textNamesThisDesktopsPassword() {
        // No command runs here, so the panel starts without the fake sudo and the text is read
        // while no password is requested.
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* message = panel.find(QStringLiteral("passwordMessage"));
        QVERIFY(message);
#ifdef Q_OS_MACOS
        const QString expected =
            QStringLiteral("Homebrew needs your Mac password to install this app.");
#else
        const QString expected =
            QStringLiteral("Homebrew needs your password to install this app.");
#endif
        QCOMPARE(message->property("text").toString(), expected);
    }

    void screenshotOfTheBar() {
        DashboardHarness panel;
        QTemporaryDir bin;
        QString log;
        const QString error = startWithFakeSudo(panel, bin, &log);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CommandSession* session = panel.model().session();
        askForPassword(panel);
        QTRY_VERIFY_WITH_TIMEOUT(awaitingPassword(panel.model()), 20000);
        panel.type(QStringLiteral("secret"));
        // The panel's height can lag behind its content when the bar appears; waiting until they
        // agree keeps the picture from being taken halfway.
        QTRY_VERIFY(panel.root()->height() == panel.root()->implicitHeight());
        const QString failure = panel.screenshot(QStringLiteral("password-bar"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Ends the waiting script before its folder is deleted at the end of the test.
        currentJob(panel.model())->cancelPassword();
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 20000);
    }
};

QTEST_MAIN(PasswordPromptBarTest)
#include "PasswordPromptBarTest.moc"
