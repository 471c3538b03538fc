#pragma once

#include <QString>

#include <cstdint>

// A stand-in for an X11 panel's XEmbed system tray on a test's X server: it owns the
// _NET_SYSTEM_TRAY_S0 selection once it appears (announcing itself on the root window, as a
// tray manager does), counts the dock requests icons send it, and goes away by destroying its
// window, as a panel that quits does. It embeds nothing.
class FakeXEmbedTray {
public:
    // `display`: the X server's DISPLAY value (":99").
    explicit FakeXEmbedTray(const QString& display);
    ~FakeXEmbedTray();
    FakeXEmbedTray(const FakeXEmbedTray&) = delete;
    FakeXEmbedTray& operator=(const FakeXEmbedTray&) = delete;

    // Empty once connected; otherwise why not (also when the build has no xcb).
    QString error() const { return m_error; }

    // Takes the selection and announces it; returns why that failed, empty on success.
    QString appear();
    // Destroys the manager window, which gives the selection up.
    void disappear();
    // Reads what the X server sent so far and returns how many dock requests came.
    int dockRequests();

private:
    void* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_visual = 0;
    std::uint32_t m_selection = 0;
    std::uint32_t m_opcode = 0;
    std::uint32_t m_manager = 0;
    std::uint32_t m_window = 0;
    int m_dockRequests = 0;
    QString m_error;
};
