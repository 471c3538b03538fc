#pragma once

#include "platform/ActivityInhibitor.h"

#include <QDBusConnection>

#include <memory>

class QObject;

// Blocks system sleep, and delays shutdown (so that the app hears of it and stops the command
// first), through systemd-logind while a token lives. The Inhibit calls are made
// asynchronously, so taking and releasing never waits on the bus; each descriptor logind hands
// back is held from the moment the reply arrives until the token goes. A token released before
// the reply arrived releases the descriptor as soon as it does. Where no bus or logind is
// reachable the token is inert and nothing is reported, so a command never fails or waits for
// want of an inhibitor. Lives on, and is used from, a thread with an event loop.
class LogindActivityInhibitor final : public ActivityInhibitor {
public:
    // Asks logind on the system bus.
    LogindActivityInhibitor();
    // Asks whatever answers as logind on `bus`.
    explicit LogindActivityInhibitor(const QDBusConnection& bus);
    // Releases every inhibition still held or awaited; tokens that outlive it become inert.
    ~LogindActivityInhibitor() override;

    LogindActivityInhibitor(const LogindActivityInhibitor&) = delete;
    LogindActivityInhibitor& operator=(const LogindActivityInhibitor&) = delete;

    std::unique_ptr<Token> begin(const QString& reason) override;

    // True when no Inhibit call is waiting for its reply.
    bool settled() const;

private:
    QDBusConnection m_bus;
    // Parent of every inhibition that is awaited or held.
    std::unique_ptr<QObject> m_inhibitions;
};
