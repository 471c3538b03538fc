#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype maxRequest = 256;
constexpr int ioTimeoutMs = 2000;

// The peer's user, from the kernel (SO_PEERCRED), so nobody else can hand us requests.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                   &length) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

SingleInstance::SingleInstance(QString appId, QString runtimeDir, QObject* parent)
    : QObject(parent), m_appId(std::move(appId)), m_dir(std::move(runtimeDir)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const {
    return m_dir + QLatin1Char('/') + m_appId + QStringLiteral(".socket");
}

QString SingleInstance::lockPath() const {
    return m_dir + QLatin1Char('/') + m_appId + QStringLiteral(".lock");
}

QString SingleInstance::privateFallbackDir(const QString& appId, QString* error) {
    const QString path = QStringLiteral("/tmp/%1-%2").arg(appId).arg(getuid());
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        *error =
            tr("Could not create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    // Whoever made it, it must be a real folder (not a link) of ours that nobody else can use.
    struct stat info {};
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid() || (info.st_mode & 077) != 0) {
        *error = tr("%1 is not a private folder of this user").arg(path);
        return {};
    }
    return path;
}

bool SingleInstance::prepareDir() {
    if (m_dir.isEmpty())
        m_dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (m_dir.isEmpty())
        m_dir = privateFallbackDir(m_appId, &m_errorString);
    else if (!QDir(m_dir).exists())
        m_errorString = tr("The runtime folder %1 does not exist").arg(m_dir);
    return !m_dir.isEmpty() && m_errorString.isEmpty();
}

SingleInstance::Role SingleInstance::claim(const QByteArray& request) {
    if (!prepareDir())
        return Role::Failed;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Never stale by age: the lock lives as long as the instance. QLockFile still takes over a
    // lock whose process is gone.
    m_lock->setStaleLockTime(0);
    // The holder may be starting up and not listening yet, or may just have quit: try a few
    // rounds of lock, then socket.
    const QDeadlineTimer deadline(5000);
    while (true) {
        if (m_lock->tryLock(0))
            return listen() ? Role::Primary : Role::Failed;
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_errorString = tr("Could not use the lock file %1").arg(lockPath());
            return Role::Failed;
        }
        if (sendRequest(request))
            return Role::Secondary;
        if (deadline.hasExpired()) {
            m_errorString = tr("Another instance holds %1 but does not answer").arg(lockPath());
            return Role::Failed;
        }
        QThread::msleep(100);
    }
}

bool SingleInstance::sendRequest(const QByteArray& request) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(ioTimeoutMs) || !peerIsThisUser(socket))
        return false;
    socket.write(request.left(maxRequest - 1) + '\n');
    if (!socket.waitForBytesWritten(ioTimeoutMs))
        return false;
    // The running instance answers once it has taken the request.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(ioTimeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed instance is ours to replace: we hold the lock.
    QLocalServer::removeServer(socketPath());
    if (!m_server->listen(socketPath())) {
        m_errorString = tr("Could not listen on %1: %2").arg(socketPath(), m_server->errorString());
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A client that never completes its line is dropped rather than kept forever.
    auto* timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    timeout->start(ioTimeoutMs);
    auto handle = [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() >= maxRequest) {
                socket->abort();
                socket->deleteLater();
            }
            return;
        }
        const QByteArray request = socket->readLine(maxRequest).trimmed();
        socket->write("ok\n");
        socket->flush();
        socket->disconnectFromServer();
        Q_EMIT requestReceived(request);
    };
    connect(socket, &QLocalSocket::readyRead, this, handle);
    // The line may already have arrived with the connection.
    if (socket->bytesAvailable() > 0)
        handle();
}
