#include "VirtualDisplay.h"

#include <QDeadlineTimer>

VirtualDisplay::VirtualDisplay() {
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x800x24")});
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
    if (number.isEmpty())
        m_error = QStringLiteral("Xvfb gave no display number: ") +
                  QString::fromLocal8Bit(m_server.readAllStandardError());
    else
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
