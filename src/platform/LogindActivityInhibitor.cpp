#include "platform/LogindActivityInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace {

// logind keeps the inhibitor while any copy of the descriptor it handed out stays open.
class LogindToken final : public ActivityInhibitor::Token {
public:
    explicit LogindToken(int fd) : m_fd(fd) {}
    ~LogindToken() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LogindToken(const LogindToken&) = delete;
    LogindToken& operator=(const LogindToken&) = delete;

private:
    int m_fd;
};

} // namespace

std::unique_ptr<ActivityInhibitor::Token> LogindActivityInhibitor::begin(const QString& reason) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::make_unique<Token>();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Cellarix") << reason
         << QStringLiteral("block");
    // A short time-out: a missing or stuck logind must not delay the command.
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, 1000);
    if (!reply.isValid() || !reply.value().isValid())
        return std::make_unique<Token>();
    const int fd = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return std::make_unique<Token>();
    return std::make_unique<LogindToken>(fd);
}
