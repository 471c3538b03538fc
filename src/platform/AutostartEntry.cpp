/*
 * Turns starting at login on and off by writing or deleting one desktop file in an autostart
 * folder. The file itself is the state: setEnabled() changes it and refresh() then reads it back,
 * so `m_enabled` reports what is on disk rather than what was asked for. The written text comes
 * from contents(), which relies on quotedExecArgument() and escapedString() to keep an unusual
 * executable path intact.
 */
#include "platform/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString defaultConfigHome() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base-directory rules ignore a relative value.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Escapes a value for a desktop entry's string type (TryExec takes the path unquoted).
QString escapedString(const QString& value) {
    // The value is escaped in one pass, so the backslashes added here are not escaped again.
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

AutostartEntry::AutostartEntry(QString appId, QString executable, QString configHome,
                               QObject* parent)
    : QObject(parent), m_appId(std::move(appId)), m_executable(std::move(executable)) {
    if (configHome.isEmpty())
        configHome = defaultConfigHome();
    m_filePath = configHome + QStringLiteral("/autostart/") + m_appId + QStringLiteral(".desktop");
    m_enabled = readState();
}

QString AutostartEntry::autostartArgument() {
    return QStringLiteral("--autostart");
}

QString AutostartEntry::quotedExecArgument(const QString& path) {
    // Inside double quotes the Exec key reserves ", `, $ and \ (each takes a backslash), and a %
    // is a field code unless doubled; the whole value is then escaped as a string.
    QString quoted;
    // This loop turns /opt/a$b into /opt/a\$b; escapedString() then doubles the backslash, so the
    // file holds "/opt/a\\$b" with its quotes. A reader undoes the string escaping first and the
    // quoting second, so the two steps cannot be swapped.
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return escapedString(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

// All four values go into one arg() call, which substitutes in a single pass: a %1 inside the
// executable path is not taken for a placeholder, as it could be with chained calls.
QString AutostartEntry::contents() const {
    // Delay and tray hints give the panel's tray host time to appear before the item registers.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Cellarix\n"
                          "Comment=Keep your Homebrew packages up to date from the system tray\n"
                          "Exec=%1 %2\n"
                          "TryExec=%3\n"
                          "Icon=%4\n"
                          "Terminal=false\n"
                          "StartupNotify=false\n"
                          "X-GNOME-Autostart-enabled=true\n"
                          "X-GNOME-Autostart-Delay=2\n"
                          "X-KDE-autostart-after=panel\n"
                          "X-LXQt-Need-Tray=true\n")
        .arg(quotedExecArgument(m_executable), autostartArgument(), escapedString(m_executable),
             m_appId);
}

void AutostartEntry::setEnabled(bool enabled) {
    // Clearing first lets a repeated failure with the same text be announced again, since
    // setErrorString() ignores an unchanged value.
    setErrorString({});
    if (enabled) {
        const QString folder = QFileInfo(m_filePath).absolutePath();
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed write leaves an earlier entry as it was. The folder must exist before open(),
        // hence mkpath() runs first.
        QSaveFile file(m_filePath);
        if (!QDir().mkpath(folder))
            setErrorString(tr("Could not create the folder %1.").arg(folder));
        else if (!file.open(QIODevice::WriteOnly) || file.write(contents().toUtf8()) < 0 ||
                 !file.commit())
            setErrorString(tr("Could not write %1: %2").arg(m_filePath, file.errorString()));
    } else {
        QFile file(m_filePath);
        // An entry that is already gone counts as success.
        if (file.exists() && !file.remove())
            setErrorString(tr("Could not remove %1: %2").arg(m_filePath, file.errorString()));
    }
    refresh();
}

void AutostartEntry::refresh() {
    const bool state = readState();
    m_enabled = state;
    // Always notify: a toggle that failed must snap back to the state on disk.
    Q_EMIT enabledChanged();
}

// A missing or unreadable file means disabled; a readable one means enabled unless its main group
// holds Hidden=true or X-GNOME-Autostart-enabled=false, compared case-sensitively.
bool AutostartEntry::readState() const {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return false;
    }
    return true;
}

void AutostartEntry::setErrorString(const QString& text) {
    if (text == m_errorString)
        return;
    m_errorString = text;
    Q_EMIT errorStringChanged();
}
