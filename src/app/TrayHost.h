#pragma once

#include "app/XEmbedTray.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// Whether the desktop has a tray for the app's item, followed while the app runs: at login the
// app often starts before the panel that hosts the tray, and a panel may restart or be removed.
//
// A StatusNotifier host (KDE, Xfce, LXQt, GNOME's AppIndicator extension) is seen through the
// org.kde.StatusNotifierWatcher name and its IsStatusNotifierHostRegistered property on the
// session bus; on X11, an XEmbed tray through its manager selection (XEmbedTray). Qt is asked
// (QSystemTrayIcon::isSystemTrayAvailable) only once one of them is there: Qt decides on its
// first question, for the rest of the process, whether its tray items go over D-Bus, so asking
// before the host exists would leave the app without a D-Bus item for good.
class TrayHost : public QObject {
    Q_OBJECT

public:
    // `graceMs`: how long a tray may be gone before that is reported (a restarting panel comes
    // back within it, and the app does not flash a window meanwhile).
    explicit TrayHost(QDBusConnection bus = QDBusConnection::sessionBus(), int graceMs = 3000,
                      QObject* parent = nullptr);
    ~TrayHost() override;

    bool available() const { return m_available; }

Q_SIGNALS:
    void availableChanged(bool available);

private Q_SLOTS:
    void hostSignal();

private:
    void ownerChanged(const QString& owner);
    void queryHost(bool wait);
    void hostAnswered(QDBusPendingCallWatcher* call);
    bool trayNow() const;
    void reconsider();
    void graceEnded();
    void report(bool available);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher;
    XEmbedTray m_xembed;
    QTimer m_grace;
    // A StatusNotifier host is registered with a running watcher.
    bool m_statusNotifierHost = false;
    // The last answer given: a tray Qt can put an item into.
    bool m_available = false;
};
