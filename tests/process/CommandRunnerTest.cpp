/*
 * Runs CommandRunner against real shell scripts and checks what its callbacks report, and what is
 * left behind in child processes, threads and descriptors. Most tests write a script into a
 * temporary folder, launch it through start() and keep the event loop turning until the shared
 * Recorder shows a completion. Where a test must act on a running child, the script prints "ready"
 * once its traps are set, and the test waits for that word first. The environment and the thread
 * count taken in initTestCase() are shared by later tests, so it has to run before any command is
 * started.
 */
#include "process/CommandRunner.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything one run reported, in the order it arrived.
struct Recorder {
    QByteArray output;
    // Kept beside the joined bytes because joining loses the chunk borders, and some tests check
    // how the output was cut up.
    QList<qsizetype> chunkSizes;
    // A count and not a flag, so that a second completion shows as 2.
    int completions = 0;
    // Starts outside 0 to 255, so a run that never completed cannot be mistaken for one that ended
    // with an exit status.
    int status = -1000;
    bool cancelled = false;
    // Once set it stays set: a single late chunk is enough to spoil the run.
    bool outputAfterCompletion = false;
};

// A terminal turns each "\n" the child writes into "\r\n", so "a\r\nb" becomes "a\nb" here. The
// parameter is a copy, which leaves the recorded bytes as they arrived.
QByteArray withoutCarriageReturns(QByteArray text) {
    return text.replace('\r', QByteArray());
}

// A file that cannot be opened reads as empty. Tests can therefore poll a log that the child has
// not created yet.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test calls the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row with a new runner. The helpers
// sit outside the slots section so that they are not taken for tests.
class CommandRunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exitStatus_data();
    void exitStatus();
    void cancelStopsChild_data();
    void cancelStopsChild();
    void cancelBeforeStartIsApplied();
    void noSignalReachesGroupAfterReap();
    void sendReachesTerminal();
    void sendWithoutTerminalIsIgnored();
    void sendAfterEndReachesNoDescriptor();
    void sendToChildThatDoesNotReadReturns();
    void standardOutputToFile_data();
    void standardOutputToFile();
    void outputFileRemovedByCallerStaysRemoved();
    void launchFailure_data();
    void launchFailure();
    void terminalOnStandardStreams_data();
    void terminalOnStandardStreams();
    void terminalSizeIsToldToTheChild_data();
    void terminalSizeIsToldToTheChild();
    void descriptorsStayPrivate_data();
    void descriptorsStayPrivate();
    void childStartsWithDefaultSignals();
    void outputInOrder_data();
    void outputInOrder();
    void manyRunsLeaveNothingBehind();
    void destroyingRunnerStopsChild_data();
    void destroyingRunnerStopsChild();
    void completionMayDestroyRunner();
    void unreapableChildIsNotSuccess();

private:
    QString script(const QByteArray& body);
    std::shared_ptr<Recorder> start(CommandRunner& runner, const QString& executable,
                                    const QStringList& arguments = {}, bool usePTY = true,
                                    const std::optional<QString>& outputFile = std::nullopt);

    // Deleted with everything in it when the test object goes, so scripts and output files need no
    // clean-up of their own.
    QTemporaryDir m_dir;
    Environment m_environment;
    // Numbers both scripts and output files, so a name is not used twice within the folder.
    int m_scripts = 0;
    // Threads of the process before any run; every run's threads end by themselves.
    int m_threads = 0;
};

// A failed check in this function makes Qt Test skip the tests, so none of them runs without a
// usable folder.
void CommandRunnerTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Taken before the first runner exists; later tests wait for the count to come back to exactly
    // this number.
    m_threads = TestSupport::threadCount();
    // The scripts call sleep, stty, seq and others by bare name, so they depend on this search
    // path.
    m_environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
}

// The counter goes up before use, so the first file is script-1.sh. A new file per call means that
// a script still being run is not overwritten by the next one.
QString CommandRunnerTest::script(const QByteArray& body) {
    const QString name = QStringLiteral("script-%1.sh").arg(++m_scripts);
    return TestSupport::writeExecutable(m_dir.path(), name, "#!/bin/sh\n" + body);
}

// Returns without waiting for the child. Both callbacks and the caller share ownership of the
// recorder, so a callback that comes after a test has returned early on a failed check still
// writes to live memory.
std::shared_ptr<Recorder> CommandRunnerTest::start(CommandRunner& runner, const QString& executable,
                                                   const QStringList& arguments, bool usePTY,
                                                   const std::optional<QString>& outputFile) {
    auto recorder = std::make_shared<Recorder>();
    runner.run(
        executable, arguments, m_environment, outputFile, usePTY,
        [recorder](const QByteArray& chunk) {
            // Checked before the chunk is stored. The completion callback raises the count, so any
            // chunk that finds it above zero came too late.
            if (recorder->completions > 0)
                recorder->outputAfterCompletion = true;
            recorder->output += chunk;
            recorder->chunkSizes.append(chunk.size());
        },
        [recorder](int status, bool cancelled) {
            ++recorder->completions;
            recorder->status = status;
            recorder->cancelled = cancelled;
        });
    return recorder;
}

void CommandRunnerTest::exitStatus_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("usePTY");
    QTest::addColumn<int>("status");
    QTest::newRow("zero on a terminal") << QByteArray("exit 0\n") << true << 0;
    QTest::newRow("zero on a pipe") << QByteArray("exit 0\n") << false << 0;
    QTest::newRow("three on a terminal") << QByteArray("exit 3\n") << true << 3;
    QTest::newRow("three on a pipe") << QByteArray("exit 3\n") << false << 3;
    // The shell kills itself through $$, so the child really dies from a signal. Such an end is
    // reported as 128 plus the signal number: SIGKILL is 9, giving 137, and SIGTERM is 15, giving
    // 143.
    QTest::newRow("SIGKILL") << QByteArray("kill -KILL $$\n") << true << 137;
    QTest::newRow("SIGTERM") << QByteArray("kill -TERM $$\n") << false << 143;
}

void CommandRunnerTest::exitStatus() {
    QFETCH(QByteArray, body);
    QFETCH(bool, usePTY);
    QFETCH(int, status);
    CommandRunner runner;
    const auto run = start(runner, script(body), {}, usePTY);
    // Handles events while it waits, which lets the callbacks run, and stops as soon as the count
    // is 1.
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    QCOMPARE(run->status, status);
    QVERIFY(!run->cancelled);
    // Checked at once and not retried: by the time the completion is reported the child must
    // already be gone.
    QVERIFY(TestSupport::childProcesses().isEmpty());
}

void CommandRunnerTest::cancelStopsChild_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("usePTY");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("earliestMs");
    // exec puts sleep in the place of the shell, so the signal ends the child itself. SIGINT is 2,
    // hence 128 + 2 = 130.
    const QByteArray sleeper = "echo ready\nexec sleep 30\n";
    QTest::newRow("SIGINT on a terminal") << sleeper << true << 130 << 0;
    QTest::newRow("SIGINT on a pipe") << sleeper << false << 130 << 0;
    // The shell runs a trap only after the current foreground command has ended, so the short
    // sleeps keep the reaction quick. The trap exits by itself, so the status is its own 7 and not
    // 143.
    QTest::newRow("SIGTERM at 3 s") << QByteArray("trap '' INT\ntrap 'exit 7' TERM\necho ready\n"
                                                  "while :; do sleep 0.1; done\n")
                                    << true << 7 << 3000;
    // Neither of the first two signals has an effect here, which leaves SIGKILL: 128 + 9 = 137.
    QTest::newRow("SIGKILL at 6 s")
        << QByteArray("trap '' INT TERM\necho ready\nwhile :; do sleep 0.1; done\n") << false << 137
        << 6000;
}

void CommandRunnerTest::cancelStopsChild() {
    QFETCH(QByteArray, body);
    QFETCH(bool, usePTY);
    QFETCH(int, status);
    QFETCH(int, earliestMs);
    CommandRunner runner;
    const auto run = start(runner, script(body), {}, usePTY);
    // The traps must be in place before the stop.
    QTRY_VERIFY_WITH_TIMEOUT(run->output.contains("ready"), 10000);
    // Started before cancel(), so the measured time can only be longer than the real delay. A
    // signal sent too early is still caught by the lower limit.
    QElapsedTimer sinceStop;
    sinceStop.start();
    runner.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 20000);
    QCOMPARE(run->status, status);
    // The flag tells that a stop was asked for, whatever the status says. It must be true even for
    // the child that exits with 7 from its own trap.
    QVERIFY(run->cancelled);
    // The rows that end on the first signal have no lower limit; for them the expected status
    // already shows which signal worked.
    if (earliestMs > 0)
        QVERIFY2(sinceStop.elapsed() >= earliestMs,
                 qPrintable(QStringLiteral("ended after %1 ms").arg(sinceStop.elapsed())));
    QVERIFY(TestSupport::childProcesses().isEmpty());
}

void CommandRunnerTest::cancelBeforeStartIsApplied() {
    CommandRunner runner;
    // There is no child to signal yet, so the request has to be remembered until run() has spawned
    // one.
    runner.cancel();
    // Without the SIGINT applied right after spawning this would run for 30 s, or end with
    // SIGKILL (137) after 6 s.
    const auto run = start(runner, script("exec sleep 30\n"));
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    // An end by SIGKILL would also fit into the 10 s timeout, so it is the status that tells the
    // two cases apart.
    QCOMPARE(run->status, 130);
    QVERIFY(run->cancelled);
}

// The child ends on the first SIGINT while the survivor keeps its process group in existence, so a
// later signal to the group would still find a receiver and leave a trace. The survivor waits for
// a background sleep because wait is interrupted by a trapped signal, while a foreground sleep
// would delay the trap. It writes its pid only after setting the traps, and the parent prints
// "ready" only once that file has content. Its output goes to /dev/null so that it does not hold
// the run's pipe open.
void CommandRunnerTest::noSignalReachesGroupAfterReap() {
    // A member of the child's process group survives the child, logging every signal it gets.
    const QString survivor = TestSupport::writeExecutable(m_dir.path(), QStringLiteral("survivor"),
                                                          "#!/bin/sh\n"
                                                          "log=\"$1\"\n"
                                                          "trap 'echo INT >> \"$log\"' INT\n"
                                                          "trap 'echo TERM >> \"$log\"' TERM\n"
                                                          "trap 'echo USR1 >> \"$log\"' USR1\n"
                                                          "echo $$ > \"$log.pid\"\n"
                                                          "while :; do sleep 1 & wait $!; done\n");
    // A background command of a script starts with SIGINT ignored; env gives the survivor the
    // default back so that its trap can see SIGINT.
    const QString parent = script("env --default-signal=INT \"" + survivor.toUtf8() +
                                  "\" \"$1\" </dev/null >/dev/null 2>&1 &\n"
                                  "while [ ! -s \"$1.pid\" ]; do sleep 0.05; done\n"
                                  "echo ready\n"
                                  "exec sleep 30\n");
    // Passed on as $1 through both scripts; the survivor adds ".pid" to it for the file with its
    // process number.
    const QString log = m_dir.filePath(QStringLiteral("survivor.log"));
    CommandRunner runner;
    const auto run = start(runner, parent, {log}, false);
    QTRY_VERIFY_WITH_TIMEOUT(run->output.contains("ready"), 10000);
    const pid_t survivorPid = readFile(log + QStringLiteral(".pid")).trimmed().toInt();
    // Text that is not a number converts to 0, so this also catches an unreadable pid file.
    QVERIFY(survivorPid > 1);
    const pid_t group = ::getpgid(survivorPid);
    // Must hold before the guard below is set up: kill() with -1 signals every process it may, and
    // with 0 the test's own group.
    QVERIFY(group > 1);
    // Ends the survivor and its current sleep however the test is left, since the survivor's loop
    // has no end of its own.
    const auto endSurvivor = qScopeGuard([group] { ::kill(-group, SIGKILL); });

    // The later wait is counted from here. If 400 ms have gone by when it is reached, it lasts
    // 6100 ms, and it is never negative.
    QElapsedTimer sinceStop;
    sinceStop.start();
    runner.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    QCOMPARE(run->status, 130);
    QVERIFY(run->cancelled);
    // Shows that the stop goes to the whole group and not just to the child, and that it arrives
    // once. Retried because the survivor writes its log in its own time.
    QTRY_COMPARE(readFile(log), QByteArray("INT\n"));

    // Past the moments of the delayed SIGTERM and SIGKILL, then one more stop request: none of
    // them may reach the group of a reaped child. The marker arrives after any of them would.
    QTest::qWait(int(std::max<qint64>(0, 6500 - sinceStop.elapsed())));
    runner.cancel();
    QCOMPARE(::kill(survivorPid, SIGUSR1), 0);
    // A stray SIGINT or SIGTERM would add a line before the marker. A stray SIGKILL cannot be
    // logged, but then the survivor is dead and USR1 never appears.
    QTRY_COMPARE(readFile(log), QByteArray("INT\nUSR1\n"));
}

// The terminal echoes the typed "y" into the output as well, so seeing that letter proves nothing.
// The check therefore looks for a whole line "got:y", which only the script can print after its
// read has returned. The newline in the sent text is needed because a terminal in its normal mode
// hands over input by the line.
void CommandRunnerTest::sendReachesTerminal() {
    CommandRunner runner;
    const auto run =
        start(runner, script("echo ready\nread answer\necho \"got:$answer\"\n"), {}, true);
    QTRY_VERIFY_WITH_TIMEOUT(run->output.contains("ready"), 10000);
    runner.send(QStringLiteral("y\n"));
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    QCOMPARE(run->status, 0);
    QVERIFY2(withoutCarriageReturns(run->output).contains("\ngot:y\n"), run->output.constData());
}

// Sends twice: once right after run(), when the child may not have started, and once after
// "ready", when it may already have ended. Neither may change what the script reads.
void CommandRunnerTest::sendWithoutTerminalIsIgnored() {
    CommandRunner runner;
    const auto run =
        start(runner, script("echo ready\nread answer\necho \"got:[$answer]\"\n"), {}, false);
    runner.send(QStringLiteral("y\n"));
    QTRY_VERIFY_WITH_TIMEOUT(run->output.contains("ready"), 10000);
    runner.send(QStringLiteral("y\n"));
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    // Standard input is /dev/null: the read ends at once with nothing.
    QCOMPARE(run->output, QByteArray("ready\ngot:[]\n"));
}

// Relies on the kernel giving out the lowest free descriptor numbers, so that new descriptors take
// the places of those the run has closed.
void CommandRunnerTest::sendAfterEndReachesNoDescriptor() {
    CommandRunner runner;
    const auto run = start(runner, script("exit 0\n"), {}, true);
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    // The descriptor numbers the run used are free again and go to this socket pair, whose
    // ends both carry data: a stale write to either would arrive at the other.
    int ends[2] = {-1, -1};
    // Non-blocking, so that the reads below return at once with EAGAIN when nothing has arrived
    // instead of hanging the test.
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends), 0);
    const auto closeEnds = qScopeGuard([&ends] {
        ::close(ends[0]);
        ::close(ends[1]);
    });
    runner.send(QStringLiteral("y\n"));
    for (const int end : ends) {
        char byte = 0;
        // Minus one with EAGAIN means an open but empty socket. A byte that had strayed in would
        // give 1.
        QCOMPARE(::read(end, &byte, 1), ssize_t(-1));
        QCOMPARE(errno, EAGAIN);
    }
}

void CommandRunnerTest::sendToChildThatDoesNotReadReturns() {
    CommandRunner runner;
    const auto run = start(runner, script("echo ready\nexec sleep 30\n"), {}, true);
    QTRY_VERIFY_WITH_TIMEOUT(run->output.contains("ready"), 10000);
    // Far more than the terminal buffers: a blocking write would never return and would hold
    // up the worker's hand-over of the descriptor as well.
    // Whole lines, because a terminal drops the excess of one overlong line instead of waiting.
    runner.send(QStringLiteral("yes\n").repeated(256 * 1024));
    // The text just sent is 262144 lines of 4 bytes, 1 MiB in all, most of it still unread by the
    // child. The stop must get through all the same, and 130 shows that the first signal was
    // enough.
    runner.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    QCOMPARE(run->status, 130);
}

void CommandRunnerTest::standardOutputToFile_data() {
    QTest::addColumn<bool>("usePTY");
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file") << false << false;
    QTest::newRow("existing file") << false << true;
    // Asks for a terminal and a file together, to settle which one counts.
    QTest::newRow("terminal asked, file wins") << true << true;
}

void CommandRunnerTest::standardOutputToFile() {
    QFETCH(bool, usePTY);
    QFETCH(bool, existing);
    // Takes its number from the same counter as the scripts, so each row gets a path of its own.
    const QString path = m_dir.filePath(QStringLiteral("output-%1.txt").arg(++m_scripts));
    // The old text is longer than the 10 bytes the child prints, so a file opened without being
    // emptied would keep a tail of it. The mode is set explicitly because the one given at
    // creation depends on the umask; the check for 0600 then shows that an existing file is
    // tightened too.
    if (existing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("stale content, longer than what the child prints\n");
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }
    CommandRunner runner;
    const auto run =
        start(runner, script("echo out1\necho err1 >&2\necho out2\n"), {}, usePTY, path);
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    QCOMPARE(run->status, 0);
    // Only standard error comes through the callback. Compared without removing carriage returns,
    // so this also shows that no terminal is in use in the row that asked for one: it would give
    // "err1\r\n".
    QCOMPARE(run->output, QByteArray("err1\n"));
    QCOMPARE(readFile(path), QByteArray("out1\nout2\n"));
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    QCOMPARE(int(info.st_mode & 0777), 0600);
}

void CommandRunnerTest::outputFileRemovedByCallerStaysRemoved() {
    // A caller that gives up on a command at once removes its output file; the runner must not
    // create it again behind the caller's back.
    const QString path = m_dir.filePath(QStringLiteral("output-%1.txt").arg(++m_scripts));
    CommandRunner runner;
    const auto run = start(runner, script("echo out\n"), {}, false, path);
    // No event has been handled since run(), so the file must have been created before run()
    // returned. A caller can count on removing it straight away.
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(QFile::remove(path));
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    // The child can still write to an open file that has lost its name, so the command itself
    // succeeds.
    QCOMPARE(run->status, 0);
    QVERIFY(!QFileInfo::exists(path));
}

void CommandRunnerTest::launchFailure_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("outputFile");
    QTest::addColumn<bool>("cancelFirst");
    QTest::addColumn<QByteArray>("text");

    const QString missing = m_dir.filePath(QStringLiteral("no-such-program"));
    const QString plain = m_dir.filePath(QStringLiteral("not-executable"));
    // Created without execute permission, so the file exists and is readable but cannot be
    // launched.
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    // A script that would run, so that the rows using it can fail only through their output path
    // or argument.
    const QString valid = script("exit 0\n");

    QTest::newRow("missing") << missing << QStringList() << QString() << false
                             << QByteArray("Could not launch: No such file or directory\n");
    QTest::newRow("missing, cancelled first")
        << missing << QStringList() << QString() << true
        << QByteArray("Could not launch: No such file or directory\n");
    QTest::newRow("not executable") << plain << QStringList() << QString() << false
                                    << QByteArray("Could not launch: Permission denied\n");
    QTest::newRow("output folder missing")
        << valid << QStringList() << m_dir.filePath(QStringLiteral("nowhere/out.txt")) << false
        << QByteArray("Could not launch: No such file or directory\n");
    // A C string ends at the first NUL, so the child would be given just "a". The launch is
    // refused instead of passing a shortened argument.
    QTest::newRow("NUL in an argument")
        << valid << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("b")} << QString()
        << false << QByteArray("Could not launch: Invalid argument\n");
}

void CommandRunnerTest::launchFailure() {
    QFETCH(QString, executable);
    QFETCH(QStringList, arguments);
    QFETCH(QString, outputFile);
    QFETCH(bool, cancelFirst);
    QFETCH(QByteArray, text);
    // Counted before the runner exists, so anything it opens and keeps shows up at the end.
    const int descriptors = TestSupport::openDescriptorCount();
    CommandRunner runner;
    if (cancelFirst)
        runner.cancel();
    // An empty path in the table stands for no output file; an empty string is not handed to
    // run().
    const auto run =
        start(runner, executable, arguments, true,
              outputFile.isEmpty() ? std::nullopt : std::optional<QString>(outputFile));
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    QCOMPARE(run->status, CommandRunner::NotStartedStatus);
    // A stop asked for beforehand is reported even though there was no child to signal.
    QCOMPARE(run->cancelled, cancelFirst);
    // The message ends in a plain "\n" although a terminal was asked for, so it does not pass
    // through one. It must arrive in a single chunk, and before the completion.
    QCOMPARE(run->output, text);
    QCOMPARE(run->chunkSizes.size(), 1);
    QVERIFY(!run->outputAfterCompletion);
    // Retried, because descriptors may be closed a moment after the completion is delivered.
    QTRY_COMPARE(TestSupport::openDescriptorCount(), descriptors);
}

void CommandRunnerTest::terminalOnStandardStreams_data() {
    QTest::addColumn<bool>("usePTY");
    QTest::newRow("terminal") << true;
    QTest::newRow("pipe") << false;
}

void CommandRunnerTest::terminalOnStandardStreams() {
    QFETCH(bool, usePTY);
    CommandRunner runner;
    // stty reads the size from standard input and fails when that is not a terminal, which prints
    // "no size" instead. The lines are then fixed: the size, three for the descriptors, the
    // shell's pid, and its stat line.
    const auto run = start(runner,
                           script("stty size 2>/dev/null || echo 'no size'\n"
                                  "for fd in 0 1 2; do\n"
                                  "  if [ -t $fd ]; then echo \"fd$fd:tty\"; "
                                  "else echo \"fd$fd:other\"; fi\n"
                                  "done\n"
                                  "echo \"self:$$\"\n"
                                  "cat /proc/$$/stat\n"),
                           {}, usePTY);
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    QCOMPARE(run->status, 0);
    const QList<QByteArray> lines = withoutCarriageReturns(run->output).split('\n');
    // QList::at() must not be given an index past the end, so a short output fails here with its
    // text shown.
    QVERIFY2(lines.size() >= 6, run->output.constData());
    const QByteArray stream = usePTY ? "tty" : "other";
    // No size was set on this runner, so 24 by 80 is its default.
    QCOMPARE(lines.at(0), usePTY ? QByteArray("24 80") : QByteArray("no size"));
    QCOMPARE(lines.at(1), "fd0:" + stream);
    QCOMPARE(lines.at(2), "fd1:" + stream);
    QCOMPARE(lines.at(3), "fd2:" + stream);
    QVERIFY(lines.at(4).startsWith("self:"));
    // Skips the five characters of "self:", so "self:123" gives "123".
    const QByteArray pid = lines.at(4).mid(5);
    // /proc/<pid>/stat: after the command name come state, parent, process group, session.
    const QByteArray stat = lines.at(5);
    // The command name is in brackets and may itself hold spaces or brackets, so the split starts
    // after the last one. From "123 (sh) S 100 123 123" it leaves S, 100, 123, 123, with the
    // process group at index 2 and the session at index 3.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    QVERIFY2(fields.size() > 3, stat.constData());
    // The child leads its own process group in both modes, which lets a stop reach its descendants
    // in that group without touching the test. It leads a session only when it has a terminal.
    QCOMPARE(fields.at(2), pid);
    QCOMPARE(fields.at(3) == pid, usePTY);
}

void CommandRunnerTest::terminalSizeIsToldToTheChild_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArray>("startSize");
    QTest::newRow("the console's width") << 24 << 73 << QByteArray("24 73");
    // Zero rows are raised to 1 and 100000 columns lowered to 9999.
    QTest::newRow("out of range, clamped") << 0 << 100000 << QByteArray("1 9999");
}

// The size given before the start is the terminal's; a change while the child runs reaches it
// with SIGWINCH, as a terminal window's resize does.
void CommandRunnerTest::terminalSizeIsToldToTheChild() {
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QByteArray, startSize);
    CommandRunner runner;
    runner.setTerminalSize(rows, columns);
    // The trap is set before the first line is printed, so a resize made after seeing that line
    // cannot be missed. The loop lasts at least 400 times 0.05 s, which is 20 s, in short sleeps
    // because the trap has to wait for the current one to end.
    const auto run = start(runner,
                           script("trap 'echo \"resized $(stty size)\"' WINCH\n"
                                  "echo \"start $(stty size)\"\n"
                                  "i=0\n"
                                  "while [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"),
                           {}, true);
    QTRY_VERIFY_WITH_TIMEOUT(run->output.contains("start "), 10000);
    QVERIFY2(withoutCarriageReturns(run->output).contains("start " + startSize + "\n"),
             run->output.constData());
    // Differs from both starting sizes. The kernel sends SIGWINCH only when the size really
    // changes.
    runner.setTerminalSize(30, 120);
    QTRY_VERIFY2_WITH_TIMEOUT(withoutCarriageReturns(run->output).contains("resized 30 120\n"),
                              run->output.constData(), 10000);
    // Ends the loop early; the test has no interest in the status.
    runner.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    // After the end there is no terminal to tell; nothing happens.
    runner.setTerminalSize(24, 80);
}

void CommandRunnerTest::descriptorsStayPrivate_data() {
    QTest::addColumn<bool>("usePTY");
    QTest::newRow("terminal") << true;
    QTest::newRow("pipe") << false;
}

void CommandRunnerTest::descriptorsStayPrivate() {
    QFETCH(bool, usePTY);
    // Deliberately inheritable, as a descriptor opened by careless code elsewhere would be.
    const int inheritable = ::open("/dev/null", O_RDONLY);
    QVERIFY(inheritable >= 0);
    const auto closeIt = qScopeGuard([inheritable] { ::close(inheritable); });
    // Taken after the descriptor above was opened, so that one is part of both counts.
    const int descriptors = TestSupport::openDescriptorCount();
    CommandRunner runner;
    // With exec it is ls itself that owns the listed descriptors, not a shell with files of its
    // own. A leaked descriptor would add a line.
    const auto run = start(runner, script("exec ls -1 /proc/self/fd\n"), {}, usePTY);
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    QCOMPARE(run->status, 0);
    // 0-2 and the one ls opens to list the folder.
    QCOMPARE(withoutCarriageReturns(run->output), QByteArray("0\n1\n2\n3\n"));
    QTRY_COMPARE(TestSupport::openDescriptorCount(), descriptors);
}

// A new program inherits both the blocked mask and the ignored signals of whoever starts it. The
// test therefore blocks one signal and ignores another here, and expects to see neither in the
// child.
void CommandRunnerTest::childStartsWithDefaultSignals() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigset_t previousMask;
    // Applies to this thread, and threads started from it later inherit it, so the mask is in
    // place wherever the child gets spawned.
    QCOMPARE(::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousPipe = {};
    QCOMPARE(::sigaction(SIGPIPE, &ignore, &previousPipe), 0);
    // Set up before the run, so that a failed check does not leave the changed signals to the
    // tests that follow.
    const auto restore = qScopeGuard([&] {
        ::sigaction(SIGPIPE, &previousPipe, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    });

    CommandRunner runner;
    // exec, not a child of the shell: dash blocks every signal while it forks, so a grep child
    // reading the shell's status could catch that passing mask.
    const auto run =
        start(runner, script("exec grep -E '^Sig(Blk|Ign)' /proc/self/status\n"), {}, false);
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    const QList<QByteArray> lines = run->output.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QByteArray("SigBlk:\t0000000000000000"));
    QVERIFY(lines.at(1).startsWith("SigIgn:\t"));
    // Only the standard signals: glibc's spawn leaves its two internal real-time signals
    // ignored, and the C library of the child sets them up again anyway.
    bool parsed = false;
    // The prefix "SigIgn:" and its tab are 8 characters; the rest is a hexadecimal mask. A failed
    // conversion also returns 0, which would look like success, so the parsed flag is checked
    // first.
    const qulonglong ignored = lines.at(1).mid(8).toULongLong(&parsed, 16);
    QVERIFY(parsed);
    // Signal n is bit n - 1, so the mask keeps signals 1 to 31. SIGPIPE is 13 and would show as
    // 0x1000.
    QCOMPARE(ignored & 0x7fffffffULL, 0ULL);
}

void CommandRunnerTest::outputInOrder_data() {
    QTest::addColumn<bool>("usePTY");
    QTest::newRow("terminal") << true;
    QTest::newRow("pipe") << false;
}

void CommandRunnerTest::outputInOrder() {
    QFETCH(bool, usePTY);
    constexpr int lines = 200000; // about 1.3 MB
    // Built here line by line, so a lost, doubled or swapped chunk makes the comparison fail.
    QByteArray expected;
    for (int line = 1; line <= lines; ++line)
        expected += QByteArray::number(line) + '\n';
    CommandRunner runner;
    const auto run =
        start(runner, script("exec seq 1 " + QByteArray::number(lines) + "\n"), {}, usePTY);
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 30000);
    QCOMPARE(run->status, 0);
    QVERIFY(!run->outputAfterCompletion);
    // A pipe must deliver the bytes untouched, so only the terminal's output is stripped before
    // comparing.
    QCOMPARE(usePTY ? withoutCarriageReturns(run->output) : run->output, expected);
    // More than one chunk proves that the output was really put together from pieces. Each piece
    // must hold something and fit into the read buffer, so an empty chunk is never reported.
    QVERIFY(run->chunkSizes.size() > 1);
    for (const qsizetype size : std::as_const(run->chunkSizes))
        QVERIFY(size > 0 && size <= CommandRunner::ReadBufferSize);
}

void CommandRunnerTest::manyRunsLeaveNothingBehind() {
    // One script for all the runs; the status to expect is handed over as its argument.
    const QString exitWith = script("exit \"$1\"\n");
    const int descriptors = TestSupport::openDescriptorCount();

    // 200 runs, five at a time, alternating terminal and pipe.
    constexpr int rounds = 40;
    constexpr int together = 5;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<CommandRunner>> runners;
        std::vector<std::shared_ptr<Recorder>> runs;
        for (int index = 0; index < together; ++index) {
            // Numbers the runs from 0 to 199. Round 3, index 4 is run 19: it must exit with 19 % 7
            // = 5 and, being odd, uses a pipe.
            const int number = round * together + index;
            // The runners live until the end of the round, so the five children overlap and a
            // mixed-up status would be noticed.
            runners.push_back(std::make_unique<CommandRunner>());
            runs.push_back(
                start(*runners.back(), exitWith, {QString::number(number % 7)}, number % 2 == 0));
        }
        // Waits for at least one completion each. A doubled one then fails the exact comparison
        // below instead of running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(runs.cbegin(), runs.cend(),
                                             [](const auto& run) { return run->completions > 0; }),
                                 10000);
        for (int index = 0; index < together; ++index) {
            QCOMPARE(runs[size_t(index)]->completions, 1);
            QCOMPARE(runs[size_t(index)]->status, (round * together + index) % 7);
        }
    }
    QVERIFY(TestSupport::childProcesses().isEmpty());
    // Threads and descriptors may go a little after the last completion, so both are retried. The
    // thread count is the one from before the first test.
    QTRY_COMPARE(TestSupport::threadCount(), m_threads);
    QTRY_COMPARE(TestSupport::openDescriptorCount(), descriptors);
}

void CommandRunnerTest::destroyingRunnerStopsChild_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("stops on SIGINT") << QByteArray("echo ready\nexec sleep 30\n");
    QTest::newRow("ignores SIGINT and SIGTERM")
        << QByteArray("trap '' INT TERM\necho ready\nwhile :; do sleep 0.1; done\n");
}

void CommandRunnerTest::destroyingRunnerStopsChild() {
    QFETCH(QByteArray, body);
    const int descriptors = TestSupport::openDescriptorCount();
    auto runner = std::make_unique<CommandRunner>();
    const auto run = start(*runner, script(body), {}, true);
    QTRY_VERIFY_WITH_TIMEOUT(run->output.contains("ready"), 10000);
    // Destroys the runner while its child is still running.
    runner.reset();
    // The worker still stops and reaps the child, SIGKILL included, with the runner gone.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::childProcesses().isEmpty(), 20000);
    QTRY_COMPARE(TestSupport::threadCount(), m_threads);
    QTRY_COMPARE(TestSupport::openDescriptorCount(), descriptors);
    // Gives a completion that was already queued the chance to arrive. None may, because the
    // callbacks must not be called once the runner is gone.
    QCoreApplication::processEvents();
    QCOMPARE(run->completions, 0);
}

void CommandRunnerTest::completionMayDestroyRunner() {
    auto* runner = new CommandRunner;
    // Becomes null when the runner is destroyed, which lets the test see the deletion without
    // touching the deleted object.
    const QPointer<CommandRunner> watch(runner);
    int completions = 0;
    int status = -1000;
    // Calls run() directly because start() has no way to delete the runner from its callback.
    runner->run(
        script("echo hello\n"), {}, m_environment, std::nullopt, true, [](const QByteArray&) {},
        [runner, &completions, &status](int result, bool) {
            ++completions;
            status = result;
            // Comes last because the runner may own this very callback: nothing captured may be
            // used after the deletion.
            delete runner;
        });
    // The count and the status are written before the deletion, so both are final once the pointer
    // is null.
    QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), 10000);
    QCOMPARE(completions, 1);
    QCOMPARE(status, 0);
}

void CommandRunnerTest::unreapableChildIsNotSuccess() {
    // With SIGCHLD ignored the system reaps children itself and waitpid fails.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    QCOMPARE(::sigaction(SIGCHLD, &ignore, &previous), 0);
    // The setting holds for the whole process, so it must be put back even when a check fails.
    const auto restore = qScopeGuard([&previous] { ::sigaction(SIGCHLD, &previous, nullptr); });
    CommandRunner runner;
    const auto run = start(runner, script("exit 0\n"), {}, false);
    QTRY_COMPARE_WITH_TIMEOUT(run->completions, 1, 10000);
    // The script exits with 0, but that result can no longer be fetched. It has to be reported as
    // unknown and not as the success it happened to be.
    QCOMPARE(run->status, CommandRunner::UnknownStatus);
    QVERIFY(!run->cancelled);
}

// Runs the tests with a QCoreApplication, which gives them an event loop without needing a
// display. The moc include follows because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(CommandRunnerTest)
#include "CommandRunnerTest.moc"
