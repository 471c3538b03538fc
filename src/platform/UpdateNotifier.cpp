/*
 * Turns a rising count into a Notify call and ties the service's later signals back to it by id.
 * The id from the reply is kept in m_shownId, which the next call passes along so that it replaces
 * the notification on screen. The two slots compare their id with it, since these signals can also
 * concern other programs' notifications.
 */
#include "platform/UpdateNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSettings>

#include <algorithm>
#include <climits>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");
constexpr qsizetype namesShown = 3;

} // namespace

UpdateNotifier::UpdateNotifier(QDBusConnection bus, QString appId, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_appId(std::move(appId)) {
    m_enabled = QSettings().value(settingsKey(), true).toBool();
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

QString UpdateNotifier::settingsKey() {
    return QStringLiteral("notifyAboutUpdates");
}

void UpdateNotifier::setEnabled(bool enabled) {
    // Applies from the next observed count; a notification already on screen stays.
    m_enabled = enabled;
    QSettings().setValue(settingsKey(), enabled);
    Q_EMIT enabledChanged();
}

QString UpdateNotifier::summary(qint64 count) {
    // tr() takes an int, so a larger count is capped instead of wrapping.
    return tr("%n update(s) available", nullptr, int(std::min<qint64>(count, INT_MAX)));
}

QString UpdateNotifier::body(qint64 count, const QStringList& names) {
    // Never an empty body: a notification that says nothing more than its title looks broken.
    if (names.isEmpty())
        return tr("Open Cellarix to see them.");
    const QString shown = names.mid(0, namesShown).join(QStringLiteral(", "));
    // Counts what the text leaves out: count 5 with four names shows three and gives 5 - 3 = 2
    // more. The inner minimum keeps the result from going negative when there are more names than
    // the count, as with count 2 and three names.
    const qint64 more = count - std::min<qint64>(count, std::min(names.size(), namesShown));
    return more > 0 ? tr("%1 and %n more", nullptr, int(std::min<qint64>(more, INT_MAX))).arg(shown)
                    : shown;
}

void UpdateNotifier::updateCountObserved(qint64 count, const QStringList& names, bool announce) {
    // The count is stored even when nothing is sent, so a silent rise from 2 to 5 is not announced
    // later; only 6 or more, or a new rise after a fall, is.
    const bool rose = count > m_lastCount;
    m_lastCount = count;
    if (rose && announce && m_enabled)
        notify(count, names);
}

void UpdateNotifier::notify(qint64 count, const QStringList& names) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!m_appId.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_appId);
    hints.insert(QStringLiteral("category"), QStringLiteral("x-cellarix.updates"));
    // An id of 0 asks for a new notification, the action list alternates key and label, and -1
    // leaves the expiry time to the service.
    call << QStringLiteral("Cellarix") << m_shownId << m_appId << summary(count)
         << body(count, names) << QStringList{defaultAction, tr("Show Updates")} << hints
         << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                // No notification service (or an error from it) is not worth telling anyone.
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isValid())
                    m_shownId = reply.value();
                finished->deleteLater();
            });
}

void UpdateNotifier::actionInvoked(uint id, const QString& action) {
    // Without the zero check, a signal with id 0 would match while nothing is shown.
    if (id != 0 && id == m_shownId && action == defaultAction)
        Q_EMIT openUpdatesRequested();
}

void UpdateNotifier::notificationClosed(uint id, uint) {
    if (id == m_shownId)
        m_shownId = 0;
}
