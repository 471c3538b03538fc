// Foreground update checks, the definitions refresh and upgrades. Upgrades only act on a list
// that a foreground check has confirmed since anything last changed.
#include "model/Updates.h"

#include "console/ConsoleText.h"
#include "process/CommandRunner.h"

#include <algorithm>
#include <utility>

Updates::Updates(ModelContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_outdated(new UpdateListModel(this)) {
    // Only the name is searched, with the text as typed.
    m_filtered = new RecordFilterModel(
        m_outdated, [](const QVariant& record) { return record.value<PackageUpdate>().name; },
        this);
    connect(this, &Updates::filterTextChanged, m_filtered,
            [this] { m_filtered->setFilterText(m_filterText); });
    // Counted from the list itself after each change, so the pinned count follows both a finished
    // check and the row dropped after a single upgrade.
    connect(m_outdated, &RecordListModel::contentChanged, this, [this] {
        setPinnedCount(int(std::count_if(outdated().cbegin(), outdated().cend(),
                                         [](const PackageUpdate& u) { return u.pinned; })));
    });
}

Updates::~Updates() = default;

// Moving the generation on as well marks a background check already under way as older than this
// change.
void Updates::markStale() {
    ++m_generation;
    setUpdatesStale(true);
}

// The loaded flag is set only by a check that succeeds, so after a failed first check the next
// call tries again.
void Updates::loadUpdatesIfNeeded() {
    if (!m_updatesLoaded && m_context.canRun())
        checkUpdates(false);
}

void Updates::checkUpdates(bool preserveOutput) {
    if (!m_context.canRun())
        return;
    ++m_generation;
    setCheckingUpdates(true);
    setUpdatesError(QString());
    m_context.executeAndDecode<ParseResult<QList<PackageUpdate>>>(
        {QStringLiteral("outdated"), QStringLiteral("--json=v2")}, QStringLiteral("updates-"),
        QStringLiteral(".json"), preserveOutput, &PackageUpdate::parse,
        [this](int status, bool cancelled, std::optional<ParseResult<QList<PackageUpdate>>> read) {
            finishUpdateCheck(status, cancelled, std::move(read));
        });
}

void Updates::finishUpdateCheck(int status, bool cancelled,
                                std::optional<ParseResult<QList<PackageUpdate>>> read) {
    setCheckingUpdates(false);
    // Taken and cleared before any return: a cancelled or failed check must not leave the request
    // behind for a later, unrelated check to act on.
    const bool upgradeAfterCheck = std::exchange(m_upgradeAfterCheck, false);
    // A failed check keeps the previous list, count and check time, marked stale.
    if (cancelled) {
        setUpdatesError(tr("Update check cancelled."));
        setUpdatesStale(true);
        return;
    }
    if (status != 0) {
        setUpdatesError(tr("Update check failed. See console and retry."));
        setUpdatesStale(true);
        return;
    }
    // A missing result becomes a parse failure, so an unreadable file and malformed data share the
    // branch below.
    ParseResult<QList<PackageUpdate>> parsed =
        read ? std::move(*read)
             : ParseResult<QList<PackageUpdate>>::failure(tr("the output file could not be read."));
    if (!parsed) {
        setUpdatesError(tr("Could not read Homebrew update data. Retry the check."));
        setUpdatesStale(true);
        // The command itself ended with status 0, so the failure has to be reported separately
        // here.
        m_context.reportFailure(tr("Update data error"));
        return;
    }
    // The list and both flags must be in place before upgradeAll at the end, which goes through
    // canUpgradeAll again: that refuses a list not loaded, or one without an unpinned entry. The
    // count and the message include pinned packages.
    setOutdated(parsed.takeValue());
    setUpdatesLoaded(true);
    setUpdatesStale(false);
    setUpdatesChecked(QDateTime::currentDateTime());
    setUpdateCount(outdated().size());
    m_context.append(ConsoleText::messageLine(
        tr("%n available update(s) in current definitions.", nullptr, int(outdated().size()))));
    if (upgradeAfterCheck)
        upgradeAll();
}

void Updates::refreshDefinitions() {
    if (!m_context.canRun())
        return;
    // Stale from the start, so a refresh that fails or is cancelled leaves the old list
    // unconfirmed; only the check that follows success clears the mark.
    setUpdatesStale(true);
    m_context.execute(
        {QStringLiteral("update")}, std::nullopt, false, [this](int status, bool cancelled) {
            if (status != 0 || cancelled) {
                setUpdatesError(tr("Definitions were not refreshed. See console and retry."));
                return;
            }
            // Keeps the console, so the check's output lands below that of the definitions
            // refresh.
            checkUpdates(true);
        });
}

// Looks the id up in the current list and gives the reason when it may not be upgraded. The null
// test comes first because the later branches read the record; the refusal stays empty for an
// acceptable one. The caller stops on an empty result.
std::optional<PackageUpdate> Updates::upgradable(const QString& id) {
    const PackageUpdate* found = m_outdated->find(id);
    QString refusal;
    if (!found)
        refusal = tr("Not upgraded: %1 is not in the outdated list.").arg(id);
    else if (found->pinned)
        refusal = tr("Not upgraded: %1 is pinned.").arg(id);
    else if (!found->valid())
        refusal = tr("Not upgraded: %1 is not a name Homebrew can be given safely.").arg(id);
    return m_context.admit(found, refusal);
}

void Updates::upgrade(const QString& id) {
    if (!m_context.canRun() || m_updatesStale)
        return;
    const std::optional<PackageUpdate> update = upgradable(id);
    if (!update)
        return;
    // What a background check started before the upgrade counts is out of date from here on.
    ++m_generation;
    // The id is captured by value, since the completion can run long after the caller's string is
    // gone.
    m_context.execute(update->arguments(), std::nullopt, false,
                      [this, id](int status, bool cancelled) {
                          // Marked before the status is looked at: an upgrade that failed or was
                          // cancelled may still have changed what is installed.
                          m_context.markInventoryStale();
                          if (status != 0 || cancelled) {
                              setUpdatesStale(true);
                              return;
                          }
                          // The upgraded row goes at once, without waiting for the new check. With
                          // a, b and c listed, upgrading b leaves a and c, and they stay if that
                          // check fails.
                          QList<PackageUpdate> remaining = outdated();
                          remaining.removeIf([&](const PackageUpdate& u) { return u.id() == id; });
                          setOutdated(remaining);
                          checkUpdates(true);
                      });
}

// With `confirmFirst` a stale list is enough, because a check will run before the upgrade; without
// it the list must be fresh. Either way it must have been loaded and hold an unpinned entry.
bool Updates::canUpgradeAll(bool confirmFirst) const {
    return m_context.canRun() && m_updatesLoaded && (confirmFirst || !m_updatesStale) &&
           hasUpgradable();
}

// False for an empty list and for one where each package is pinned.
bool Updates::hasUpgradable() const {
    return std::any_of(outdated().cbegin(), outdated().cend(),
                       [](const PackageUpdate& u) { return !u.pinned; });
}

void Updates::confirmAndUpgradeAll() {
    if (canUpgradeAll()) {
        upgradeAll();
        return;
    }
    // A stale list that offers nothing unpinned ends here without a check; canRun is covered too,
    // so the request set below is not left waiting on a check that returns early.
    if (!canUpgradeAll(true))
        return;
    // Upgrade All goes ahead once the check has confirmed a list that still offers something.
    m_upgradeAfterCheck = true;
    checkUpdates(false);
}

void Updates::upgradeAll() {
    if (!canUpgradeAll())
        return;
    ++m_generation;
    // Passes no package names, leaving the choice to brew; the check afterwards reads what is
    // still outdated instead of assuming the list is now empty.
    m_context.execute({QStringLiteral("upgrade")}, std::nullopt, false,
                      [this](int status, bool cancelled) {
                          m_context.markInventoryStale();
                          if (status != 0 || cancelled) {
                              setUpdatesStale(true);
                              return;
                          }
                          checkUpdates(true);
                      });
}
