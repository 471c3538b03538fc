#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Answers sudo's password requests for one command: a private directory holds a helper script
// (the value for SUDO_ASKPASS) and two FIFOs through which the script announces a request and
// receives the answer. The password only ever travels through memory and the FIFO.
class AskpassBroker : public std::enable_shared_from_this<AskpassBroker> {
public:
    // Creates the private directory, FIFOs and script; on failure returns nullptr, removes what
    // was made and sets *error to a readable message.
    static std::shared_ptr<AskpassBroker>
    create(QString* error, const QString& temporaryDirectory = QDir::tempPath());
    // Cleans up and waits for the broker's threads, which never outlive it.
    ~AskpassBroker();

    AskpassBroker(const AskpassBroker&) = delete;
    AskpassBroker& operator=(const AskpassBroker&) = delete;

    // The helper script to name in SUDO_ASKPASS.
    QString helperPath() const;
    // The broker's private directory (mode 0700); gone after cleanup().
    QString directory() const;

    // Starts the watcher once; later calls keep the first handler. `onRequest` runs on the
    // application's main thread for each request that no cached password can answer.
    void startWatching(std::function<void()> onRequest);
    // Delivers the password to the waiting helper and keeps it for this broker's later requests.
    void sendPassword(const QString& password);
    // Answers the waiting helper with nothing at all, which sudo takes as a cancel (it stops
    // without counting a failed attempt); caches nothing.
    void declineOnce();
    // Whether the request being announced comes from the process the last password went to:
    // sudo asks again only when that password was wrong. Read it in the request handler.
    bool previousAnswerRejected();
    // Idempotent: forgets the password, wakes every blocked helper (which then prints nothing)
    // and every blocked broker thread, and removes the directory.
    void cleanup();

    // The helper's exact text: announce on `requestPath` with the id of the process that runs
    // it (sudo), then print what `responsePath` gives.
    static QString helperScript(const QString& requestPath, const QString& responsePath);
    // `text` made safe inside a single-quoted shell word (no surrounding quotes added).
    static QString shellSingleQuote(const QString& text);

private:
    explicit AskpassBroker(const QString& directory);
    bool setUp(QString* error);
    static bool makeFIFO(const QString& path, QString* error);

    void watch(const std::weak_ptr<AskpassBroker>& self);
    void announceRequest(const std::weak_ptr<AskpassBroker>& self);
    void deliverAnswers();
    void queueAnswer(std::vector<char> answer);
    bool isFinished();

    const QString m_directory;
    bool m_directoryCreated = false; // only a directory this broker made is ever removed
    const QByteArray m_requestPath;
    const QByteArray m_responsePath;
    std::function<void()> m_onRequest;

    std::mutex m_lock;
    std::condition_variable m_answerQueued;
    bool m_finished = false;                         // guarded by m_lock
    std::optional<std::vector<char>> m_cachedAnswer; // password + "\n"; guarded by m_lock
    std::deque<std::vector<char>> m_answers;         // waiting for a helper; guarded by m_lock
    // Who asked (the helper's parent process id, as the helper wrote it): the request being
    // answered, and the one the last password went to. Guarded by m_lock.
    QByteArray m_pendingRequester;
    QByteArray m_passwordRequester;
    bool m_rejected = false; // guarded by m_lock

    std::thread m_watcher;   // started once by startWatching()
    std::thread m_deliverer; // started with the first answer; guarded by m_lock
};
