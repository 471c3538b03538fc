#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

// Desktop notifications about waiting updates over org.freedesktop.Notifications: one
// notification each time the count of waiting updates rises ("3 updates available", with the
// first names), none when it falls or stays. The notification's default action asks for the
// panel on the Updates tab. Whether to notify at all is the preference "notifyAboutUpdates"
// (on unless switched off). Calls are asynchronous; without a notification service nothing
// happens.
class UpdateNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit UpdateNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QString appId = {},
                            QObject* parent = nullptr);

    // The preference, stored in QSettings under `settingsKey()`.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    static QString settingsKey();

    // Takes the latest count and the names of the waiting packages (any may be missing). Sends a
    // notification when the count is above the last one seen and `announce` is true (the caller
    // passes false while the user already looks at the list).
    void updateCountObserved(qint64 count, const QStringList& names, bool announce = true);

    // The service's id of our notification on screen; 0 when none is.
    uint shownId() const { return m_shownId; }

    // "3 updates available" / "1 update available".
    static QString summary(qint64 count);
    // The first names, e.g. "git, node, wget and 2 more"; a pointer to the app when no names
    // are known.
    static QString body(qint64 count, const QStringList& names);

Q_SIGNALS:
    void enabledChanged();
    // The user chose the notification: open the panel on the Updates tab.
    void openUpdatesRequested();

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    void notify(qint64 count, const QStringList& names);

    QDBusConnection m_bus;
    QString m_appId;
    bool m_enabled = true;
    qint64 m_lastCount = 0;
    // The id of our notification on screen (0 when none), replaced by the next one.
    uint m_shownId = 0;
};
