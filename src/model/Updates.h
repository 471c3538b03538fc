#pragma once

#include "catalogue/PackageUpdate.h"
#include "model/KeyedListModel.h"
#include "model/ModelContext.h"
#include "model/RecordFilterModel.h"
#include "platform/Observable.h"

#include <QDateTime>
#include <QObject>

using UpdateListModel = KeyedListModel<PackageUpdate, ByIdKey>;

// Outdated packages: foreground checks, the definitions refresh, upgrades, and the silent
// background check that keeps the tray's count. Exposed as `model.updates`.
class Updates : public QObject {
    Q_OBJECT

    // The outdated packages of the last check.
    Q_PROPERTY(RecordListModel* outdated READ outdatedList CONSTANT)
    // The rows of `outdated` whose name contains `filterText` (as typed), ignoring case.
    Q_PROPERTY(RecordFilterModel* filteredOutdated READ filteredOutdatedList CONSTANT)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    // Entries of `outdated` that are pinned (the filter does not change the count).
    Q_PROPERTY(int pinnedCount READ pinnedCount NOTIFY pinnedCountChanged)
    // Upgrade All would run now (see canUpgradeAll()); announced by the root, which follows the
    // session's state as well as this area's.
    Q_PROPERTY(bool canUpgradeAll READ canUpgradeAll NOTIFY canUpgradeAllChanged)
    Q_PROPERTY(bool updatesLoaded READ updatesLoaded NOTIFY updatesLoadedChanged)
    Q_PROPERTY(bool updatesStale READ updatesStale NOTIFY updatesStaleChanged)
    // "" when the last check succeeded.
    Q_PROPERTY(QString updatesError READ updatesError NOTIFY updatesErrorChanged)
    // Invalid until a foreground check has succeeded.
    Q_PROPERTY(QDateTime updatesChecked READ updatesChecked NOTIFY updatesCheckedChanged)
    Q_PROPERTY(bool checkingUpdates READ checkingUpdates NOTIFY checkingUpdatesChanged)
    Q_PROPERTY(qint64 updateCount READ updateCount NOTIFY updateCountChanged)

public:
    explicit Updates(ModelContext& context, QObject* parent = nullptr);
    ~Updates() override;

    RecordListModel* outdatedList() const { return m_outdated; }
    RecordFilterModel* filteredOutdatedList() const { return m_filtered; }
    const QList<PackageUpdate>& outdated() const { return m_outdated->rows(); }
    // The listed update whose row id is `id`, or null (valid until the list next changes).
    const PackageUpdate* listed(const QString& id) const { return m_outdated->find(id); }

    // Lists the outdated packages against the definitions on disk; `preserveOutput` appends to
    // the console instead of replacing it.
    Q_INVOKABLE void checkUpdates(bool preserveOutput);
    // Checks when no list has been loaded yet.
    Q_INVOKABLE void loadUpdatesIfNeeded();
    // Runs `brew update`, then a check; the list is stale until that check succeeds.
    Q_INVOKABLE void refreshDefinitions();
    // Upgrades the listed, unpinned package with this id; refused while the list is stale, and
    // with a console line when the id is not listed, pinned or unsafe to hand to Homebrew.
    Q_INVOKABLE void upgrade(const QString& id);
    // Upgrades everything outdated; refused while the list is stale or holds only pinned packages.
    Q_INVOKABLE void upgradeAll();
    // Whether Upgrade All would run now: Homebrew found and idle, a loaded list that is not
    // stale, and at least one entry that is not pinned. With `confirmFirst`, a stale list counts
    // too (confirmAndUpgradeAll() checks it first).
    bool canUpgradeAll(bool confirmFirst = false) const;
    // Upgrade All from outside the Updates tab (the tray): a list not confirmed by a foreground
    // check is checked first, and the upgrade follows only if the fresh list still offers an
    // unpinned entry.
    void confirmAndUpgradeAll();
    // The list holds an entry that is not pinned: an update that can actually be installed.
    bool hasUpgradable() const;
    // One `brew outdated` as a silent job, only when nothing else runs or waits: replaces the
    // list and `updateCount` (the list marked stale unless it repeats a confirmed one, so
    // upgrades still wait for a foreground check); never writes to the console, never reports a
    // failure. Its result is dropped when it was stopped for a command of the user's, or when a
    // foreground check or a change to the installed set began after it did.
    Q_INVOKABLE void backgroundCheckUpdates();

    // Something may have changed the installed set: the list needs a check, and a background
    // count taken before now is out of date.
    void markStale();

Q_SIGNALS:
    void filterTextChanged();
    void pinnedCountChanged();
    void canUpgradeAllChanged();
    void updatesLoadedChanged();
    void updatesStaleChanged();
    void updatesErrorChanged();
    void updatesCheckedChanged();
    void checkingUpdatesChanged();
    void updateCountChanged();

private:
    // `read` is the parsed output; nothing when the command failed or its file was unreadable.
    void finishUpdateCheck(int status, bool cancelled,
                           std::optional<ParseResult<QList<PackageUpdate>>> read);
    void applyBackgroundCheck(ParseResult<QList<PackageUpdate>> parsed, quint64 generation);
    void setOutdated(const QList<PackageUpdate>& updates) { m_outdated->assign(updates); }

    CELLARIX_EDITABLE(QString, filterText, setFilterText);
    CELLARIX_STATE(int, pinnedCount, setPinnedCount) = 0;
    CELLARIX_STATE(bool, updatesLoaded, setUpdatesLoaded) = false;
    CELLARIX_STATE(bool, updatesStale, setUpdatesStale) = false;
    CELLARIX_STATE(QString, updatesError, setUpdatesError);
    CELLARIX_STATE(QDateTime, updatesChecked, setUpdatesChecked);
    CELLARIX_STATE(bool, checkingUpdates, setCheckingUpdates) = false;
    CELLARIX_STATE(qint64, updateCount, setUpdateCount) = 0;

private:
    // The listed, upgradable package with this id; nothing, with the reason in the console,
    // otherwise.
    std::optional<PackageUpdate> upgradable(const QString& id);

    ModelContext& m_context;
    UpdateListModel* m_outdated;
    RecordFilterModel* m_filtered;
    // Counts foreground checks and changes to the installed set; a background result is only
    // taken when nothing of the kind began while it ran.
    quint64 m_generation = 0;
    // The running foreground check was started by confirmAndUpgradeAll().
    bool m_upgradeAfterCheck = false;
};
