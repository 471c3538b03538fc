#include "process/AskpassBroker.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

// Drives the real sudo through the broker. sudo must run as an ordinary user with a password,
// so the test (as root) re-runs this executable as the throw-away user that
// scripts/sudo-test-user sets up; in that role it owns a broker, runs a shell command that calls
// `sudo -A`, answers each password request as the test row says and reports what happened.
class AskpassSudoTest : public QObject {
    Q_OBJECT

public:
    AskpassSudoTest();

private Q_SLOTS:
    void initTestCase();
    void sudoAsksThroughBroker_data();
    void sudoAsksThroughBroker();

private:
    struct Outcome {
        int exitCode = -1;
        QByteArray output;
        QByteArray errors;
    };
    Outcome runAsSudoUser(const QStringList& arguments, const QString& temporaryDirectory);

    QByteArray m_password;
    QString m_runuser;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

namespace {

const char sudoUser[] = "cellarix-sudotest";
const char passwordFile[] = "/var/lib/cellarix-sudotest/password";
const QString roleFlag = QStringLiteral("--as-sudo-user");

// The throw-away user's side. Arguments: "probe", or the answers to give (comma-separated:
// password, wrong, decline, cleanup; one per request) and the shell command to run. The
// password arrives as the first line of standard input. Prints "requests N" and "exit S".
int actAsSudoUser(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    auto broker = AskpassBroker::create(&error);
    if (!broker) {
        err << error << '\n';
        return 2;
    }
    if (arguments.value(0) == QLatin1String("probe")) {
        out << "ready\n";
        return 0;
    }
    const QStringList answers = arguments.value(0).split(QLatin1Char(','));
    const QString command = arguments.value(1);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    QByteArray line = input.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    const QString password = QString::fromUtf8(line);

    int requests = 0;
    broker->startWatching([&] {
        const QString answer = answers.value(requests++, QStringLiteral("decline"));
        if (answer == QLatin1String("password"))
            broker->sendPassword(password);
        else if (answer == QLatin1String("wrong"))
            broker->sendPassword(password + QStringLiteral("-wrong"));
        else if (answer == QLatin1String("decline"))
            broker->declineOnce();
        else
            broker->cleanup();
    });

    QProcess shell;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("SUDO_ASKPASS"), broker->helperPath());
    shell.setProcessEnvironment(environment);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&shell, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&shell, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // Only a broken broker lets sudo wait this long; report it instead of hanging.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    loop.exec();
    const bool finished = shell.state() == QProcess::NotRunning;
    if (!finished) {
        shell.kill();
        shell.waitForFinished();
    }
    broker.reset(); // as the pipeline does when the command ends
    err << shell.readAll();
    out << "requests " << requests << "\nexit "
        << (finished && shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1) << '\n';
    return 0;
}

} // namespace

AskpassSudoTest::AskpassSudoTest() {
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == roleFlag)
        std::exit(actAsSudoUser(arguments.mid(2)));
}

AskpassSudoTest::Outcome AskpassSudoTest::runAsSudoUser(const QStringList& arguments,
                                                        const QString& temporaryDirectory) {
    QProcess helper;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("TMPDIR"), temporaryDirectory);
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "QT_QPA_PLATFORM"}) {
        if (own.contains(QLatin1String(name)))
            environment.insert(QLatin1String(name), own.value(QLatin1String(name)));
    }
    helper.setProcessEnvironment(environment);
    helper.start(m_runuser,
                 QStringList{QStringLiteral("-u"), QLatin1String(sudoUser), QStringLiteral("--"),
                             QCoreApplication::applicationFilePath(), roleFlag} +
                     arguments);
    Outcome outcome;
    if (!helper.waitForStarted(30000))
        return outcome;
    helper.write(m_password + '\n');
    helper.closeWriteChannel();
    if (!QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 120000)) {
        helper.kill();
        helper.waitForFinished();
        outcome.errors = "the helper did not finish within two minutes";
        return outcome;
    }
    outcome.exitCode = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    outcome.output = helper.readAllStandardOutput();
    outcome.errors += helper.readAllStandardError();
    return outcome;
}

void AskpassSudoTest::initTestCase() {
    if (geteuid() != 0)
        QSKIP("needs root, to run sudo as the throw-away user cellarix-sudotest");
    if (QStandardPaths::findExecutable(QStringLiteral("sudo"), {"/usr/bin", "/bin"}).isEmpty())
        QSKIP("sudo is not installed (scripts/deps installs it)");
    m_runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                               {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (m_runuser.isEmpty())
        QSKIP("runuser is not installed (util-linux)");
    const passwd* account = getpwnam(sudoUser);
    if (!account)
        QSKIP("user cellarix-sudotest is missing: run scripts/sudo-test-user setup as root");
    m_uid = account->pw_uid;
    m_gid = account->pw_gid;
    QFile password(QString::fromLatin1(passwordFile));
    if (!password.open(QIODevice::ReadOnly) || (m_password = password.readAll()).isEmpty())
        QSKIP("the test user's password file is missing: run scripts/sudo-test-user setup");
    if (!QFile::exists(QStringLiteral("/etc/sudoers.d/cellarix-sudotest")))
        QSKIP("the test user's sudoers entry is missing: run scripts/sudo-test-user setup");

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QVERIFY(::chown(QFile::encodeName(temporary.path()).constData(), m_uid, m_gid) == 0);
    const Outcome probe = runAsSudoUser({QStringLiteral("probe")}, temporary.path());
    if (probe.output != "ready\n")
        QSKIP(qPrintable(QStringLiteral("this test program or %1 is not usable by "
                                        "cellarix-sudotest (exit %2): %3")
                             .arg(QCoreApplication::applicationFilePath())
                             .arg(probe.exitCode)
                             .arg(QString::fromLocal8Bit(probe.errors).trimmed())));
}

void AskpassSudoTest::sudoAsksThroughBroker_data() {
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<int>("requests");

    QTest::newRow("right password") << "password"
                                    << "sudo -A true" << true << 1;
    QTest::newRow("wrong password") << "wrong"
                                    << "sudo -A true" << false << 1;
    QTest::newRow("declined") << "decline"
                              << "sudo -A true" << false << 1;
    QTest::newRow("cleanup while sudo waits") << "cleanup"
                                              << "sudo -A true" << false << 1;
    QTest::newRow("second call answered from the cache")
        << "password"
        << "sudo -A true && sudo -A true" << true << 1;
    QTest::newRow("a declined request asks again next time")
        << "decline,password"
        << "sudo -A true; sudo -A true" << true << 2;
}

void AskpassSudoTest::sudoAsksThroughBroker() {
    QFETCH(QString, answers);
    QFETCH(QString, command);
    QFETCH(bool, succeeds);
    QFETCH(int, requests);

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QVERIFY(::chown(QFile::encodeName(temporary.path()).constData(), m_uid, m_gid) == 0);
    const Outcome outcome = runAsSudoUser({answers, command}, temporary.path());
    const QByteArray report = "helper said: " + outcome.output + "\nand: " + outcome.errors;
    QVERIFY2(outcome.exitCode == 0, report.constData());

    const QList<QByteArray> lines = outcome.output.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QByteArray("requests ") + QByteArray::number(requests));
    QVERIFY2(lines.at(1).startsWith("exit "), report.constData());
    const int status = lines.at(1).mid(5).toInt();
    QVERIFY2(status != -1, report.constData()); // -1: sudo was still waiting after a minute
    if (succeeds)
        QVERIFY2(status == 0, report.constData());
    else
        QVERIFY2(status != 0, report.constData());
    QVERIFY2(!outcome.errors.contains(m_password), "the password appeared in sudo's output");
    QCOMPARE(QDir(temporary.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(AskpassSudoTest)
#include "AskpassSudoTest.moc"
