// Silent background checks: `brew outdated` as a silent job of the session's queue, refreshing
// the count of waiting updates without a word on the console.
#include "model/Updates.h"

void Updates::backgroundCheckUpdates() {
    if (!m_context.canRunSilently())
        return;
    const quint64 generation = m_generation;
    // The output file is named "Cellarix-bg-…": a check that runs is visible as its file.
    m_context.executeSilentlyAndDecode<ParseResult<QList<PackageUpdate>>>(
        {QStringLiteral("outdated"), QStringLiteral("--json=v2")}, QStringLiteral("bg-"),
        QStringLiteral(".json"), &PackageUpdate::parse,
        [this, generation](int status, bool cancelled,
                           std::optional<ParseResult<QList<PackageUpdate>>> parsed) {
            // Every failure (a stop, an exit status, an unreadable file) changes nothing.
            if (status != 0 || cancelled || !parsed)
                return;
            applyBackgroundCheck(std::move(*parsed), generation);
        });
}

void Updates::applyBackgroundCheck(ParseResult<QList<PackageUpdate>> parsed, quint64 generation) {
    // A foreground check or a change to the installed set began after this check did: its
    // count is older than what the model knows.
    if (!parsed || generation != m_generation)
        return;
    // One truth: the list, the Updates tab's title, the tray's count and the notification all
    // show this result. Only a foreground check is trusted for upgrades, so the list is marked
    // stale unless it repeats exactly what a foreground check confirmed.
    QList<PackageUpdate> found = parsed.takeValue();
    const bool confirmed = m_updatesLoaded && !m_updatesStale && found == outdated();
    setOutdated(found);
    setUpdatesLoaded(true);
    setUpdatesStale(!confirmed);
    setUpdateCount(found.size());
}
