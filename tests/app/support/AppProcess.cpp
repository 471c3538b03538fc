#include "AppProcess.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

AppSession::AppSession() {
    environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"home", "runtime", "config", "data", "cache", "state", "brew"})
        QDir(m_root.path()).mkpath(QString::fromLatin1(folder));
    // The XDG specification wants the runtime folder open to its owner alone; mkpath leaves
    // whatever the umask allows.
    QFile::setPermissions(path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
    environment.insert(QStringLiteral("FAKEBREW_STATE"), path(QStringLiteral("brew")));
    // brewCalls() opens this same file name, so the two have to change together.
    environment.insert(QStringLiteral("FAKEBREW_LOG"), path(QStringLiteral("brew-calls.log")));
    brew = TestSupport::fakebrewDir() + QStringLiteral("/brew");
    environment.insert(QStringLiteral("TMPDIR"), m_root.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("cellarix.app.info=true"));
    // No real session bus: a test that needs one gives its own address.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + path(QStringLiteral("no-bus")));
}

int AppSession::brewCalls(const QStringList& arguments) const {
    QFile log(path(QStringLiteral("brew-calls.log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    // Both sides go through QJsonDocument's compact form, so spacing in the log makes no
    // difference: `["info", "wget"]` equals `["info","wget"]`. The order and number of arguments
    // still have to match.
    const QByteArray wanted =
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    int found = 0;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (!line.isEmpty() &&
            QJsonDocument::fromJson(line).toJson(QJsonDocument::Compact) == wanted)
            ++found;
    return found;
}

AppProcess::AppProcess(const AppSession& session, const QStringList& arguments) {
    m_process.setProcessEnvironment(session.environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Connected before start(). The handler runs only while Qt processes events or waits on the
    // process, so m_log stands still in a loop that does neither.
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { m_log += m_process.readAllStandardError(); });
    m_process.start(QStringLiteral(CELLARIX_EXECUTABLE),
                    QStringList{QStringLiteral("--brew"), session.brew} + arguments);
}

AppProcess::~AppProcess() {
    // Ends the process while m_log still exists: members are destroyed in reverse order, so m_log
    // goes before m_process, whose handler appends to it.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
int AppProcess::count(const QByteArray& text) const {
    int found = 0;
    for (const QByteArray& line : m_log.split('\n'))
        if (line.contains(text))
            ++found;
    return found;
}
