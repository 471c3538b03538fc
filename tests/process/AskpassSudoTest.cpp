#include "RunAsUser.h"
#include "process/AskpassBroker.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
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
    RunAsUser m_user;
};

namespace {

// The throw-away user's side. Arguments: the answers to give (comma-separated: password, wrong,
// decline, cleanup; one per request) and the shell command to run. The password arrives as the
// first line of standard input. Prints "requests N" and "exit S".
int actAsSudoUser(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    auto broker = AskpassBroker::create(&error);
    if (!broker) {
        err << error << '\n';
        return 2;
    }
    const QStringList answers = arguments.value(0).split(QLatin1Char(','));
    const QString command = arguments.value(1);
    const std::optional<QString> given = RunAsUser::readPassword();
    if (!given)
        return 2;
    const QString password = *given;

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
    if (const std::optional<QStringList> arguments = RunAsUser::childArguments())
        std::exit(actAsSudoUser(*arguments));
}

void AskpassSudoTest::initTestCase() {
    if (const QString reason = m_user.prepare(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
}

void AskpassSudoTest::sudoAsksThroughBroker_data() {
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<int>("requests");

    QTest::newRow("right password") << "password"
                                    << "sudo -A true" << true << 1;
    // sudo asks again after a wrong password; the second answer (none given: declined) ends it.
    QTest::newRow("wrong password") << "wrong"
                                    << "sudo -A true" << false << 2;
    QTest::newRow("wrong, then right password") << "wrong,password"
                                                << "sudo -A true" << true << 2;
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
    QVERIFY(m_user.handOver(temporary.path()));
    const RunAsUser::Outcome outcome = m_user.run({answers, command}, temporary.path());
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
    QVERIFY2(!outcome.errors.contains(m_user.password()), "the password appeared in sudo's output");
    // Declining is a cancel, not a failed try: sudo never counts one the user did not make.
    if (!answers.contains(QLatin1String("wrong")))
        QVERIFY2(!outcome.errors.contains("incorrect password attempt"), report.constData());
    QCOMPARE(QDir(temporary.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(AskpassSudoTest)
#include "AskpassSudoTest.moc"
