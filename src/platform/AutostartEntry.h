#pragma once

#include <QObject>
#include <QString>

// The per-user XDG autostart entry ($XDG_CONFIG_HOME/autostart/<app id>.desktop) that starts the
// app hidden in the tray at login. The file is the setting: `enabled` reports whether it exists
// and is not switched off by the desktop (Hidden=true or X-GNOME-Autostart-enabled=false), so an
// entry removed or disabled elsewhere shows as off after `refresh()`.
class AutostartEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)

public:
    // `executable` is what the entry starts; `configHome` defaults to $XDG_CONFIG_HOME, or
    // ~/.config when that is unset or not absolute.
    AutostartEntry(QString appId, QString executable, QString configHome = {},
                   QObject* parent = nullptr);

    bool enabled() const { return m_enabled; }
    // Writes (atomically) or removes the entry, then reads the real state back. On failure
    // `errorString` says why and `enabled` keeps the state found on disk.
    void setEnabled(bool enabled);
    QString errorString() const { return m_errorString; }

    // Reads the state of the file again (for example when a menu showing it opens).
    Q_INVOKABLE void refresh();

    QString filePath() const { return m_filePath; }
    // The entry's text: a desktop entry that runs `executable --autostart`.
    QString contents() const;

    // The argument the entry passes; main() starts hidden in the tray when it sees it.
    static QString autostartArgument();
    // `path` quoted for the Exec key of a desktop entry.
    static QString quotedExecArgument(const QString& path);

Q_SIGNALS:
    void enabledChanged();
    void errorStringChanged();

private:
    bool readState() const;
    void setErrorString(const QString& text);

    QString m_appId;
    QString m_executable;
    QString m_filePath;
    bool m_enabled = false;
    QString m_errorString;
};
