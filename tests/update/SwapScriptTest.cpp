/*
 * Builds a fake installation in a temporary folder, runs the generated swap script on it and
 * checks which bundle ends up installed, what is left on disk and which bundle was relaunched.
 * init() empties the folder, prepare() lays out the bundles and sets the paths, and run() writes
 * the script and waits for its exit status. The bundles tell themselves apart by a VERSION file
 * and by the word their executable writes to a marker file. Tests must call prepare() before
 * run(), since the paths are empty until then.
 */
#include "update/SwapScript.h"
#include "update/AppBundle.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so polling on its content simply goes on until the
// file appears.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The id of a process that has already exited and been reaped.
qint64 goneProcessId() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        qFatal("cannot start true");
    // Read while the process is still known, since QProcess reports 0 once it has finished. The
    // wait below reaps the child; an unreaped one would still answer kill -0 and keep the script
    // waiting.
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

// Runs the real script with /bin/sh on temporary folders laid out like an update in progress:
// the installed bundle, the staging folder with the new bundle, the downloaded archive.
class SwapScriptTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Paths set by prepare(). The script sees the installed bundle as $1, the new bundle as $2,
    // the staging folder as $3 and the archive as $4.
    QString m_installed;
    QString m_stage;
    QString m_newApp;
    QString m_zip;
    QString m_script;
    QString m_relaunched; // written by whichever bundle gets relaunched

    // A bundle whose executable records `identity` as the relaunched one and exits.
    void makeBundle(const QString& path, const QByteArray& identity) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeFile(path + QStringLiteral("/VERSION"), identity));
        // The marker path is baked into the executable, so m_relaunched must be set before this is
        // called. It sits between single quotes, which works because the marker folder lies
        // outside the install folder whose name may contain quotes.
        const QByteArray body = "#!/bin/sh\nprintf '%s' '" + identity + "' > '" +
                                QFile::encodeName(m_relaunched) + "'\n";
        QVERIFY(!TestSupport::writeExecutable(
                     path, QLatin1String(AppBundle::executableRelativePath), body)
                     .isEmpty());
    }

    // Lays out the update; the installed bundle lives in `installFolder` below the test folder.
    void prepare(const QString& installFolder, const QString& installedName) {
        QVERIFY(m_root.isValid());
        const QString root = m_root.path();
        // Readable by an unprivileged user too, for the test that runs the script as one.
        QVERIFY(QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther));
        const QString markers = root + QStringLiteral("/markers");
        QVERIFY(QDir().mkpath(markers));
        // Grants read, write and execute to everyone, so a bundle relaunched as another user can
        // leave its marker. The test folder itself is writable by its owner only.
        QVERIFY(QFile::setPermissions(markers, QFileDevice::Permissions(0x7777)));
        m_relaunched = markers + QStringLiteral("/relaunched");

        m_installed = root + QLatin1Char('/') + installFolder + QLatin1Char('/') + installedName;
        makeBundle(m_installed, "old");
        m_stage = root + QStringLiteral("/tmp/Cellarix-stage-1");
        // The bundle sits two levels below the staging folder, so moving it out still leaves
        // folders for the script to delete. Creating it also creates tmp, which the archive and
        // the script need.
        m_newApp = m_stage + QStringLiteral("/Cellarix-2.0/Cellarix.app");
        makeBundle(m_newApp, "new");
        m_zip = root + QStringLiteral("/tmp/Cellarix-update-1.zip");
        QVERIFY(writeFile(m_zip, "PK"));
        m_script = root + QStringLiteral("/tmp/Cellarix-update-1.sh");
    }

    // Writes the script anew for each run, because it deletes itself. The process id becomes part
    // of the text; the paths are passed as parameters.
    QStringList arguments(qint64 pid, const QString& newApp) {
        if (!writeFile(m_script, SwapScript::text(pid).toUtf8()))
            qFatal("cannot write the script");
        return SwapScript::shellArguments(m_script, m_installed, newApp, m_stage, m_zip);
    }

    // Runs the script to its end and gives its exit status.
    int run(qint64 pid, const QString& newApp, const QStringList& runAs = {}) {
        QProcess script;
        // A command substitution that got executed would create its file here, where
        // swapsAndRelaunches() looks for it.
        script.setWorkingDirectory(m_root.path());
        QStringList command = runAs;
        command.append(QLatin1String(SwapScript::shell));
        command.append(arguments(pid, newApp));
        // The list is passed by reference, so start() sees it without its first entry whatever the
        // order of evaluation. With runAs set, the command becomes runuser -u nobody -- followed
        // by the shell and its arguments.
        script.start(command.takeFirst(), command);
        if (!script.waitForFinished(60000))
            return -1;
        // A crash, like a timeout or a failed start, gives -1, which cannot be mistaken for the
        // script's own 0 or 1.
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    QStringList backups() const {
        const QFileInfo installed(m_installed);
        // Matches the script's backup name, $1.old- followed by the shell's process id, which is
        // not known here.
        return installed.dir().entryList({installed.fileName() + QStringLiteral(".old-*")},
                                         QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    // The failure paths leave the installed bundle as it was and the update files in place.
    void verifyNothingChanged() {
        QCOMPARE(readFile(m_installed + QStringLiteral("/VERSION")), QStringLiteral("old"));
        QCOMPARE(backups(), QStringList());
        QVERIFY(QFileInfo::exists(m_stage));
        QVERIFY(QFileInfo::exists(m_zip));
        // The relaunched executable runs detached from the script, so its marker can appear after
        // the script has exited; hence the polling.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(m_relaunched), QStringLiteral("old"), 20000);
    }

private Q_SLOTS:
    void init() {
        // Keeps the path but drops everything from the previous row. A marker left behind would
        // otherwise satisfy the relaunch check at once.
        QDir(m_root.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_root.path()));
    }

    void scriptText() {
        // Linux relaunches the executable in a new session; the macOS build uses open(1).
#ifndef Q_OS_MACOS
        const QString relaunch =
            QStringLiteral("/usr/bin/setsid -f \"$1/cellarix\" </dev/null >/dev/null 2>&1");
        // Compares the whole text, so any change to the script must be repeated here. The id
        // appears in the comment and in the kill -0 test, and 100 rounds of 0.1 seconds bound the
        // wait to about ten seconds. The relaunch line occurs three times, each time for $1: the
        // old bundle after either failure, the new one after success.
        QCOMPARE(SwapScript::text(4242),
                 QStringLiteral("#!/bin/sh\n"
                                "# The shell has this file open already; nothing of it stays "
                                "behind.\n"
                                "/bin/rm -f \"$0\" 2>/dev/null\n"
                                "# Wait for Cellarix (pid 4242) to exit.\n"
                                "for i in $(seq 1 100); do\n"
                                "  if ! kill -0 4242 2>/dev/null; then break; fi\n"
                                "  sleep 0.1\n"
                                "done\n"
                                "BACKUP=\"$1.old-$$\"\n"
                                "# Move the current app aside; if that fails (permissions), abort "
                                "without damage.\n"
                                "if ! /bin/mv \"$1\" \"$BACKUP\" 2>/dev/null; then\n"
                                "  # Try to relaunch the existing app and bail.\n"
                                "  ") +
                     relaunch +
                     QStringLiteral("\n"
                                    "  exit 1\n"
                                    "fi\n"
                                    "# Move the new app into place. On failure, roll back the "
                                    "backup.\n"
                                    "if ! /bin/mv \"$2\" \"$1\" 2>/dev/null; then\n"
                                    "  /bin/mv \"$BACKUP\" \"$1\" 2>/dev/null\n"
                                    "  ") +
                     relaunch +
                     QStringLiteral("\n"
                                    "  exit 1\n"
                                    "fi\n"
                                    "# Success: remove backup + staging, relaunch the new app.\n"
                                    "/bin/rm -rf \"$BACKUP\" \"$3\" \"$4\" 2>/dev/null\n") +
                     relaunch + QStringLiteral("\nexit 0"));
#else
        QSKIP("the macOS relaunch line is checked on macOS builds only");
#endif
    }

    void swapsAndRelaunches_data() {
        QTest::addColumn<QString>("installFolder");
        QTest::newRow("plain paths") << "Applications";
        // Paths reach the script only as parameters, so quotes and substitutions stay text.
        QTest::newRow("hostile paths") << "it's \"$(touch pwned)\" `touch pwned` & $HOME";
    }

    void swapsAndRelaunches() {
        QFETCH(QString, installFolder);
        prepare(installFolder, QLatin1String(AppBundle::folderName));
        // The process is already gone, so the waiting loop ends on its first round.
        QCOMPARE(run(goneProcessId(), m_newApp), 0);
        QCOMPARE(readFile(m_installed + QStringLiteral("/VERSION")), QStringLiteral("new"));
        QCOMPARE(backups(), QStringList());
        QVERIFY(!QFileInfo::exists(m_stage));
        QVERIFY(!QFileInfo::exists(m_zip));
        QVERIFY(!QFileInfo::exists(m_script));
        QTRY_COMPARE_WITH_TIMEOUT(readFile(m_relaunched), QStringLiteral("new"), 20000);
        // Covers the working folder and the script's own folder, the places where an executed
        // touch pwned would leave its file.
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("tmp/pwned"))));
    }

    void installedBundleCannotBeMovedAside_data() {
        QTest::addColumn<bool>("readOnlyParent");
        QTest::newRow("parent folder not writable") << true;
        // rename(2) refuses a name longer than NAME_MAX even for root.
        QTest::newRow("backup name too long") << false;
    }

    void installedBundleCannotBeMovedAside() {
        QFETCH(bool, readOnlyParent);
        QStringList runAs;
        if (readOnlyParent) {
            prepare(QStringLiteral("Applications"), QLatin1String(AppBundle::folderName));
            const QString parent = QFileInfo(m_installed).path();
            if (geteuid() == 0) {
                // Permissions do not stop root; run the script as an unprivileged user instead.
                const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
                if (runuser.isEmpty() || !getpwnam("nobody"))
                    QSKIP("running as root without runuser or the user nobody: a folder that "
                          "root cannot write to cannot be made here");
                runAs = {runuser, QStringLiteral("-u"), QStringLiteral("nobody"),
                         QStringLiteral("--")};
                // Checks as nobody that the executable can be reached, which needs search
                // permission on every folder above it. Without this, an inaccessible temporary
                // folder would look like a failure of the script.
                QProcess probe;
                probe.start(runuser,
                            {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                             QStringLiteral("test"), QStringLiteral("-x"),
                             AppBundle::executablePath(m_installed)});
                QVERIFY(probe.waitForFinished(30000));
                if (probe.exitCode() != 0)
                    QSKIP("the user nobody cannot reach the temporary folder (check TMPDIR's "
                          "permissions)");
            } else {
                // Renaming an entry needs write permission on its folder, so removing that alone
                // makes the first move fail.
                QVERIFY(
                    QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            }
            const int status = run(goneProcessId(), m_newApp, runAs);
            // Restored before the status is compared, because a failing QCOMPARE leaves the
            // function and init() could then not empty the folder.
            QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
            QCOMPARE(status, 1);
        } else {
            // The name of 250 characters is valid itself, but .old- adds 5 and the process id at
            // least 1, giving 256 or more against a limit of 255.
            prepare(QStringLiteral("Applications"), QString(250, QLatin1Char('x')));
            QCOMPARE(run(goneProcessId(), m_newApp), 1);
        }
        verifyNothingChanged();
        // The new bundle must still be complete in the staging folder, since the script stopped
        // before touching it.
        QVERIFY(QFileInfo::exists(AppBundle::executablePath(m_newApp)));
    }

    void newBundleCannotBeMovedIn() {
        prepare(QStringLiteral("Applications"), QLatin1String(AppBundle::folderName));
        // The staged bundle is gone (for example removed by a temporary-file cleaner).
        QCOMPARE(run(goneProcessId(), m_stage + QStringLiteral("/missing/Cellarix.app")), 1);
        verifyNothingChanged();
    }

    void swapsAnywayWhenTheAppDoesNotExit() {
        prepare(QStringLiteral("Applications"), QLatin1String(AppBundle::folderName));
        QProcess app; // stands in for an application that refused to quit
        app.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(app.waitForStarted());

        QProcess script;
        // Started directly rather than through run(), which would block until the end and leave no
        // chance to look at the waiting script.
        script.start(QLatin1String(SwapScript::shell), arguments(app.processId(), m_newApp));
        QVERIFY(script.waitForStarted());
        // While the process lives the script waits: nothing may have moved after a second.
        QTest::qWait(1000);
        QCOMPARE(script.state(), QProcess::Running);
        QCOMPARE(readFile(m_installed + QStringLiteral("/VERSION")), QStringLiteral("old"));

        // After about ten seconds it gives up waiting and swaps.
        QTRY_COMPARE_WITH_TIMEOUT(script.state(), QProcess::NotRunning, 60000);
        QCOMPARE(script.exitCode(), 0);
        // The swap went ahead beside the living process; the script only probes it with signal 0
        // and does not end it.
        QCOMPARE(app.state(), QProcess::Running);
        QCOMPARE(readFile(m_installed + QStringLiteral("/VERSION")), QStringLiteral("new"));
        QTRY_COMPARE_WITH_TIMEOUT(readFile(m_relaunched), QStringLiteral("new"), 20000);

        app.kill();
        // Waits for the killed process so that it is gone before its QProcess is destroyed.
        QVERIFY(app.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(SwapScriptTest)
#include "SwapScriptTest.moc"
