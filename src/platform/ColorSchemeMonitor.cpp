/*
 * Merges two sources into one dark flag: the portal's answer, kept in m_preference, and the
 * fallback callback. The constructor takes the fallback's value, subscribes to the change signal
 * and then sends a read; the reply and later signals both pass through setPreference() to
 * update(), which alone writes m_dark after construction. m_heardLive lets a live signal win over
 * a slower reply, and m_querying makes queryFinished() fire at most once.
 */
#include "platform/ColorSchemeMonitor.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// A portal that does not answer within this time counts as absent.
constexpr int readTimeoutMs = 5000;

// The setting's value: "Read" wraps it in one more variant than "ReadOne" does.
std::optional<ColorSchemeMonitor::Preference> preferenceOf(QVariant value) {
    // Peels off every layer, so a "Read" reply holding a variant in a variant around 1 ends as
    // plain 1. A live value, which settingChanged() has already unwrapped once, may pass straight
    // through.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = value.toUInt(&ok);
    // A value that is no number gives nothing, while an unknown number such as 7 counts as no
    // preference. Both lead update() to the fallback, but portalPreference() tells them apart.
    if (!ok)
        return std::nullopt;
    switch (number) {
    case 1:
        return ColorSchemeMonitor::Preference::Dark;
    case 2:
        return ColorSchemeMonitor::Preference::Light;
    default:
        return ColorSchemeMonitor::Preference::NoPreference;
    }
}

} // namespace

ColorSchemeMonitor::ColorSchemeMonitor(QDBusConnection bus, std::function<bool()> fallbackIsDark,
                                       QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_fallbackIsDark(std::move(fallbackIsDark)) {
    // Set directly rather than through update(), so construction emits no darkChanged(). An empty
    // callback counts as light.
    m_dark = m_fallbackIsDark ? m_fallbackIsDark() : false;
    // Without a bus m_querying stays false and queryFinished() never comes, so check querying()
    // before waiting for it.
    if (!m_bus.isConnected())
        return;
    // Listen before reading, so that no change can fall between the two.
    m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                  this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    m_querying = true;
    read(QStringLiteral("ReadOne"));
}

ColorSchemeMonitor::~ColorSchemeMonitor() {
    if (m_bus.isConnected())
        m_bus.disconnect(portalService, portalPath, settingsInterface,
                         QStringLiteral("SettingChanged"), this,
                         SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void ColorSchemeMonitor::refreshFallback() {
    update();
}

void ColorSchemeMonitor::read(const QString& method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceGroup << colorSchemeKey;
    // The watcher is a child of the monitor, so destroying the monitor drops a call still in
    // flight.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, readTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* finished) { readFinished(finished, method); });
}

void ColorSchemeMonitor::readFinished(QDBusPendingCallWatcher* watcher, const QString& method) {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError()) {
        // Portals before version 2 of the interface only know "Read".
        if (method == QLatin1String("ReadOne") &&
            reply.error().type() == QDBusError::UnknownMethod) {
            // m_querying stays true across the retry, so queryFinished() waits for the second
            // answer. The method test above ends the chain: if "Read" is unknown too, the query
            // finishes as failed.
            read(QStringLiteral("Read"));
            return;
        }
        finishQuery();
        return;
    }
    if (!m_heardLive)
        setPreference(preferenceOf(QVariant::fromValue(reply.value())));
    finishQuery();
}

void ColorSchemeMonitor::finishQuery() {
    if (!m_querying)
        return;
    m_querying = false;
    Q_EMIT queryFinished();
}

void ColorSchemeMonitor::settingChanged(const QString& group, const QString& key,
                                        const QDBusVariant& value) {
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    m_heardLive = true;
    setPreference(preferenceOf(value.variant()));
}

void ColorSchemeMonitor::setPreference(std::optional<Preference> preference) {
    m_preference = preference;
    update();
}

void ColorSchemeMonitor::update() {
    bool dark = false;
    if (m_preference == Preference::Dark)
        dark = true;
    else if (m_preference == Preference::Light)
        dark = false;
    else
        dark = m_fallbackIsDark ? m_fallbackIsDark() : false;
    // Only a changed result is announced: going from Dark to NoPreference while the fallback is
    // also dark emits nothing, although portalPreference() differs.
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}
