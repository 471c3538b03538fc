/*
 * Lets one test program play two roles: the root parent starts its own executable again through
 * runuser, and the child recognises itself by a flag in its first argument. The parent calls
 * prepare() first, because it fills in the runuser path, the account's ids and the password that
 * the other methods use. run() then adds the flag and start() does the work, sending the password
 * down standard input, where the child picks it up with readPassword(). Failures come back as text
 * or in an Outcome, not as exceptions.
 */
#include "RunAsUser.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <pwd.h>
#include <unistd.h>

namespace {

const char passwordFile[] = "/var/lib/cellarix-sudotest/password";
const char sudoersFile[] = "/etc/sudoers.d/cellarix-sudotest";
const QString roleFlag = QStringLiteral("--as-sudo-user");

} // namespace

// The flag counts only as the first argument. With "--as-sudo-user a b" the result is {a, b}; with
// the flag alone it is an empty list, which still means "child", unlike nullopt.
std::optional<QStringList> RunAsUser::childArguments() {
    const QStringList arguments = QCoreApplication::arguments();
    // value() yields an empty string when there is no argument, where at() would be out of range.
    if (arguments.value(1) != roleFlag)
        return std::nullopt;
    return arguments.mid(2);
}

std::optional<QString> RunAsUser::readPassword() {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = input.readLine();
    // Removes the newline that start() adds; a last line without one is accepted as well.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(line);
}

QString RunAsUser::prepare() {
    if (geteuid() != 0)
        return QStringLiteral("needs root, to run sudo as the throw-away user %1")
            .arg(QLatin1String(userName));
    // Searches these folders instead of the caller's PATH; they are the same two that start()
    // gives the child as its PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("sudo"), {"/usr/bin", "/bin"}).isEmpty())
        return QStringLiteral("sudo is not installed (scripts/deps installs it)");
    m_runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                               {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (m_runuser.isEmpty())
        return QStringLiteral("runuser is not installed (util-linux)");
    const passwd* account = getpwnam(userName);
    if (!account)
        return QStringLiteral("user %1 is missing: run scripts/sudo-test-user setup as root")
            .arg(QLatin1String(userName));
    // getpwnam() returns storage that a later lookup may overwrite, so the ids are copied at once.
    m_uid = account->pw_uid;
    m_gid = account->pw_gid;
    QFile password(QString::fromLatin1(passwordFile));
    // An empty password file is reported like a missing one. The assignment runs only if the file
    // opened.
    if (!password.open(QIODevice::ReadOnly) || (m_password = password.readAll()).isEmpty())
        return QStringLiteral("the test user's password file is missing: run "
                              "scripts/sudo-test-user setup");
    if (!QFile::exists(QString::fromLatin1(sudoersFile)))
        return QStringLiteral("the test user's sudoers entry is missing: run "
                              "scripts/sudo-test-user setup");

    // Qt Test's own listing starts the whole program without running a test: it proves that the
    // account can reach and load this executable.
    const Outcome probe =
        start({QStringLiteral("-functions")}, QString(), std::chrono::seconds(30));
    // The probe went through start() without the role flag, so it ran as an ordinary test program.
    // A failed start shows here as exit -1 with the process error as its text.
    if (probe.exitCode != 0)
        return QStringLiteral("this test program %1 is not usable by %2 (exit %3): %4")
            .arg(QCoreApplication::applicationFilePath(), QLatin1String(userName))
            .arg(probe.exitCode)
            .arg(QString::fromLocal8Bit(probe.errors).trimmed());
    return QString();
}

bool RunAsUser::handOver(const QString& path) const {
    // Changes the owner of `path` itself, not of what is already below it. Before prepare() has
    // set the ids they are 0, which is root.
    return ::chown(QFile::encodeName(path).constData(), m_uid, m_gid) == 0;
}

RunAsUser::Outcome RunAsUser::run(const QStringList& arguments, const QString& temporaryDirectory,
                                  std::chrono::milliseconds limit) const {
    return start(QStringList{roleFlag} + arguments, temporaryDirectory, limit);
}

RunAsUser::Outcome RunAsUser::start(const QStringList& arguments, const QString& temporaryDirectory,
                                    std::chrono::milliseconds limit) const {
    QProcess helper;
    // A clean environment: only what the child needs, and nothing of root's.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (!temporaryDirectory.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), temporaryDirectory);
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    // A variable that is unset in the parent stays unset in the child, instead of becoming an
    // empty string.
    for (const char* name : {"CELLARIX_FAKEBREW_DIR", "CELLARIX_SOURCE_DIR", "QT_QPA_PLATFORM",
                             "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (own.contains(QLatin1String(name)))
            environment.insert(QLatin1String(name), own.value(QLatin1String(name)));
    }
    helper.setProcessEnvironment(environment);
    // The "--" ends runuser's own options, so that arguments such as "-functions" reach the test
    // program.
    helper.start(m_runuser,
                 QStringList{QStringLiteral("-u"), QLatin1String(userName), QStringLiteral("--"),
                             QCoreApplication::applicationFilePath()} +
                     arguments);
    Outcome outcome;
    if (!helper.waitForStarted(30000)) {
        outcome.errors = helper.errorString().toLocal8Bit();
        return outcome;
    }
    helper.write(m_password + '\n');
    // Closes the pipe once the password is written, so a child that reads on sees end of file
    // instead of waiting.
    helper.closeWriteChannel();
    // Waiting this way keeps the parent's event loop running, which also lets QProcess collect the
    // child's output before its pipes fill up.
    if (!QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; },
                         int(limit.count()))) {
        // runuser passes SIGTERM on to the child; only a child that ignores it is killed.
        helper.terminate();
        if (!helper.waitForFinished(5000)) {
            helper.kill();
            helper.waitForFinished();
        }
        // The exit code stays -1 on this path, even if the child ended normally after being asked
        // to stop; the output so far is kept for the failure message.
        outcome.errors =
            "the child did not finish in time; stopped it\n" + helper.readAllStandardError();
        outcome.output = helper.readAllStandardOutput();
        return outcome;
    }
    // exitCode() has no valid value after a crash, so -1 stands in for it.
    outcome.exitCode = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    outcome.output = helper.readAllStandardOutput();
    outcome.errors = helper.readAllStandardError();
    return outcome;
}
