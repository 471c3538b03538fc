/*
 * Exercises AskpassBroker with real helper processes. A broker makes a private directory with two
 * FIFOs and a script; the script announces its parent's process id through one FIFO and prints
 * what comes back through the other. The tests start that script through a shell, wait until the
 * watcher's handler has run, answer with sendPassword or declineOnce and compare what the script
 * printed. These waits must keep the event loop running, because the handler is called on the main
 * thread. Further tests cover cleanup, destruction and failed creation.
 */
#include "process/AskpassBroker.h"

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the helper the way sudo does: the script through /bin/sh, with a prompt argument,
// `times` times in a row from one parent process, as one sudo asks again after a failed try.
// Each call of this function is another parent, as each sudo call is.
std::unique_ptr<QProcess> startHelper(const AskpassBroker& broker, int times = 1) {
    auto helper = std::make_unique<QProcess>();
    // After the script text of sh -c, the next argument becomes $0 and the one after it $1, so $0
    // is the helper path and $1 the prompt. The looping shell stays the parent of each helper it
    // starts: with times = 2 both write the same $PPID, while a second startHelper call brings a
    // new shell.
    helper->start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("i=0; while [ $i -lt %1 ]; do /bin/sh \"$0\" \"$1\"; "
                                  "i=$((i+1)); done")
                       .arg(times),
                   broker.helperPath(), QStringLiteral("[sudo] password for someone:")});
    return helper;
}

// Processes events while it waits, so a handler queued for the main thread can still run;
// QProcess::waitForFinished would block it. True says only that the process is gone, not that it
// succeeded.
bool waitForExit(QProcess& helper) {
    return QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 20000);
}

// Runs `work` on another thread and reports whether it returned in time. A hung thread is left
// behind (detached) so that the failure is reported instead of hanging the whole test run.
bool finishesInTime(std::function<void()> work) {
    std::packaged_task<void()> task(std::move(work));
    // The future must be taken before the task moves into the thread, since a moved-from task has
    // no shared state left. Unlike a future from std::async, this one does not block in its
    // destructor, so the function can return after detach.
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        worker.detach();
        return false;
    }
    worker.join();
    return true;
}

// lstat looks at the path itself instead of following a symbolic link, so a link in place of a
// FIFO would show up as the wrong type. The permission bits are returned and the file type goes to
// *type. On failure the result is mode_t(-1), which matches none of the expected modes, and *type
// stays as it was.
mode_t modeOf(const QString& path, mode_t* type) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    *type = info.st_mode & S_IFMT;
    return info.st_mode & 07777;
}

} // namespace

// Tests that make a broker do so under a QTemporaryDir of their own. It is declared before the
// broker, so the broker is destroyed first and can still remove its directory.
class AskpassBrokerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createsPrivateChannel();
    void destructionRemovesDirectory();
    void shellSingleQuote_data();
    void shellSingleQuote();
    void writesExactHelperScript();
    void answersFirstRequestThenFromCache_data();
    void answersFirstRequestThenFromCache();
    void declineAnswersEmptyAndAsksAgain();
    void rejectedPasswordIsAskedAgain();
    void cleanupTwiceDoesTheWorkOnce();
    void cleanupReleasesWaitingHelper_data();
    void cleanupReleasesWaitingHelper();
    void destructionNeverHangs_data();
    void destructionNeverHangs();
    void startWatchingTwiceKeepsFirstHandler();
    void failsWhereDirectoryCannotBeMade_data();
    void failsWhereDirectoryCannotBeMade();
};

void AskpassBrokerTest::createsPrivateChannel() {
    QTemporaryDir temporary;
    QString error;
    const auto broker = AskpassBroker::create(&error, temporary.path());
    QVERIFY2(broker, qPrintable(error));

    static const QRegularExpression name(QStringLiteral(
        "^Cellarix-askpass-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QFileInfo directory(broker->directory());
    QCOMPARE(directory.absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
    QVERIFY2(name.match(directory.fileName()).hasMatch(), qPrintable(directory.fileName()));
    QCOMPARE(broker->helperPath(), directory.filePath() + QStringLiteral("/askpass"));

    mode_t type = 0;
    // The password passes through the FIFOs, so group and others get no access at all. The
    // directory and the script have the owner's execute bit as well, needed to enter the one and
    // to run the other.
    QCOMPARE(modeOf(broker->directory(), &type), mode_t(0700));
    QCOMPARE(type, mode_t(S_IFDIR));
    QCOMPARE(modeOf(broker->directory() + QStringLiteral("/request"), &type), mode_t(0600));
    QCOMPARE(type, mode_t(S_IFIFO));
    QCOMPARE(modeOf(broker->directory() + QStringLiteral("/response"), &type), mode_t(0600));
    QCOMPARE(type, mode_t(S_IFIFO));
    QCOMPARE(modeOf(broker->helperPath(), &type), mode_t(0700));
    QCOMPARE(type, mode_t(S_IFREG));
    // QDir::System is needed for FIFOs to be listed. Entries come sorted by name, hence the order
    // of the expected list, and any extra file left behind by create() would fail the comparison.
    QCOMPARE(QDir(broker->directory())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"askpass", "request", "response"}));

    broker->cleanup();
    QVERIFY(!QFileInfo::exists(broker->directory()));
    QVERIFY(TestSupport::filesWithPrefix(temporary.path(), QStringLiteral("Cellarix-")).isEmpty());
}

void AskpassBrokerTest::destructionRemovesDirectory() {
    QTemporaryDir temporary;
    QString error;
    auto broker = AskpassBroker::create(&error, temporary.path());
    QVERIFY2(broker, qPrintable(error));
    broker->startWatching([] {});
    const QString directory = broker->directory();
    QVERIFY(QFileInfo::exists(directory));
    // Destruction alone must do the work of cleanup(), here with a watcher running and no helper
    // ever started. The path was copied out first because the broker cannot be asked for it
    // afterwards.
    broker.reset();
    QVERIFY(!QFileInfo::exists(directory));
}

void AskpassBrokerTest::shellSingleQuote_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "/tmp/a b/request"
                           << "/tmp/a b/request";
    QTest::newRow("empty") << ""
                           << "";
    // A quote within a single-quoted shell word is written by closing the word, adding an escaped
    // quote and opening the word again, so it's becomes it'\''s. Only the inside is returned; the
    // outer quotes are up to the caller.
    QTest::newRow("one quote") << "it's"
                               << "it'\\''s";
    QTest::newRow("quotes at the ends") << "'x'"
                                        << "'\\''x'\\''";
    QTest::newRow("other shell characters stay") << "$HOME `x` \"y\" \\"
                                                 << "$HOME `x` \"y\" \\";
}

void AskpassBrokerTest::shellSingleQuote() {
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(AskpassBroker::shellSingleQuote(text), quoted);
}

void AskpassBrokerTest::writesExactHelperScript() {
    // The quote in the paths shows that both of them are escaped. The script writes its parent's
    // process id without a newline, then exec turns the shell itself into cat, so the process the
    // caller started is the one that waits for the answer and prints it. The script text has no
    // final newline either.
    QCOMPARE(AskpassBroker::helperScript(QStringLiteral("/t/it's/request"),
                                         QStringLiteral("/t/it's/response")),
             QStringLiteral("#!/bin/sh\n"
                            "printf '%s' \"$PPID\" > '/t/it'\\''s/request'\n"
                            "exec cat '/t/it'\\''s/response'"));

    QTemporaryDir temporary;
    QString error;
    const auto broker = AskpassBroker::create(&error, temporary.path());
    QVERIFY2(broker, qPrintable(error));
    QFile script(broker->helperPath());
    QVERIFY(script.open(QIODevice::ReadOnly));
    // The directory goes in unescaped, so this comparison relies on a temporary path without a
    // single quote. encodeName gives the bytes of the path as the file system sees them.
    const QByteArray expected = "#!/bin/sh\nprintf '%s' \"$PPID\" > '" +
                                QFile::encodeName(broker->directory()) + "/request'\nexec cat '" +
                                QFile::encodeName(broker->directory()) + "/response'";
    QCOMPARE(script.readAll(), expected);
}

void AskpassBrokerTest::answersFirstRequestThenFromCache_data() {
    QTest::addColumn<QString>("subdirectory");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain folder") << "plain"
                                  << "correct horse";
    QTest::newRow("folder with a single quote") << "it's here"
                                                << "correct horse";
    // The two escaped bytes are one ä in UTF-8. The shell characters must come out unchanged: the
    // password travels through a FIFO to cat and is never part of the script text.
    QTest::newRow("password with shell and non-ASCII characters") << "plain"
                                                                  << "p\xc3\xa4ss 'w\"$(rm)`d\\";
}

void AskpassBrokerTest::answersFirstRequestThenFromCache() {
    QFETCH(QString, subdirectory);
    QFETCH(QString, password);
    QTemporaryDir temporary;
    const QString parent = QDir(temporary.path()).filePath(subdirectory);
    QVERIFY(QDir().mkpath(parent));
    QString error;
    const auto broker = AskpassBroker::create(&error, parent);
    QVERIFY2(broker, qPrintable(error));

    int requests = 0;
    bool onMainThread = false;
    broker->startWatching([&] {
        ++requests;
        // The handler changes plain variables that the test reads, which works without a lock only
        // because both happen on the main thread.
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });

    auto first = startHelper(*broker);
    QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 20000);
    QVERIFY(onMainThread);
    QCOMPARE(first->state(), QProcess::Running); // waiting for the answer
    broker->sendPassword(password);
    QVERIFY(waitForExit(*first));
    QCOMPARE(first->exitCode(), 0);
    // The broker adds the newline itself; the password handed to it has none.
    QCOMPARE(QString::fromUtf8(first->readAllStandardOutput()), password + QLatin1Char('\n'));

    // A new shell means a new parent process id, so this counts as another sudo call and not as a
    // retry. The cached password is sent without calling the handler.
    auto second = startHelper(*broker);
    QVERIFY(waitForExit(*second));
    QCOMPARE(QString::fromUtf8(second->readAllStandardOutput()), password + QLatin1Char('\n'));
    // Delivers a handler call that may still be queued, so that an unwanted second request would
    // be counted before the check.
    QCoreApplication::processEvents();
    QCOMPARE(requests, 1);
}

void AskpassBrokerTest::declineAnswersEmptyAndAsksAgain() {
    QTemporaryDir temporary;
    QString error;
    const auto broker = AskpassBroker::create(&error, temporary.path());
    QVERIFY2(broker, qPrintable(error));
    int requests = 0;
    broker->startWatching([&] { ++requests; });

    auto declined = startHelper(*broker);
    QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 20000);
    broker->declineOnce();
    QVERIFY(waitForExit(*declined));
    // Nothing at all, not even an empty line: sudo takes that as a cancel, not a wrong try.
    QCOMPARE(declined->readAllStandardOutput(), QByteArray());

    // A decline is not kept as an answer: the next call raises requests from 1 to 2 and gets the
    // password sent for it.
    auto answered = startHelper(*broker);
    QTRY_COMPARE_WITH_TIMEOUT(requests, 2, 20000);
    broker->sendPassword(QStringLiteral("later"));
    QVERIFY(waitForExit(*answered));
    QCOMPARE(answered->readAllStandardOutput(), QByteArray("later\n"));
}

// sudo runs the helper again from the same process only after a wrong password: that password
// is not sent again from the cache, the request is announced as following a rejected answer,
// and the accepted password is what later calls get.
void AskpassBrokerTest::rejectedPasswordIsAskedAgain() {
    QTemporaryDir temporary;
    QString error;
    const auto broker = AskpassBroker::create(&error, temporary.path());
    QVERIFY2(broker, qPrintable(error));
    QList<bool> rejected;
    // Asks for the flag inside the handler, where it describes the request being announced.
    broker->startWatching([&] { rejected.append(broker->previousAnswerRejected()); });

    auto retrying = startHelper(*broker, 2);
    QTRY_COMPARE_WITH_TIMEOUT(rejected.size(), 1, 20000);
    broker->sendPassword(QStringLiteral("wrong"));
    // Nobody tells the broker that "wrong" was wrong. The first helper prints it and ends, the
    // same shell starts the second one, and the repeated parent process id makes the broker ask
    // again, this time with the flag set.
    QTRY_COMPARE_WITH_TIMEOUT(rejected.size(), 2, 20000);
    QCOMPARE(rejected, QList<bool>({false, true}));
    broker->sendPassword(QStringLiteral("right"));
    QVERIFY(waitForExit(*retrying));
    QCOMPARE(retrying->readAllStandardOutput(), QByteArray("wrong\nright\n"));

    // Another sudo call: answered from the cache, with the password that was not rejected.
    auto later = startHelper(*broker);
    QVERIFY(waitForExit(*later));
    QCOMPARE(later->readAllStandardOutput(), QByteArray("right\n"));
    QCoreApplication::processEvents();
    QCOMPARE(rejected.size(), 2);
}

void AskpassBrokerTest::cleanupTwiceDoesTheWorkOnce() {
    QTemporaryDir temporary;
    QString error;
    const auto broker = AskpassBroker::create(&error, temporary.path());
    QVERIFY2(broker, qPrintable(error));
    broker->startWatching([] {});
    broker->cleanup();
    // directory() still gives the old path after cleanup, which lets the test make a folder of its
    // own there.
    QVERIFY(!QFileInfo::exists(broker->directory()));

    // Whatever appears at that path later belongs to someone else and is left alone.
    QVERIFY(QDir().mkdir(broker->directory()));
    broker->cleanup();
    QVERIFY(QFileInfo::exists(broker->directory()));
    QVERIFY(QDir().rmdir(broker->directory()));
}

void AskpassBrokerTest::cleanupReleasesWaitingHelper_data() {
    QTest::addColumn<bool>("watching");
    // Without a watcher the helper blocks announcing; with one it blocks waiting for the answer.
    QTest::newRow("helper waiting to announce") << false;
    QTest::newRow("helper waiting for the answer") << true;
}

// Opening or reading a FIFO can wait forever for a peer that never comes, so cleanup() has to
// release the helper as well as remove the files. The released helper must print nothing, as after
// a decline.
void AskpassBrokerTest::cleanupReleasesWaitingHelper() {
    QFETCH(bool, watching);
    QTemporaryDir temporary;
    QString error;
    const auto broker = AskpassBroker::create(&error, temporary.path());
    QVERIFY2(broker, qPrintable(error));
    int requests = 0;
    if (watching)
        broker->startWatching([&] { ++requests; });

    auto helper = startHelper(*broker);
    QVERIFY(helper->waitForStarted(20000));
    if (watching)
        QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 20000);
    QCOMPARE(helper->state(), QProcess::Running);
    broker->cleanup();
    QVERIFY(waitForExit(*helper));
    QCOMPARE(helper->readAllStandardOutput(), QByteArray());
    QVERIFY(!QFileInfo::exists(broker->directory()));
}

void AskpassBrokerTest::destructionNeverHangs_data() {
    QTest::addColumn<bool>("watching");
    QTest::addColumn<int>("answer"); // 0 none, 1 a password, 2 a decline
    QTest::newRow("never watched") << false << 0;
    QTest::newRow("watcher waiting for a request") << true << 0;
    // In this row and the next no helper is ever started, so nobody reads the answer and
    // destruction must give up delivering it.
    QTest::newRow("password waiting for a helper") << true << 1;
    QTest::newRow("decline waiting for a helper") << false << 2;
}

void AskpassBrokerTest::destructionNeverHangs() {
    QFETCH(bool, watching);
    QFETCH(int, answer);
    QTemporaryDir temporary;
    // Counted before the first broker exists, so the comparison after the loop shows that none of
    // the 50 brokers left a thread behind.
    const int threadsBefore = TestSupport::threadCount();

    // Cleaning up right after the threads start hits the moment between a thread's check of
    // the finished flag and its blocking open on a FIFO, which must not leave it blocked.
    for (int round = 0; round < 50; ++round) {
        QString error;
        auto broker = AskpassBroker::create(&error, temporary.path());
        QVERIFY2(broker, qPrintable(error));
        if (watching)
            broker->startWatching([] {});
        if (answer == 1)
            broker->sendPassword(QStringLiteral("unused"));
        else if (answer == 2)
            broker->declineOnce();
        // The broker is destroyed on the worker thread while the main thread is blocked waiting
        // for it, so destruction must not depend on the main event loop.
        QVERIFY2(finishesInTime([&broker] { broker.reset(); }),
                 qPrintable(QStringLiteral("destruction hung in round %1").arg(round)));
    }
    QCOMPARE(TestSupport::threadCount(), threadsBefore);
    QVERIFY(TestSupport::filesWithPrefix(temporary.path(), QStringLiteral("Cellarix-")).isEmpty());
}

void AskpassBrokerTest::startWatchingTwiceKeepsFirstHandler() {
    QTemporaryDir temporary;
    QString error;
    const auto broker = AskpassBroker::create(&error, temporary.path());
    QVERIFY2(broker, qPrintable(error));
    // Counted after create(), so the difference belongs to startWatching alone: one thread for the
    // first call and none for the second. Two watchers would compete for the bytes of the same
    // FIFO.
    const int threadsBefore = TestSupport::threadCount();
    int first = 0;
    int second = 0;
    broker->startWatching([&] { ++first; });
    broker->startWatching([&] { ++second; });
    QCOMPARE(TestSupport::threadCount(), threadsBefore + 1);

    auto helper = startHelper(*broker);
    QTRY_COMPARE_WITH_TIMEOUT(first, 1, 20000);
    QCOMPARE(second, 0);
    broker->sendPassword(QStringLiteral("pw"));
    QVERIFY(waitForExit(*helper));
    QCOMPARE(helper->readAllStandardOutput(), QByteArray("pw\n"));
}

void AskpassBrokerTest::failsWhereDirectoryCannotBeMade_data() {
    QTest::addColumn<bool>("readOnlyDirectory");
    QTest::addColumn<QString>("reason");
    // ENOTDIR comes from making a directory below a regular file, EACCES from a parent folder
    // without the write bit.
    QTest::newRow("temporary path is a file") << false << QString::fromLocal8Bit(strerror(ENOTDIR));
    QTest::newRow("directory without write permission")
        << true << QString::fromLocal8Bit(strerror(EACCES));
}

void AskpassBrokerTest::failsWhereDirectoryCannotBeMade() {
    QFETCH(bool, readOnlyDirectory);
    QFETCH(QString, reason);
    if (readOnlyDirectory && geteuid() == 0)
        QSKIP("root may write into any directory, so a read-only one cannot be shown to fail");
    QTemporaryDir temporary;
    QString target = QDir(temporary.path()).filePath(QStringLiteral("target"));
    if (readOnlyDirectory) {
        QVERIFY(QDir().mkdir(target));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QString error;
    const auto broker = AskpassBroker::create(&error, target);
    QVERIFY(!broker);
    // The test does not know the identifier that follows this prefix, so it compares only the
    // start of the message and the system's reason at its end.
    QVERIFY2(error.startsWith(QStringLiteral("Could not create askpass directory ") + target +
                              QStringLiteral("/Cellarix-askpass-")),
             qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral(": ") + reason), qPrintable(error));
    // Deleting entries in a folder needs write access to it, so that is given back before
    // QTemporaryDir removes the tree.
    QFile::setPermissions(target,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(AskpassBrokerTest)
#include "AskpassBrokerTest.moc"
