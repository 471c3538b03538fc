/*
 * Turns logind's PrepareForShutdown signal into shutdownStarting(), subscribing once at
 * construction and recording in m_listening whether that succeeded.
 */
#include "platform/ShutdownNotice.h"

ShutdownNotice::ShutdownNotice(QObject* parent)
    : ShutdownNotice(QDBusConnection::systemBus(), parent) {}

ShutdownNotice::ShutdownNotice(const QDBusConnection& bus, QObject* parent) : QObject(parent) {
    // Subscribing needs a non-const connection, hence the copy. Copies refer to the same
    // underlying connection, so the subscription outlives this local.
    QDBusConnection connection = bus;
    m_listening = connection.isConnected() &&
                  connection.connect(QStringLiteral("org.freedesktop.login1"),
                                     QStringLiteral("/org/freedesktop/login1"),
                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                     QStringLiteral("PrepareForShutdown"), this,
                                     SLOT(prepareForShutdown(bool)));
}

void ShutdownNotice::prepareForShutdown(bool starting) {
    // False announces that a shutdown was called off (or that the system came back from one).
    if (starting)
        Q_EMIT shutdownStarting();
}
