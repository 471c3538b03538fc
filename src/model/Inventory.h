#pragma once

#include "catalogue/InstalledPackage.h"
#include "model/KeyedListModel.h"
#include "model/ModelContext.h"
#include "model/RecordFilterModel.h"
#include "platform/Observable.h"

#include <QObject>

using InstalledListModel = KeyedListModel<InstalledPackage, ByIdKey>;

// The installed formulae and casks: reading them from Homebrew's JSON, the filter of the
// installed view and uninstalling one package. Exposed as `model.inventory`.
class Inventory : public QObject {
    Q_OBJECT

    // The text the installed view filters by, as typed.
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(RecordListModel* packages READ packageList CONSTANT)
    // The packages whose name, token, description or kind contain the trimmed `filterText`,
    // ignoring case; every package when that text is empty.
    Q_PROPERTY(RecordFilterModel* filteredPackages READ filteredPackageList CONSTANT)
    Q_PROPERTY(bool inventoryLoaded READ inventoryLoaded NOTIFY inventoryLoadedChanged)
    Q_PROPERTY(bool inventoryStale READ inventoryStale NOTIFY inventoryStaleChanged)
    // "" when the last read succeeded.
    Q_PROPERTY(QString inventoryError READ inventoryError NOTIFY inventoryErrorChanged)
    Q_PROPERTY(bool loadingInventory READ loadingInventory NOTIFY loadingInventoryChanged)
    // One line per installed tap that Homebrew does not trust (and so leaves out of the list),
    // naming the tap and the command that trusts it; empty when there is none.
    Q_PROPERTY(QString untrustedTapNotice READ untrustedTapNotice NOTIFY untrustedTapNoticeChanged)
    // The package whose uninstall confirmation is open (requestUninstall()); an empty record (no
    // token) when none.
    Q_PROPERTY(InstalledPackage uninstallCandidate READ uninstallCandidate NOTIFY
                   uninstallCandidateChanged)
    Q_PROPERTY(
        bool hasUninstallCandidate READ hasUninstallCandidate NOTIFY uninstallCandidateChanged)
    Q_PROPERTY(Mode installedTabMode READ installedTabMode WRITE setInstalledTabMode NOTIFY
                   installedTabModeChanged)

public:
    // What the Installed tab shows: the installed list, or a search of Homebrew to install from.
    enum class Mode { Installed, Search };
    Q_ENUM(Mode)

    explicit Inventory(ModelContext& context, QObject* parent = nullptr);

    RecordListModel* packageList() const { return m_packages; }
    RecordFilterModel* filteredPackageList() const { return m_filtered; }
    const QList<InstalledPackage>& packages() const { return m_packages->rows(); }
    // The listed package whose row id is `id`, or null (valid until the list next changes).
    const InstalledPackage* listed(const QString& id) const { return m_packages->find(id); }
    // The rows of `filteredPackages`, in order.
    QList<InstalledPackage> filteredPackages() const;
    bool hasUninstallCandidate() const { return !m_uninstallCandidate.token.isEmpty(); }
    // The filter rule of the installed view: the text searched, and whether it matches.
    static QString filterHaystack(const InstalledPackage& package);
    static bool matchesFilter(const InstalledPackage& package, const QString& trimmedText);

    // Reads the installed formulae and casks anew; does nothing while a command runs.
    // `preserveOutput` appends to the console instead of starting it afresh.
    Q_INVOKABLE void refreshInstalled(bool preserveOutput = false);
    // Reads them when no list has been read yet.
    Q_INVOKABLE void loadInstalledIfNeeded();
    // Opens the uninstall confirmation for the package of the current list with this id. Any
    // other id, or a package whose token is not safe to pass on, is refused with a line in the
    // console; returns whether the confirmation opened.
    Q_INVOKABLE bool requestUninstall(const QString& id);
    // Uninstalls the package of the current list with this id, refused like requestUninstall();
    // does nothing while a command runs.
    Q_INVOKABLE void uninstall(const QString& id);
    // Closes the uninstall confirmation.
    Q_INVOKABLE void clearUninstallCandidate() { setUninstallCandidate({}); }

    void markStale() { setInventoryStale(true); }

Q_SIGNALS:
    void filterTextChanged();
    void inventoryLoadedChanged();
    void inventoryStaleChanged();
    void inventoryErrorChanged();
    void loadingInventoryChanged();
    void untrustedTapNoticeChanged();
    void uninstallCandidateChanged();
    void installedTabModeChanged();
    // A read of the installed list succeeded (the list may be the same as before).
    void packagesRead();

private:
    // `read` is the parsed output; nothing when the command failed or its file was unreadable.
    void finishInventoryRead(int status, bool cancelled,
                             std::optional<ParseResult<QList<InstalledPackage>>> read);
    void setPackages(const QList<InstalledPackage>& packages) { m_packages->assign(packages); }
    // Kegs in the Cellar that the list lacks mean a tap Homebrew skipped: ask which taps are
    // untrusted and say so. Homebrew is asked only then, so a complete list costs nothing more.
    void checkTapTrust();
    // The listed, uninstallable package with this id; nothing, with the reason in the console,
    // for any other id.
    std::optional<InstalledPackage> uninstallable(const QString& id);

    CELLARIX_EDITABLE(QString, filterText, setFilterText);
    CELLARIX_STATE(bool, inventoryLoaded, setInventoryLoaded) = false;
    CELLARIX_STATE(bool, inventoryStale, setInventoryStale) = false;
    CELLARIX_STATE(QString, inventoryError, setInventoryError);
    CELLARIX_STATE(bool, loadingInventory, setLoadingInventory) = false;
    CELLARIX_STATE(QString, untrustedTapNotice, setUntrustedTapNotice);
    CELLARIX_STATE(InstalledPackage, uninstallCandidate, setUninstallCandidate);
    CELLARIX_EDITABLE(Mode, installedTabMode, setInstalledTabMode) = Mode::Installed;

private:
    ModelContext& m_context;
    InstalledListModel* m_packages;
    RecordFilterModel* m_filtered;
};
