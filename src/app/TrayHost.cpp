/*
 * Combines two sources, the watcher on D-Bus and the XEmbed tray, into one flag. News from either
 * leads to reconsider(), which passes an arrival to report() at once and holds a loss back for the
 * grace time. The constructor waits for the first D-Bus answer, so available() can be read right
 * after it; later answers arrive through the event loop. The flag changes only in report(), which
 * signals real changes alone.
 */
#include "app/TrayHost.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSystemTrayIcon>

Q_LOGGING_CATEGORY(lcTray, "cellarix.tray", QtWarningMsg)

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

// The service watcher is built from m_bus, since `bus` has been moved from by then; this needs
// m_bus declared before m_watcher.
TrayHost::TrayHost(QDBusConnection bus, int graceMs, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)),
      m_watcher(new QDBusServiceWatcher(watcherService, m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this)) {
    m_grace.setSingleShot(true);
    m_grace.setInterval(graceMs);
    connect(&m_grace, &QTimer::timeout, this, &TrayHost::graceEnded);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { ownerChanged(owner); });
    // Hosts come and go behind a running watcher too.
    for (const char* name : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        m_bus.connect(watcherService, watcherPath, watcherInterface, QString::fromLatin1(name),
                      this, SLOT(hostSignal()));
    connect(&m_xembed, &XEmbedTray::presentChanged, this, &TrayHost::reconsider);

    // interface() is null on an unconnected bus, so isConnected() is tested first. Without a
    // watcher an XEmbed tray can still count.
    if (m_bus.isConnected() && m_bus.interface()->isServiceRegistered(watcherService))
        queryHost(true);
    else
        reconsider();
}

TrayHost::~TrayHost() = default;

// One host leaving does not mean that none is left, so the property is read again instead of being
// inferred from the signal.
void TrayHost::hostSignal() {
    queryHost(false);
}

void TrayHost::ownerChanged(const QString& owner) {
    qCInfo(lcTray) << "StatusNotifierWatcher" << (owner.isEmpty() ? "gone" : "appeared");
    if (owner.isEmpty()) {
        m_statusNotifierHost = false;
        reconsider();
    } else {
        queryHost(false);
    }
}

void TrayHost::queryHost(bool wait) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 5000), this);
    // Blocks for at most the call's 5 seconds. Returning before the connect below keeps
    // hostAnswered() from running twice for one call.
    if (wait) {
        call->waitForFinished();
        hostAnswered(call);
        return;
    }
    connect(call, &QDBusPendingCallWatcher::finished, this, &TrayHost::hostAnswered);
}

void TrayHost::hostAnswered(QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<QDBusVariant> reply = *call;
    call->deleteLater();
    // An error or a timeout counts as no host.
    m_statusNotifierHost = reply.isValid() && reply.value().variant().toBool();
    reconsider();
}

bool TrayHost::trayNow() const {
    // Qt is asked only when there is a tray to find; see the class comment.
    return (m_statusNotifierHost || m_xembed.present()) && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayHost::reconsider() {
    const bool available = trayNow();
    // A tray that went away may be a panel restarting: it is reported gone only if it stays gone.
    if (!available && m_available && m_grace.interval() > 0) {
        // A running timer is not restarted: with 3000 ms, a tray lost at 0 s and more news of its
        // absence at 2 s still end at 3 s.
        if (!m_grace.isActive())
            m_grace.start();
        return;
    }
    m_grace.stop();
    report(available);
}

// Looks again instead of assuming the loss.
void TrayHost::graceEnded() {
    report(trayNow());
}

void TrayHost::report(bool available) {
    if (available == m_available)
        return;
    m_available = available;
    qCInfo(lcTray) << "tray" << (available ? "available" : "unavailable");
    Q_EMIT availableChanged(available);
}
