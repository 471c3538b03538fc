// Foreground update checks, the definitions refresh and upgrades. Upgrades only act on a list
// that a foreground check has confirmed since anything last changed.
#include "model/BrewModel.h"

#include <algorithm>

// The JSON goes to a file and comes back to finishUpdateCheck(). Callers that chain this check
// after another command pass true, so that command's console output is kept above the check's.
void BrewModel::checkUpdates(bool preserveOutput) {
    if (!m_ready || m_busy)
        return;
    setCheckingUpdates(true);
    setUpdatesError(std::nullopt);
    executeToFile({QStringLiteral("outdated"), QStringLiteral("--json=v2")},
                  QStringLiteral("updates-"), QStringLiteral(".json"), preserveOutput,
                  [this](int status, bool cancelled, const std::optional<QByteArray>& output) {
                      finishUpdateCheck(status, cancelled, output);
                  });
}

void BrewModel::finishUpdateCheck(int status, bool cancelled,
                                  const std::optional<QByteArray>& output) {
    // Cleared before any of the outcomes below is examined, so each early return also ends the
    // checking state.
    setCheckingUpdates(false);
    // A failed check keeps the previous list, count and check time, marked stale.
    if (cancelled) {
        setUpdatesError(QStringLiteral("Update check cancelled."));
        setUpdatesStale(true);
        return;
    }
    if (status != 0) {
        setUpdatesError(QStringLiteral("Update check failed. See console and retry."));
        setUpdatesStale(true);
        return;
    }
    // A missing output file is turned into a parse failure, so unreadable files and malformed data
    // take the same branch below.
    ParseResult<QList<PackageUpdate>> parsed =
        output ? PackageUpdate::parse(*output)
               : ParseResult<QList<PackageUpdate>>::failure(
                     QStringLiteral("the output file could not be read."));
    if (!parsed) {
        setUpdatesError(QStringLiteral("Could not read Homebrew update data. Retry the check."));
        setUpdatesStale(true);
        // The command itself ended with status 0 here, so the failure and its status text have to
        // be set by hand; the two branches above set neither.
        setFailed(true);
        setStatus(QStringLiteral("Update data error"));
        return;
    }
    // Of the outcomes here, this is the one that clears the stale mark, and with it the block on
    // upgrade() and upgradeAll(). The list is stored first because the count and the console line
    // read its size from m_updates.
    setUpdates(parsed.takeValue());
    setUpdatesLoaded(true);
    setUpdatesStale(false);
    setUpdatesChecked(QDateTime::currentDateTime());
    setUpdateCount(m_updates.size());
    append(
        QStringLiteral("\r%1 available updates in current definitions.\n").arg(m_updates.size()));
}

void BrewModel::refreshDefinitions() {
    if (m_busy || !m_ready)
        return;
    // Marked before the command starts, because new definitions can outdate the list whatever the
    // outcome. Upgrades stay refused until the check chained below succeeds; if the refresh fails
    // or is cancelled, the mark remains.
    setUpdatesStale(true);
    execute({QStringLiteral("update")}, std::nullopt, false, [this](int status, bool cancelled) {
        if (status != 0 || cancelled) {
            setUpdatesError(
                QStringLiteral("Definitions were not refreshed. See console and retry."));
            return;
        }
        checkUpdates(true);
    });
}

void BrewModel::upgrade(const PackageUpdate& update) {
    if (!m_ready || m_busy || m_updatesStale || update.pinned || !update.valid())
        return;
    // The id is copied because the completion runs later, when the record behind the reference may
    // be gone. It also serves to refuse a record that is no longer in the current list.
    const QString id = update.id();
    const bool listed = std::any_of(m_updates.cbegin(), m_updates.cend(),
                                    [&](const PackageUpdate& u) { return u.id() == id; });
    if (!listed)
        return;
    execute(update.arguments(), std::nullopt, false, [this, id](int status, bool cancelled) {
        // Set before the status is looked at, since an upgrade that failed or was cancelled may
        // already have changed some packages.
        setInventoryStale(true);
        if (status != 0 || cancelled) {
            setUpdatesStale(true);
            return;
        }
        // The upgraded row goes at once, without waiting for the new check. With three updates
        // listed, two remain; should the check then fail, those two stay and are marked stale.
        QList<PackageUpdate> remaining = m_updates;
        remaining.removeIf([&](const PackageUpdate& u) { return u.id() == id; });
        setUpdates(remaining);
        checkUpdates(true);
    });
}

void BrewModel::upgradeAll() {
    if (m_busy || !m_ready || m_updatesStale)
        return;
    // A list of pinned packages alone gives a plain `brew upgrade` nothing to do, so no command is
    // started. One pinned and one unpinned entry is enough to run it.
    const bool anyUnpinned = std::any_of(m_updates.cbegin(), m_updates.cend(),
                                         [](const PackageUpdate& u) { return !u.pinned; });
    if (!anyUnpinned)
        return;
    execute({QStringLiteral("upgrade")}, std::nullopt, false, [this](int status, bool cancelled) {
        setInventoryStale(true);
        if (status != 0 || cancelled) {
            setUpdatesStale(true);
            return;
        }
        checkUpdates(true);
    });
}
