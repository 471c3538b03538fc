#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running instance per user. The first process takes a lock file and listens on a local
// socket beside it; a later one finds the lock held, sends its request to the socket and leaves.
// Both live in $XDG_RUNTIME_DIR, or, when that is unset, in a folder of this user's own in /tmp
// (mode 0700, refused when anyone else owns it or can enter it). A lock left by a process that
// crashed is taken over. Each side checks that the peer runs as the same user.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        Primary,   // this process holds the lock and receives the requests of later launches
        Secondary, // another instance runs and has taken this launch's request
        Failed,    // neither could be arranged (see errorString); the app runs on its own
    };

    // `runtimeDir` defaults to $XDG_RUNTIME_DIR (or the /tmp fallback when that is unset).
    explicit SingleInstance(QString appId, QString runtimeDir = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock or hands `request` (one short line, e.g. "open") to the running instance.
    Role claim(const QByteArray& request);

    QString errorString() const { return m_errorString; }
    QString socketPath() const;
    QString lockPath() const;

    // Where the files live when $XDG_RUNTIME_DIR is unset: /tmp/<app id>-<uid>, created 0700.
    // Returns an empty string (and the reason in `error`) when it exists but is not a private
    // folder of this user.
    static QString privateFallbackDir(const QString& appId, QString* error);

Q_SIGNALS:
    // A later launch asked for something (its request line, without the line feed).
    void requestReceived(const QByteArray& request);

private:
    bool prepareDir();
    bool sendRequest(const QByteArray& request);
    bool listen();
    void serve(QLocalSocket* socket);

    QString m_appId;
    QString m_dir;
    QString m_errorString;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
