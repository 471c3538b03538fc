#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// The real cellarix executable in a private desktop session: its own HOME, XDG folders, Homebrew
// stand-in state and (optionally) D-Bus session bus, with the app's log category switched on so
// that tests can read what it did from its error output.
class AppSession {
public:
    AppSession();
    bool isValid() const { return m_root.isValid(); }
    QString path(const QString& relative) const { return m_root.filePath(relative); }
    QProcessEnvironment environment;
    // The `brew` the app is started with (--brew): the stand-in unless a test places it.
    QString brew;
    // Lines of the stand-in's call log (FAKEBREW_LOG) equal to `arguments`.
    int brewCalls(const QStringList& arguments) const;

private:
    QTemporaryDir m_root;
};

// One running cellarix process; its error output is collected as it comes.
class AppProcess {
public:
    AppProcess(const AppSession& session, const QStringList& arguments);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    QProcess& process() { return m_process; }
    // Error output so far.
    const QByteArray& log() const { return m_log; }
    // How many log lines contain `text`.
    int count(const QByteArray& text) const;

private:
    QProcess m_process;
    QByteArray m_log;
};
