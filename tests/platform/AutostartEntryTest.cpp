/*
 * Exercises AutostartEntry, which switches a login item on and off by writing and removing a
 * .desktop file in the autostart folder of a configuration folder. Each test works in temporary
 * folders of its own, and all but the environment test pass that folder to the constructor. Two
 * small readers, keyValue() and execArguments(), take the entry apart independently of the class,
 * so that its quoting is checked by a round trip and not against itself.
 */
#include "platform/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The login item: the real file under a temporary configuration folder, its contents as the
// desktop's validator and a desktop-entry reader see them, and its removal.
class AutostartEntryTest : public QObject {
    Q_OBJECT

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The Exec value as a desktop-entry reader splits it: string escapes first, then quoting.
    static QStringList execArguments(const QString& value) {
        // Two passes, because a backslash can be escaped twice. The input "a\\\\b %%f" with its
        // quotes becomes "a\\b %%f" after this pass, and the second pass turns that into the
        // single argument a\b %f.
        QString unescaped;
        for (qsizetype i = 0; i < value.size(); ++i) {
            // A lone backslash at the very end has nothing to escape and is kept.
            if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
                const QChar next = value[++i];
                unescaped += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
            } else {
                unescaped += value[i];
            }
        }
        QStringList arguments;
        QString current;
        bool quoted = false;
        // Kept apart from current so that "" yields an empty argument while several spaces in a
        // row yield none.
        bool inArgument = false;
        for (qsizetype i = 0; i < unescaped.size(); ++i) {
            const QChar c = unescaped[i];
            // A backslash escapes only inside quotes; outside them the last branch takes it as an
            // ordinary character.
            if (quoted && c == QLatin1Char('\\') && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == QLatin1Char('"')) {
                // The quote itself is dropped and does not end the argument, so quoted and plain
                // parts that touch are joined.
                quoted = !quoted;
                inArgument = true;
            } else if (c == QLatin1Char(' ') && !quoted) {
                if (inArgument)
                    arguments << current;
                current.clear();
                inArgument = false;
            } else if (c == QLatin1Char('%') && i + 1 < unescaped.size() &&
                       unescaped[i + 1] == QLatin1Char('%')) {
                // A doubled percent sign stands for one literal percent, inside quotes or out; a
                // single one would introduce a field code such as %f.
                current += c;
                ++i;
                inArgument = true;
            } else {
                current += c;
                inArgument = true;
            }
        }
        // The last argument has no space after it to close it.
        if (inArgument)
            arguments << current;
        return arguments;
    }

    // Returns the value from the first line that starts with the key and "=", whatever group it is
    // in. Matching at the start of the line keeps "Exec" from finding "TryExec=". A missing key
    // gives an empty string, the same as an empty value.
    static QString keyValue(const QByteArray& contents, const QByteArray& key) {
        for (const QByteArray& line : contents.split('\n'))
            if (line.startsWith(key + '='))
                return QString::fromUtf8(line.mid(key.size() + 1));
        return {};
    }

private Q_SLOTS:
    void offByDefaultAndWrittenOnRequest() {
        QTemporaryDir config;
        AutostartEntry entry(QStringLiteral("app.cellarix.Cellarix"),
                             QStringLiteral("/usr/bin/cellarix"), config.path());
        QCOMPARE(entry.filePath(), config.path() + "/autostart/app.cellarix.Cellarix.desktop");
        // Creating the object must not write anything; the file appears only on request.
        QVERIFY(!entry.enabled());
        QVERIFY(!QFile::exists(entry.filePath()));

        QSignalSpy changed(&entry, &AutostartEntry::enabledChanged);
        entry.setEnabled(true);
        QVERIFY(entry.enabled());
        QCOMPARE(changed.count(), 1);
        QVERIFY(entry.errorString().isEmpty());
        const QByteArray contents = readFile(entry.filePath());
        // The file must equal contents(), which is what allows executablePathIsQuoted() to test
        // contents() without writing a file.
        QCOMPARE(QString::fromUtf8(contents), entry.contents());
        QVERIFY(contents.startsWith("[Desktop Entry]\n"));
        QCOMPARE(keyValue(contents, "Exec"), QStringLiteral("\"/usr/bin/cellarix\" --autostart"));
        QCOMPARE(keyValue(contents, "TryExec"), QStringLiteral("/usr/bin/cellarix"));
        QCOMPARE(keyValue(contents, "Icon"), QStringLiteral("app.cellarix.Cellarix"));
        QCOMPARE(keyValue(contents, "X-GNOME-Autostart-enabled"), QStringLiteral("true"));

        // The desktop's own validator accepts the entry.
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry.filePath()});
        // Returns false if the tool cannot be started or runs for more than 20 seconds, so this
        // test needs it on the machine.
        QVERIFY2(validate.waitForFinished(20000), "desktop-file-validate is not installed");
        QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());

        // A fresh object reads the state from the file.
        AutostartEntry again(QStringLiteral("app.cellarix.Cellarix"),
                             QStringLiteral("/usr/bin/cellarix"), config.path());
        QVERIFY(again.enabled());

        entry.setEnabled(false);
        QVERIFY(!entry.enabled());
        QVERIFY(!QFile::exists(entry.filePath()));
        // Only the file goes; the folder stays, since other programs keep their login items there
        // too.
        QVERIFY(QDir(config.path() + "/autostart").exists());
        // Switching off what is already off is not an error.
        entry.setEnabled(false);
        QVERIFY(entry.errorString().isEmpty());
    }

    void configHomeComesFromTheEnvironment_data() {
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<bool>("usesIt");
        // The word "set" is a marker: the temporary folder does not exist yet when the rows are
        // built, so the test puts its path in later.
        QTest::newRow("set") << "set" << true;
        QTest::newRow("unset") << "" << false;
        QTest::newRow("relative is ignored") << "relative/config" << false;
    }
    void configHomeComesFromTheEnvironment() {
        QFETCH(QString, xdgConfigHome);
        QFETCH(bool, usesIt);
        QTemporaryDir home;
        QTemporaryDir config;
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv(
            "XDG_CONFIG_HOME",
            (xdgConfigHome == QLatin1String("set") ? config.path() : xdgConfigHome).toLocal8Bit());
        AutostartEntry entry(QStringLiteral("app.cellarix.Cellarix"),
                             QStringLiteral("/usr/bin/cellarix"));
        // Restored before the first check, because a failing check returns early and would leave
        // the changed values to later tests. It also means that the constructor must settle the
        // path, as filePath() is read only afterwards.
        qputenv("HOME", savedHome);
        // qgetenv() gives a null array for a variable that was not set; it is then removed again
        // rather than left defined but empty.
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
        const QString base = usesIt ? config.path() : home.path() + "/.config";
        QCOMPARE(entry.filePath(), base + "/autostart/app.cellarix.Cellarix.desktop");
        // Nothing exists under the base folder yet, so switching on must create the missing
        // folders as well.
        entry.setEnabled(true);
        QVERIFY(QFile::exists(base + "/autostart/app.cellarix.Cellarix.desktop"));
    }

    void reportsTheStateOnDisk_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("plain entry") << QByteArray("[Desktop Entry]\nExec=cellarix\n") << true;
        QTest::newRow("hidden by the user")
            << QByteArray("[Desktop Entry]\nExec=cellarix\nHidden=true\n") << false;
        QTest::newRow("switched off in GNOME")
            << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n") << false;
        // Hidden=true belongs to the action group here, so it must not switch off the main entry.
        QTest::newRow("key of another group")
            << QByteArray("[Desktop Entry]\nExec=cellarix\n[Desktop Action x]\nHidden=true\n")
            << true;
    }
    void reportsTheStateOnDisk() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, enabled);
        QTemporaryDir config;
        AutostartEntry entry(QStringLiteral("app.cellarix.Cellarix"),
                             QStringLiteral("/usr/bin/cellarix"), config.path());
        // QFile does not create folders, and the object has made none yet.
        QVERIFY(QDir().mkpath(config.path() + "/autostart"));
        QFile file(entry.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Closing writes out the buffered bytes before refresh() reads the file.
        file.close();
        QSignalSpy changed(&entry, &AutostartEntry::enabledChanged);
        entry.refresh();
        QCOMPARE(entry.enabled(), enabled);
        // Holds in the disabled rows too, where enabled() is false before and after: refresh() is
        // expected to signal even when the value stays the same.
        QCOMPARE(changed.count(), 1);

        // Removed behind the app's back: off after the next look.
        QVERIFY(QFile::remove(entry.filePath()));
        entry.refresh();
        QVERIFY(!entry.enabled());
    }

    void unwritableFolderIsReported() {
        QTemporaryDir config;
        // A file where the autostart folder should be.
        QFile blocker(config.path() + "/autostart");
        // An ordinary file in the way makes creating the folder fail for root as well, which
        // permission bits would not.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AutostartEntry entry(QStringLiteral("app.cellarix.Cellarix"),
                             QStringLiteral("/usr/bin/cellarix"), config.path());
        QSignalSpy changed(&entry, &AutostartEntry::enabledChanged);
        entry.setEnabled(true);
        QVERIFY(!entry.enabled());
        // The state stays off, but the signal is still expected, so listeners read it again and
        // learn that the request did not take.
        QCOMPARE(changed.count(), 1);
        QVERIFY2(entry.errorString().contains(config.path() + "/autostart"),
                 qPrintable(entry.errorString()));
    }

    void executablePathIsQuoted_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/opt/Cellarix.app/cellarix";
        QTest::newRow("space") << "/home/a b/Cellarix.app/cellarix";
        // Dollar sign, backquote and double quote keep a special meaning inside a quoted Exec
        // argument, so each needs an escape.
        QTest::newRow("shell characters") << "/home/x/$HOME `id` \"q\"/cellarix";
        // The path holds a\b and %f: the backslash passes through both layers of escaping, and the
        // percent must not be taken for a field code.
        QTest::newRow("backslash and percent") << "/home/x/a\\b %f/cellarix";
    }
    void executablePathIsQuoted() {
        QFETCH(QString, path);
        QTemporaryDir config;
        AutostartEntry entry(QStringLiteral("app.cellarix.Cellarix"), path, config.path());
        const QString exec = keyValue(entry.contents().toUtf8(), "Exec");
        // The path must come back as one argument, spaces included. The outer parentheses keep the
        // macro from splitting the list at its comma.
        QCOMPARE(execArguments(exec), (QStringList{path, QStringLiteral("--autostart")}));
    }
};

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(AutostartEntryTest)
#include "AutostartEntryTest.moc"
