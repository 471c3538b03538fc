#pragma once

#include <QDBusConnection>
#include <QObject>

// Tells when the system is about to power off or reboot, as systemd-logind announces it on the
// system bus (PrepareForShutdown with true) before it ends the sessions. Only the bus name's
// owner is listened to, so no other client can fake the announcement. Where there is no bus or
// no logind, it never fires.
class ShutdownNotice : public QObject {
    Q_OBJECT

public:
    // Listens to logind on the system bus.
    explicit ShutdownNotice(QObject* parent = nullptr);
    // Listens to whatever owns logind's name on `bus`.
    explicit ShutdownNotice(const QDBusConnection& bus, QObject* parent = nullptr);

    // False when the bus could not be listened to.
    bool isListening() const { return m_listening; }

Q_SIGNALS:
    // The system is going down; once per announcement.
    void shutdownStarting();

private Q_SLOTS:
    void prepareForShutdown(bool starting);

private:
    bool m_listening = false;
};
