#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

// Whether the desktop prefers dark colours, kept current. Qt 6.4 has no colour-scheme hint, so
// the preference is read from the XDG desktop portal (org.freedesktop.portal.Settings,
// "org.freedesktop.appearance" / "color-scheme": 1 dark, 2 light, 0 no preference) and followed
// live through its SettingChanged signal. Without a portal, or when it states no preference,
// the answer comes from `fallbackIsDark` (the app asks the palette). Every bus call is
// asynchronous: the value starts as the fallback's and never blocks the caller's thread.
class ColorSchemeMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    enum class Preference : uint { NoPreference = 0, Dark = 1, Light = 2 };

    ColorSchemeMonitor(QDBusConnection bus, std::function<bool()> fallbackIsDark,
                       QObject* parent = nullptr);
    ~ColorSchemeMonitor() override;

    bool dark() const { return m_dark; }
    // The portal's last word; nothing while it has not answered or when there is none.
    std::optional<Preference> portalPreference() const { return m_preference; }
    // True until the first read of the portal has succeeded or failed.
    bool querying() const { return m_querying; }

    // Asks the fallback again, for when the desktop palette changed.
    void refreshFallback();

Q_SIGNALS:
    void darkChanged();
    // The first read of the portal is over (answered or failed).
    void queryFinished();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& method);
    void readFinished(QDBusPendingCallWatcher* watcher, const QString& method);
    void finishQuery();
    void setPreference(std::optional<Preference> preference);
    void update();

    QDBusConnection m_bus;
    std::function<bool()> m_fallbackIsDark;
    std::optional<Preference> m_preference;
    bool m_dark = false;
    bool m_querying = false;
    // A live change arrived, so a late answer to the first read is stale.
    bool m_heardLive = false;
};
