#include "process/CommandRunner.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The graded stop, counted from the first stop request.
constexpr auto terminateDelay = 3s;
constexpr auto killDelay = 6s;
// How long send() may wait for a child that does not read its terminal.
constexpr auto sendLimit = 200ms;

void closeDescriptor(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void setCloseOnExec(int fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0)
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// Opens a pseudo-terminal of the given size. The controlling side is non-blocking so that a
// write to a child that never reads cannot hang. Returns 0 or an error number.
int openPseudoTerminal(int& controller, int& terminal, const winsize& size, QByteArray& path) {
    int flags = O_RDWR | O_NOCTTY;
#ifdef __linux__
    // Atomic close-on-exec: another thread starting a process at this moment must not inherit
    // the terminal, or the end of output would wait for that process too.
    flags |= O_CLOEXEC;
#endif
    controller = ::posix_openpt(flags);
    if (controller < 0)
        return errno;
    setCloseOnExec(controller);
    char name[128] = {};
    if (::grantpt(controller) != 0 || ::unlockpt(controller) != 0 ||
        ::ptsname_r(controller, name, sizeof name) != 0) {
        const int error = errno;
        closeDescriptor(controller);
        return error;
    }
    path = name;
    terminal = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        const int error = errno;
        closeDescriptor(controller);
        return error;
    }
    if (::ioctl(terminal, TIOCSWINSZ, &size) != 0 ||
        ::fcntl(controller, F_SETFL, ::fcntl(controller, F_GETFL) | O_NONBLOCK) != 0) {
        const int error = errno;
        closeDescriptor(terminal);
        closeDescriptor(controller);
        return error;
    }
    return 0;
}

// Returns 0 or an error number.
int openPipe(int& readEnd, int& writeEnd) {
    int ends[2] = {-1, -1};
#ifdef __linux__
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return errno;
#else
    if (::pipe(ends) != 0)
        return errno;
    setCloseOnExec(ends[0]);
    setCloseOnExec(ends[1]);
#endif
    readEnd = ends[0];
    writeEnd = ends[1];
    return 0;
}

// Null-terminated array of pointers into `strings`, which must outlive it.
std::vector<char*> cStrings(const QByteArrayList& strings) {
    std::vector<char*> pointers;
    pointers.reserve(size_t(strings.size()) + 1);
    for (const QByteArray& string : strings)
        pointers.push_back(const_cast<char*>(string.constData()));
    pointers.push_back(nullptr);
    return pointers;
}

// strerror_r exists in a GNU form (returns the text) and an XSI form (fills the buffer).
[[maybe_unused]] const char* errorText(const char* gnuResult, const char*) {
    return gnuResult;
}
[[maybe_unused]] const char* errorText(int xsiResult, const char* buffer) {
    return xsiResult == 0 ? buffer : "Unknown error";
}

QByteArray launchFailureText(int error) {
    char buffer[256] = {};
    return QByteArrayLiteral("Could not launch: ") +
           errorText(::strerror_r(error, buffer, sizeof buffer), buffer) + '\n';
}

// Starts the program with the given descriptor as its terminal (pty) or as its standard error
// and, without an output file, standard output (pipe). Returns 0 or an error number.
int spawnChild(const char* program, char* const argv[], char* const envp[], bool usePTY,
               int childSide, const QByteArray& terminalPath, int outputFile, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    if (const int error = ::posix_spawn_file_actions_init(&actions))
        return error;
    posix_spawnattr_t attributes;
    if (const int error = ::posix_spawnattr_init(&attributes)) {
        ::posix_spawn_file_actions_destroy(&actions);
        return error;
    }
    int error = 0;
    const auto step = [&error](int result) {
        if (error == 0)
            error = result;
    };

    if (usePTY) {
#ifdef __linux__
        // Opened by name in the new session (the set-session flag applies before the file
        // actions), the terminal becomes the child's controlling terminal, as in a terminal
        // window: its size changes then reach the child's foreground process group as SIGWINCH.
        Q_UNUSED(childSide);
        step(::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminalPath.constData(),
                                                O_RDWR, 0));
        for (const int target : {STDOUT_FILENO, STDERR_FILENO})
            step(::posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, target));
#else
        Q_UNUSED(terminalPath);
        for (const int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            step(::posix_spawn_file_actions_adddup2(&actions, childSide, target));
#endif
    } else {
        step(::posix_spawn_file_actions_adddup2(&actions, outputFile >= 0 ? outputFile : childSide,
                                                STDOUT_FILENO));
        step(::posix_spawn_file_actions_adddup2(&actions, childSide, STDERR_FILENO));
        // Last, so that a descriptor of ours that happens to be 0 is duplicated before.
        step(::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors other threads open without close-on-exec must not reach the child either.
    step(::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1));
#endif

    // The child starts with no blocked signals and default dispositions, whatever this
    // process ignores (SIGPIPE, typically).
    sigset_t signals;
    sigemptyset(&signals);
    step(::posix_spawnattr_setsigmask(&attributes, &signals));
    sigfillset(&signals);
    step(::posix_spawnattr_setsigdefault(&attributes, &signals));
    int flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (usePTY) {
        flags |= POSIX_SPAWN_SETSID;
    } else {
        flags |= POSIX_SPAWN_SETPGROUP;
        step(::posix_spawnattr_setpgroup(&attributes, 0));
    }
#ifdef __APPLE__
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    step(::posix_spawnattr_setflags(&attributes, short(flags)));

    if (error == 0)
        error = ::posix_spawn(&pid, program, &actions, &attributes, argv, envp);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Writes all of `bytes` to a non-blocking descriptor, waiting at most `limit` for room.
void writeWithin(int fd, const QByteArray& bytes, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written > 0) {
            next += written;
            left -= written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return;
        const auto remaining =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0)
            return;
        pollfd room = {fd, POLLOUT, 0};
        if (::poll(&room, 1, int(remaining)) == 0)
            return;
    }
}

bool isValidEnvironmentName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('=')) && !name.contains(QChar(0));
}

} // namespace

// State the runner shares with its worker thread and the stop timer; it lives as long as the
// longest of them.
struct CommandRunner::Shared {
    // Guards pid, cancelled, inputFD, windowSize and stopTimer.
    std::mutex lock;
    // Wakes the stop timer once the child is gone.
    std::condition_variable childGone;
    pid_t pid = 0;
    bool cancelled = false;
    int inputFD = -1;
    winsize windowSize = {CommandRunner::TerminalRows, CommandRunner::TerminalColumns, 0, 0};
    std::thread stopTimer;

    // Guards owner, which the runner clears before it is destroyed: nothing is posted to a
    // runner that is gone.
    std::mutex ownerLock;
    CommandRunner* owner = nullptr;

    // What to start: written by run() before the worker starts, read-only afterwards.
    QByteArray program;
    QByteArrayList argv;
    QByteArrayList envp;
    // The output file, opened by run() on the caller's thread so that it exists when run()
    // returns: a caller that removes it afterwards (even before the worker starts) can never
    // see it created again. The worker owns and closes the descriptor.
    int outputFD = -1;
    int outputError = 0;
    bool usePTY = false;
    int launchError = 0;

    void stop();
    void escalate(pid_t target, Clock::time_point requested);
    bool isCancelled();

    // Queues `task` to run with the runner on the runner's thread, unless the runner is gone.
    template <typename Task> void post(Task task) {
        const std::lock_guard guard(ownerLock);
        if (!owner)
            return;
        CommandRunner* runner = owner;
        // The runner is the context: Qt drops the call if the runner is destroyed first.
        QMetaObject::invokeMethod(
            runner, [runner, task = std::move(task)] { task(runner); }, Qt::QueuedConnection);
    }
    void postOutput(const QByteArray& chunk) {
        post([chunk](CommandRunner* runner) { runner->deliverOutput(chunk); });
    }
    void postCompletion(int status, bool wasCancelled) {
        post([status, wasCancelled](CommandRunner* runner) {
            runner->deliverCompletion(status, wasCancelled);
        });
    }
    void postLaunchFailure(int error, bool wasCancelled) {
        post([text = launchFailureText(error), wasCancelled](CommandRunner* runner) {
            const QPointer<CommandRunner> guard(runner);
            runner->deliverOutput(text);
            if (guard)
                runner->deliverCompletion(NotStartedStatus, wasCancelled);
        });
    }
};

void CommandRunner::Shared::stop() {
    const std::lock_guard guard(lock);
    cancelled = true;
    if (pid < 1)
        return; // the worker applies the stop as soon as the child exists
    ::kill(-pid, SIGINT);
    if (stopTimer.joinable())
        return;
    try {
        stopTimer = std::thread(&Shared::escalate, this, pid, Clock::now());
    } catch (const std::system_error&) {
        // No thread to spare: the child keeps its SIGINT; the owner can cancel again.
    }
}

// Runs on the stop timer thread, which the worker joins right after reaping the child, so
// `this` outlives it.
void CommandRunner::Shared::escalate(pid_t target, Clock::time_point requested) {
    std::unique_lock guard(lock);
    const auto gone = [this, target] { return pid != target; };
    if (childGone.wait_until(guard, requested + terminateDelay, gone))
        return;
    ::kill(-target, SIGTERM);
    if (childGone.wait_until(guard, requested + killDelay, gone))
        return;
    ::kill(-target, SIGKILL);
}

bool CommandRunner::Shared::isCancelled() {
    const std::lock_guard guard(lock);
    return cancelled;
}

CommandRunner::CommandRunner(QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()) {
    m_shared->owner = this;
}

CommandRunner::~CommandRunner() {
    {
        const std::lock_guard guard(m_shared->ownerLock);
        m_shared->owner = nullptr;
    }
    m_shared->stop();
}

namespace {

// Opens (creating or truncating) the file that receives the child's standard output.
int openOutputFile(const QByteArray& path, int& error) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // O_CREAT leaves the mode of an existing file as it was; the output may be private.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    return fd;
}

} // namespace

void CommandRunner::run(const QString& executable, const QStringList& arguments,
                        const Environment& environment,
                        const std::optional<QString>& standardOutputFile, bool usePTY,
                        OutputHandler output, CompletionHandler completion) {
    if (m_started) {
        qWarning("CommandRunner: a runner runs one program only; refusing %s",
                 qUtf8Printable(executable));
        QMetaObject::invokeMethod(
            this,
            [completion = std::move(completion)] {
                if (completion)
                    completion(NotStartedStatus, false);
            },
            Qt::QueuedConnection);
        return;
    }
    m_started = true;
    m_output = std::move(output);
    m_completion = std::move(completion);

    // A NUL byte would silently cut a C string short and change what runs; an '=' in a name
    // would change which variable is set.
    bool valid = !executable.isEmpty() && !executable.contains(QChar(0));
    Shared& shared = *m_shared;
    shared.program = QFile::encodeName(executable);
    shared.argv.append(shared.program);
    for (const QString& argument : arguments) {
        valid = valid && !argument.contains(QChar(0));
        shared.argv.append(argument.toLocal8Bit());
    }
    for (auto entry = environment.cbegin(); entry != environment.cend(); ++entry) {
        valid = valid && isValidEnvironmentName(entry.key()) && !entry.value().contains(QChar(0));
        shared.envp.append(entry.key().toLocal8Bit() + '=' + entry.value().toLocal8Bit());
    }
    if (standardOutputFile) {
        valid = valid && !standardOutputFile->contains(QChar(0));
        if (valid)
            shared.outputFD =
                openOutputFile(QFile::encodeName(*standardOutputFile), shared.outputError);
    }
    shared.usePTY = usePTY && !standardOutputFile;
    shared.launchError = valid ? 0 : EINVAL;

    try {
        std::thread(&CommandRunner::work, m_shared).detach();
    } catch (const std::system_error&) {
        closeDescriptor(shared.outputFD);
        m_shared->postCompletion(NotStartedStatus, false);
    }
}

void CommandRunner::send(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return;
    // Held for the write: the worker clears inputFD under the same lock before it closes the
    // descriptor, so the write never reaches a closed or reused descriptor.
    const std::lock_guard guard(m_shared->lock);
    if (m_shared->inputFD < 0)
        return;
    writeWithin(m_shared->inputFD, bytes, sendLimit);
}

void CommandRunner::setTerminalSize(int rows, int columns) {
    const auto clamp = [](int value) {
        return static_cast<unsigned short>(std::clamp(value, 1, 9999));
    };
    const std::lock_guard guard(m_shared->lock);
    winsize& size = m_shared->windowSize;
    if (size.ws_row == clamp(rows) && size.ws_col == clamp(columns))
        return;
    size.ws_row = clamp(rows);
    size.ws_col = clamp(columns);
    // Under the lock, like send(): the worker clears inputFD under it before closing it. The
    // kernel tells the terminal's foreground process group with SIGWINCH.
    if (m_shared->inputFD >= 0)
        ::ioctl(m_shared->inputFD, TIOCSWINSZ, &size);
}

void CommandRunner::cancel() {
    m_shared->stop();
}

void CommandRunner::work(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    int outputFile = s.outputFD;
    if (s.launchError != 0) {
        closeDescriptor(outputFile);
        s.postLaunchFailure(s.launchError, s.isCancelled());
        return;
    }

    int readSide = -1;
    int childSide = -1;
    winsize size = {};
    {
        const std::lock_guard guard(s.lock);
        size = s.windowSize;
    }
    QByteArray terminalPath;
    if ((s.usePTY ? openPseudoTerminal(readSide, childSide, size, terminalPath)
                  : openPipe(readSide, childSide)) != 0) {
        closeDescriptor(outputFile);
        s.postCompletion(NotStartedStatus, false);
        return;
    }

    int error = s.outputError;

    pid_t child = 0;
    if (error == 0) {
        const std::vector<char*> argv = cStrings(s.argv);
        const std::vector<char*> envp = cStrings(s.envp);
        error = spawnChild(s.program.constData(), argv.data(), envp.data(), s.usePTY, childSide,
                           terminalPath, outputFile, child);
    }
    bool cancelled = false;
    {
        const std::lock_guard guard(s.lock);
        if (error == 0) {
            s.pid = child;
            if (s.usePTY) {
                s.inputFD = readSide;
                // A size told while the terminal was being opened is not lost.
                if (s.windowSize.ws_row != size.ws_row || s.windowSize.ws_col != size.ws_col)
                    ::ioctl(readSide, TIOCSWINSZ, &s.windowSize);
            }
        }
        cancelled = s.cancelled;
    }
    closeDescriptor(outputFile);
    closeDescriptor(childSide);
    if (error != 0) {
        closeDescriptor(readSide);
        s.postLaunchFailure(error, cancelled);
        return;
    }
    if (cancelled)
        s.stop(); // the stop was requested before the child existed

    char buffer[ReadBufferSize];
    for (;;) {
        pollfd readable = {readSide, POLLIN, 0};
        if (::poll(&readable, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        const ssize_t count = ::read(readSide, buffer, sizeof buffer);
        if (count > 0) {
            s.postOutput(QByteArray(buffer, qsizetype(count)));
            continue;
        }
        // A pseudo-terminal reports EIO once every holder of the terminal side has gone.
        if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            break;
    }
    {
        const std::lock_guard guard(s.lock);
        s.inputFD = -1;
    }
    closeDescriptor(readSide);

    // Wait without reaping first: while the child is a zombie its pid (and group id) cannot be
    // reused, so clearing pid before reaping means no signal can reach a stranger.
    siginfo_t info = {};
    while (::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    std::thread stopTimer;
    {
        const std::lock_guard guard(s.lock);
        s.pid = 0;
        cancelled = s.cancelled;
        stopTimer = std::move(s.stopTimer);
    }
    s.childGone.notify_all();
    if (stopTimer.joinable())
        stopTimer.join();

    int raw = 0;
    pid_t reaped = -1;
    do {
        reaped = ::waitpid(child, &raw, 0);
    } while (reaped < 0 && errno == EINTR);
    int status = UnknownStatus;
    if (reaped == child)
        status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    s.postCompletion(status, cancelled);
}

void CommandRunner::deliverOutput(const QByteArray& chunk) {
    if (!m_output)
        return;
    const OutputHandler output = m_output; // the handler may destroy this runner
    output(chunk);
}

void CommandRunner::deliverCompletion(int status, bool cancelled) {
    m_output = nullptr;
    const CompletionHandler completion = std::exchange(m_completion, nullptr);
    if (completion)
        completion(status, cancelled);
}
