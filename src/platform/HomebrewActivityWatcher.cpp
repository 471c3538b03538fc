/*
 * Detects changes to the installed packages by comparing folder listings, with file events only as
 * the trigger. An event renews the watch list and restarts a single-shot timer; when that runs
 * out, a new snapshot() is compared with m_reference, and settled() or unchanged() is emitted.
 * Changing the prefix or ending suppression takes a new reference without a signal.
 */
#include "platform/HomebrewActivityWatcher.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QStringList packageFolders = {QStringLiteral("Cellar"), QStringLiteral("Caskroom")};

QStringList entries(const QString& folder) {
    // Snapshots are compared as ordered lists, so the fixed sort order keeps equal contents equal.
    // A missing folder gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

HomebrewActivityWatcher::HomebrewActivityWatcher(std::chrono::milliseconds debounce,
                                                 QObject* parent)
    : QObject(parent) {
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounce);
    connect(&m_debounce, &QTimer::timeout, this, &HomebrewActivityWatcher::quietPeriodEnded);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &HomebrewActivityWatcher::folderChanged);
}

// For /usr/local/bin/brew the folder is /usr/local/bin, and cleaning "/usr/local/bin/.." leaves
// /usr/local as the prefix.
void HomebrewActivityWatcher::setBrewPath(const QString& brewPath) {
    // bin/brew may be a link into the Homebrew repository; the prefix is where the link is.
    const QString prefix =
        brewPath.isEmpty()
            ? QString()
            : QDir::cleanPath(QFileInfo(brewPath).absolutePath() + QStringLiteral("/.."));
    if (prefix == m_prefix)
        return;
    m_prefix = prefix;
    // A quiet period begun under the old prefix must not end in a signal about the new one.
    m_debounce.stop();
    rewatch();
    m_reference = snapshot();
}

void HomebrewActivityWatcher::setSuppressed(bool suppressed) {
    if (suppressed == m_suppressed)
        return;
    m_suppressed = suppressed;
    // Stops the timer on both edges: a change still pending when the command starts is dropped
    // too, and becomes part of the reference taken at its end.
    m_debounce.stop();
    if (!suppressed) {
        // Whatever the app's own command changed is the new normal.
        rewatch();
        m_reference = snapshot();
    }
}

QStringList HomebrewActivityWatcher::watchedFolders() const {
    return m_watcher.directories();
}

void HomebrewActivityWatcher::folderChanged() {
    if (m_suppressed || m_prefix.isEmpty())
        return;
    // New kegs get watched at once, so a version added to them right after still counts.
    rewatch();
    // Starting a running timer begins it anew: with the default 10 seconds, events at 0 s and 8 s
    // lead to one check at 18 s.
    m_debounce.start();
}

void HomebrewActivityWatcher::quietPeriodEnded() {
    if (m_suppressed)
        return;
    QStringList now = snapshot();
    if (now == m_reference) {
        // A package added and removed again within one quiet period ends here.
        Q_EMIT unchanged();
        return;
    }
    // Stored before the signal, so the same change is reported once and slots run with the
    // reference already current.
    m_reference = std::move(now);
    Q_EMIT settled();
}

void HomebrewActivityWatcher::rewatch() {
    QStringList wanted;
    if (!m_prefix.isEmpty()) {
        // The prefix itself tells when Cellar or Caskroom appears.
        wanted << m_prefix;
        for (const QString& name : packageFolders) {
            const QString folder = m_prefix + QLatin1Char('/') + name;
            if (!QFileInfo(folder).isDir())
                continue;
            wanted << folder;
            for (const QString& keg : entries(folder)) {
                const QString kegPath = folder + QLatin1Char('/') + keg;
                if (QFileInfo(kegPath).isDir())
                    wanted << kegPath;
            }
        }
    }
    // Applies only the difference, so folders that stay are watched without a gap. With an empty
    // prefix nothing is wanted and every watch goes.
    const QStringList current = m_watcher.directories();
    QStringList gone;
    for (const QString& folder : current)
        if (!wanted.contains(folder))
            gone << folder;
    QStringList added;
    for (const QString& folder : wanted)
        if (!current.contains(folder))
            added << folder;
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

QStringList HomebrewActivityWatcher::snapshot() const {
    // Every keg and every version (or cask version) folder in it: what `brew` adds and removes.
    QStringList state;
    if (m_prefix.isEmpty())
        return state;
    for (const QString& name : packageFolders) {
        const QString folder = m_prefix + QLatin1Char('/') + name;
        for (const QString& keg : entries(folder)) {
            // Installing foo 1.2 adds "Cellar/foo" and "Cellar/foo/1.2"; an upgrade within an
            // existing keg shows only in the version entries.
            state << name + QLatin1Char('/') + keg;
            for (const QString& version : entries(folder + QLatin1Char('/') + keg))
                state << name + QLatin1Char('/') + keg + QLatin1Char('/') + version;
        }
    }
    return state;
}
