#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

// The XEmbed system tray of X11 desktops: whether a tray manager owns the _NET_SYSTEM_TRAY_S0
// selection, and a signal when one arrives (its MANAGER announcement) or goes (its window is
// destroyed). Read from the X server directly, not through QSystemTrayIcon, whose first answer
// would also fix for good whether Qt's tray items use D-Bus (see TrayHost). Inert off X11.
class XEmbedTray : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit XEmbedTray(QObject* parent = nullptr);
    ~XEmbedTray() override;
    XEmbedTray(const XEmbedTray&) = delete;
    XEmbedTray& operator=(const XEmbedTray&) = delete;

    bool present() const { return m_owner != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void presentChanged();

private:
    // Reads the selection's owner and follows its window's destruction.
    void readOwner();

    void* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_selection = 0;
    std::uint32_t m_manager = 0;
    std::uint32_t m_owner = 0;
};
