#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (logout, `kill`, Ctrl+C in the terminal that started the app,
// a closed terminal) into a Qt signal on the main thread, so that they end the app the orderly
// way instead of at once. The handler only writes the signal number into a pipe
// (async-signal-safe); a socket notifier reads it in the event loop. One instance at a time; the
// previous handlers come back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or a handler could not be set up; the signals then act as before.
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // One of the signals arrived (its number, e.g. SIGTERM).
    void received(int signal);

private:
    void readPending();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
