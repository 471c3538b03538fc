#include "process/AskpassBroker.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

// The messages, for translation; the English text is the source.
struct AskpassBrokerText {
    Q_DECLARE_TR_FUNCTIONS(AskpassBroker)
};

namespace {

const QString requestName = QStringLiteral("request");
const QString responseName = QStringLiteral("response");
const QString helperName = QStringLiteral("askpass");

QString systemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Volatile stores, so that the compiler cannot drop them as dead writes to memory about to be
// released.
void wipe(char* data, std::size_t size) {
    volatile char* bytes = data;
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}

void wipe(std::vector<char>& secret) {
    wipe(secret.data(), secret.size());
    secret.clear();
}

// Close-on-exec, so that no `brew` child started meanwhile inherits a FIFO end.
int openFifo(const QByteArray& path, int flags) {
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void writeAll(int fd, const std::vector<char>& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count > 0)
            written += std::size_t(count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

} // namespace

AskpassBroker::AskpassBroker(const QString& directory)
    : m_directory(directory),
      m_requestPath(QFile::encodeName(QDir(directory).filePath(requestName))),
      m_responsePath(QFile::encodeName(QDir(directory).filePath(responseName))) {}

std::shared_ptr<AskpassBroker> AskpassBroker::create(QString* error,
                                                     const QString& temporaryDirectory) {
    const QString name = QStringLiteral("Cellarix-askpass-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    std::shared_ptr<AskpassBroker> broker(
        new AskpassBroker(QDir(temporaryDirectory).absoluteFilePath(name)));
    QString message;
    if (!broker->setUp(&message)) {
        if (error)
            *error = message;
        return nullptr; // the half-made broker's destructor removes what it created
    }
    return broker;
}

bool AskpassBroker::setUp(QString* error) {
    QDir().mkpath(QFileInfo(m_directory).absolutePath());
    const QByteArray directory = QFile::encodeName(m_directory);
    // mkdir, not mkpath: the directory must be new (never someone else's) and never more open
    // than 0700, not even for a moment.
    if (::mkdir(directory.constData(), 0700) != 0) {
        *error = AskpassBrokerText::tr("Could not create askpass directory %1: %2")
                     .arg(m_directory, systemMessage(errno));
        return false;
    }
    m_directoryCreated = true;
    if (::chmod(directory.constData(), 0700) != 0) {
        *error = AskpassBrokerText::tr("Could not protect askpass directory %1: %2")
                     .arg(m_directory, systemMessage(errno));
        return false;
    }
    if (!makeFIFO(QFile::decodeName(m_requestPath), error) ||
        !makeFIFO(QFile::decodeName(m_responsePath), error))
        return false;

    QSaveFile script(helperPath());
    if (!script.open(QIODevice::WriteOnly) ||
        script.write(
            helperScript(QFile::decodeName(m_requestPath), QFile::decodeName(m_responsePath))
                .toUtf8()) < 0 ||
        !script.commit()) {
        *error =
            AskpassBrokerText::tr("Could not write askpass helper: %1").arg(script.errorString());
        return false;
    }
    if (!QFile::setPermissions(helperPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner)) {
        *error =
            AskpassBrokerText::tr("Could not make askpass helper executable: %1").arg(helperPath());
        return false;
    }
    return true;
}

bool AskpassBroker::makeFIFO(const QString& path, QString* error) {
    const QByteArray encoded = QFile::encodeName(path);
    if ((::unlink(encoded.constData()) != 0 && errno != ENOENT) ||
        ::mkfifo(encoded.constData(), 0600) != 0 || ::chmod(encoded.constData(), 0600) != 0) {
        *error =
            AskpassBrokerText::tr("Could not create askpass channel: %1").arg(systemMessage(errno));
        return false;
    }
    return true;
}

AskpassBroker::~AskpassBroker() {
    cleanup();
    // No broker thread holds a strong reference, so this never runs on one of them.
    if (m_watcher.joinable())
        m_watcher.join();
    std::thread deliverer;
    {
        std::lock_guard guard(m_lock);
        deliverer = std::move(m_deliverer);
    }
    if (deliverer.joinable())
        deliverer.join();
}

QString AskpassBroker::helperPath() const {
    return QDir(m_directory).filePath(helperName);
}

QString AskpassBroker::directory() const {
    return m_directory;
}

QString AskpassBroker::helperScript(const QString& requestPath, const QString& responsePath) {
    return QStringLiteral("#!/bin/sh\nprintf '%s' \"$PPID\" > '") + shellSingleQuote(requestPath) +
           QStringLiteral("'\nexec cat '") + shellSingleQuote(responsePath) + QLatin1Char('\'');
}

QString AskpassBroker::shellSingleQuote(const QString& text) {
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''"));
}

bool AskpassBroker::isFinished() {
    std::lock_guard guard(m_lock);
    return m_finished;
}

void AskpassBroker::startWatching(std::function<void()> onRequest) {
    if (m_watcher.joinable() || isFinished())
        return;
    m_onRequest = std::move(onRequest);
    m_watcher = std::thread(&AskpassBroker::watch, this, weak_from_this());
}

void AskpassBroker::watch(const std::weak_ptr<AskpassBroker>& self) {
    while (!isFinished()) {
        // Blocks until a helper, or cleanup(), opens "request" for writing.
        const int fd = openFifo(m_requestPath, O_RDONLY);
        if (fd < 0)
            return;
        bool announced = false;
        QByteArray requester;
        char bytes[16];
        for (;;) {
            const ssize_t count = ::read(fd, bytes, sizeof bytes);
            if (count > 0) {
                announced = true;
                // A process id; anything longer is not one and is not kept.
                if (requester.size() + count <= 32)
                    requester.append(bytes, qsizetype(count));
            } else if (count == 0 || errno != EINTR) {
                break;
            }
        }
        ::close(fd);
        if (!announced)
            continue;

        std::optional<std::vector<char>> cached;
        {
            std::lock_guard guard(m_lock);
            if (m_finished)
                return;
            // sudo runs the helper again from the same process only after the answer failed:
            // the password it was given is wrong, so it is neither kept nor sent again.
            m_rejected = !requester.isEmpty() && requester == m_passwordRequester;
            if (m_rejected && m_cachedAnswer) {
                wipe(*m_cachedAnswer);
                m_cachedAnswer.reset();
            }
            m_pendingRequester = requester;
            if (m_cachedAnswer) {
                cached = m_cachedAnswer; // a separate buffer, wiped once delivered
                m_passwordRequester = requester;
            }
        }
        if (cached)
            queueAnswer(std::move(*cached));
        else
            announceRequest(self);
    }
}

bool AskpassBroker::previousAnswerRejected() {
    std::lock_guard guard(m_lock);
    return m_rejected;
}

void AskpassBroker::announceRequest(const std::weak_ptr<AskpassBroker>& self) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [self] {
            const std::shared_ptr<AskpassBroker> broker = self.lock();
            if (broker && !broker->isFinished() && broker->m_onRequest)
                broker->m_onRequest();
        },
        Qt::QueuedConnection);
}

void AskpassBroker::sendPassword(const QString& password) {
    QByteArray utf8 = password.toUtf8();
    std::vector<char> answer;
    answer.reserve(std::size_t(utf8.size()) + 1); // no reallocation may leave a copy behind
    answer.assign(utf8.cbegin(), utf8.cend());
    answer.push_back('\n');
    wipe(utf8.data(), std::size_t(utf8.size()));
    {
        std::lock_guard guard(m_lock);
        if (m_finished) {
            wipe(answer);
            return;
        }
        if (m_cachedAnswer)
            wipe(*m_cachedAnswer);
        m_cachedAnswer.reset();
        m_cachedAnswer.emplace(answer);
        m_passwordRequester = m_pendingRequester;
    }
    queueAnswer(std::move(answer));
}

void AskpassBroker::declineOnce() {
    // Nothing at all, not even a line break: sudo takes a helper that prints nothing as a
    // cancel and stops at once, where an empty line would count as a failed attempt.
    {
        std::lock_guard guard(m_lock);
        m_passwordRequester.clear();
    }
    queueAnswer(std::vector<char>{});
}

void AskpassBroker::queueAnswer(std::vector<char> answer) {
    std::lock_guard guard(m_lock);
    if (m_finished) {
        wipe(answer);
        return;
    }
    m_answers.push_back(std::move(answer));
    if (!m_deliverer.joinable())
        m_deliverer = std::thread(&AskpassBroker::deliverAnswers, this);
    m_answerQueued.notify_one();
}

void AskpassBroker::deliverAnswers() {
    // A helper that dies before reading turns a write into SIGPIPE, which would end the whole
    // application. Blocked on this thread, the write fails with EPIPE instead.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    for (;;) {
        std::vector<char> answer;
        {
            std::unique_lock lock(m_lock);
            m_answerQueued.wait(lock, [this] { return m_finished || !m_answers.empty(); });
            if (m_finished)
                return;
            answer = std::move(m_answers.front());
            m_answers.pop_front();
        }
        // Blocks until the helper's `cat`, or cleanup(), opens "response" for reading.
        const int fd = openFifo(m_responsePath, O_WRONLY);
        if (fd >= 0) {
            if (!isFinished())
                writeAll(fd, answer);
            ::close(fd);
        }
        wipe(answer);
    }
}

void AskpassBroker::cleanup() {
    {
        std::lock_guard guard(m_lock);
        if (m_finished)
            return;
        m_finished = true;
        if (m_cachedAnswer)
            wipe(*m_cachedAnswer);
        m_cachedAnswer.reset();
        for (std::vector<char>& answer : m_answers)
            wipe(answer);
        m_answers.clear();
    }
    m_answerQueued.notify_all();
    if (!m_directoryCreated)
        return;

    // Both ends of both FIFOs are held open while the FIFOs are unlinked. An open blocked on
    // either of them (the watcher, a delivery, the helper's `cat`) returns at once, one made
    // before the unlink does not block at all, and one made later finds no FIFO. So no broker
    // thread and no helper can stay blocked, however the threads are scheduled: a blocked helper
    // reads end of file and prints nothing.
    const int ends[] = {
        openFifo(m_requestPath, O_RDONLY | O_NONBLOCK),
        openFifo(m_requestPath, O_WRONLY | O_NONBLOCK),
        openFifo(m_responsePath, O_RDONLY | O_NONBLOCK),
        openFifo(m_responsePath, O_WRONLY | O_NONBLOCK),
    };
    ::unlink(m_requestPath.constData());
    ::unlink(m_responsePath.constData());
    QDir(m_directory).removeRecursively();
    for (const int fd : ends) {
        if (fd >= 0)
            ::close(fd);
    }
}
