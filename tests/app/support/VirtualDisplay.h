#pragma once

#include <QProcess>
#include <QString>

// An X server of the test's own (Xvfb), for the xcb platform, which is what exports the tray
// item over D-Bus. Stopped with the object.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when the server runs, otherwise why it does not.
    QString error() const { return m_error; }
    // The DISPLAY value, e.g. ":99".
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
    QString m_error;
};
