#include "VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

namespace {

// True when the X server of display `number` completes a client's connection setup, through
// the abstract socket or the socket file, as libxcb tries them.
bool acceptsClients(const QString& number) {
    // Little-endian, protocol 11.0, no authorization.
    const QByteArray request("l\0\x0b\0\0\0\0\0\0\0\0\0", 12);
    const QString address = QStringLiteral("/tmp/.X11-unix/X") + number;
    for (const auto option : {QLocalSocket::AbstractNamespaceOption, QLocalSocket::NoOptions}) {
        QLocalSocket socket;
        socket.setSocketOptions(option);
        socket.connectToServer(address);
        if (!socket.waitForConnected(5000))
            continue;
        socket.write(request);
        socket.waitForBytesWritten(5000);
        if (socket.waitForReadyRead(5000) && socket.read(1) == QByteArray(1, '\1'))
            return true;
    }
    return false;
}

} // namespace

VirtualDisplay::VirtualDisplay() {
    // -noreset: by default the server starts over whenever its last client leaves, and a client
    // that connects in that moment is turned away ("could not connect to display").
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x800x24")});
    if (!m_server.waitForStarted(10000)) {
        m_error =
            QStringLiteral("Xvfb did not start (is it installed?): ") + m_server.errorString();
        return;
    }
    const QDeadlineTimer deadline(20000);
    while (!m_server.canReadLine() && !deadline.hasExpired() &&
           m_server.state() == QProcess::Running)
        m_server.waitForReadyRead(int(deadline.remainingTime()));
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display number: ") +
                  QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    // The number is written once the server is set up; a client is what proves it is reachable.
    while (!acceptsClients(number)) {
        if (m_server.state() != QProcess::Running || deadline.hasExpired()) {
            m_error = QStringLiteral("Xvfb on :%1 takes no clients: ").arg(number) +
                      QString::fromLocal8Bit(m_server.readAllStandardError());
            return;
        }
        QThread::msleep(100);
    }
    m_name = QStringLiteral(":") + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}
