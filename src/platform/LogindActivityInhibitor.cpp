#include "platform/LogindActivityInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One Inhibit call and, once it has answered, the descriptor that keeps the inhibitor; logind
// lifts the inhibitor when every copy of that descriptor is closed.
class Inhibition final : public QObject {
public:
    Inhibition(const QDBusPendingCall& call, QObject* parent) : QObject(parent) {
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                         [this, watcher] { arrived(*watcher); });
    }
    ~Inhibition() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Inhibition(const Inhibition&) = delete;
    Inhibition& operator=(const Inhibition&) = delete;

    bool awaited() const { return m_awaited; }

    // Closes the descriptor now, or as soon as the reply brings it.
    void release() {
        if (m_awaited)
            m_released = true;
        else
            delete this;
    }

private:
    void arrived(QDBusPendingCallWatcher& watcher) {
        m_awaited = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = watcher;
        // An error (no logind, no permission, no bus) leaves an inert inhibition, silently.
        if (!m_released && reply.isValid() && reply.value().isValid())
            m_fd = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        watcher.deleteLater();
        if (m_released)
            deleteLater();
    }

    int m_fd = -1;
    bool m_awaited = true;
    bool m_released = false;
};

class LogindToken final : public ActivityInhibitor::Token {
public:
    explicit LogindToken(QList<QPointer<Inhibition>> inhibitions)
        : m_inhibitions(std::move(inhibitions)) {}
    ~LogindToken() override {
        for (const QPointer<Inhibition>& inhibition : std::as_const(m_inhibitions)) {
            if (inhibition)
                inhibition->release();
        }
    }
    LogindToken(const LogindToken&) = delete;
    LogindToken& operator=(const LogindToken&) = delete;

private:
    // Each is null once the inhibitor that owns it is gone.
    QList<QPointer<Inhibition>> m_inhibitions;
};

// What a running command holds off, and how: sleep is refused outright (a suspended upgrade
// resumes with stale downloads and locks); shutdown is only delayed, so that logind announces
// it first (PrepareForShutdown, which the app takes as a quit request) and waits, up to its
// InhibitDelayMaxSec, while the command is stopped the way Stop stops it.
const std::pair<const char*, const char*> heldOff[] = {{"sleep", "block"}, {"shutdown", "delay"}};

} // namespace

LogindActivityInhibitor::LogindActivityInhibitor()
    : LogindActivityInhibitor(QDBusConnection::systemBus()) {}

LogindActivityInhibitor::LogindActivityInhibitor(const QDBusConnection& bus)
    : m_bus(bus), m_inhibitions(std::make_unique<QObject>()) {}

LogindActivityInhibitor::~LogindActivityInhibitor() = default;

std::unique_ptr<ActivityInhibitor::Token> LogindActivityInhibitor::begin(const QString& reason) {
    if (!m_bus.isConnected())
        return std::make_unique<Token>();
    QList<QPointer<Inhibition>> inhibitions;
    for (const auto& [what, mode] : heldOff) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        call << QString::fromLatin1(what) << QStringLiteral("Cellarix") << reason
             << QString::fromLatin1(mode);
        inhibitions.append(new Inhibition(m_bus.asyncCall(call), m_inhibitions.get()));
    }
    return std::make_unique<LogindToken>(std::move(inhibitions));
}

bool LogindActivityInhibitor::settled() const {
    const QObjectList& inhibitions = m_inhibitions->children();
    return std::none_of(inhibitions.begin(), inhibitions.end(), [](const QObject* child) {
        const auto* inhibition = dynamic_cast<const Inhibition*>(child);
        return inhibition && inhibition->awaited();
    });
}
