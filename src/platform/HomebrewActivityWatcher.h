#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>

// Notices Homebrew being used outside the app (`brew install` in a terminal): watches the
// Cellar and Caskroom folders of the prefix `brew` lives in, and each keg in them, and once
// changes have been quiet for the debounce period emits `settled()` if the folders now hold
// something else than before. Changes while the app's own command runs are not counted: the
// state at the end of that command becomes the new reference, so its late file events are not
// mistaken for outside activity.
class HomebrewActivityWatcher : public QObject {
    Q_OBJECT

public:
    explicit HomebrewActivityWatcher(std::chrono::milliseconds debounce = std::chrono::seconds(10),
                                     QObject* parent = nullptr);

    // The `brew` executable (e.g. /home/linuxbrew/.linuxbrew/bin/brew); its folder's parent is
    // the prefix. An empty path stops watching.
    void setBrewPath(const QString& brewPath);
    // True while the app's own command runs.
    void setSuppressed(bool suppressed);

    // The folders watched right now (for tests and diagnostics).
    QStringList watchedFolders() const;

Q_SIGNALS:
    // Homebrew's installation changed and has been quiet for the debounce period.
    void settled();
    // A quiet period ended with the installation as it was (no signal worth acting on).
    void unchanged();

private:
    void folderChanged();
    void quietPeriodEnded();
    void rewatch();
    QStringList snapshot() const;

    QFileSystemWatcher m_watcher;
    QTimer m_debounce;
    QString m_prefix;
    QStringList m_reference;
    bool m_suppressed = false;
};
