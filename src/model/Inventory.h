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

    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(RecordListModel* packages READ packageList CONSTANT)
    // The packages whose name, token, description or kind contain the trimmed `search` text,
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
    // The package whose uninstall confirmation is open; an empty record (no token) when none.
    Q_PROPERTY(InstalledPackage uninstallCandidate READ uninstallCandidate WRITE
                   setUninstallCandidate NOTIFY uninstallCandidateChanged)
    Q_PROPERTY(
        bool hasUninstallCandidate READ hasUninstallCandidate NOTIFY uninstallCandidateChanged)
    Q_PROPERTY(QString installedTabMode READ installedTabMode WRITE setInstalledTabMode NOTIFY
                   installedTabModeChanged)

public:
    explicit Inventory(ModelContext& context, QObject* parent = nullptr);

    RecordListModel* packageList() const { return m_packages; }
    RecordFilterModel* filteredPackageList() const { return m_filtered; }
    const QList<InstalledPackage>& packages() const { return m_packages->rows(); }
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
    // Uninstalls a package of the current inventory; any other package is ignored.
    Q_INVOKABLE void uninstall(const InstalledPackage& package);
    // Closes the uninstall confirmation.
    Q_INVOKABLE void clearUninstallCandidate() { setUninstallCandidate({}); }

    void markStale() { setInventoryStale(true); }

Q_SIGNALS:
    void searchChanged();
    void inventoryLoadedChanged();
    void inventoryStaleChanged();
    void inventoryErrorChanged();
    void loadingInventoryChanged();
    void untrustedTapNoticeChanged();
    void uninstallCandidateChanged();
    void installedTabModeChanged();

private:
    friend class ModelTestSeam;

    // `read` is the parsed output; nothing when the command failed or its file was unreadable.
    void finishInventoryRead(int status, bool cancelled,
                             std::optional<ParseResult<QList<InstalledPackage>>> read);
    void setPackages(const QList<InstalledPackage>& packages) { m_packages->assign(packages); }
    // Kegs in the Cellar that the list lacks mean a tap Homebrew skipped: ask which taps are
    // untrusted and say so. Homebrew is asked only then, so a complete list costs nothing more.
    void checkTapTrust();

    CELLARIX_EDITABLE(QString, search, setSearch);
    CELLARIX_STATE(bool, inventoryLoaded, setInventoryLoaded) = false;
    CELLARIX_STATE(bool, inventoryStale, setInventoryStale) = false;
    CELLARIX_STATE(QString, inventoryError, setInventoryError);
    CELLARIX_STATE(bool, loadingInventory, setLoadingInventory) = false;
    CELLARIX_STATE(QString, untrustedTapNotice, setUntrustedTapNotice);
    CELLARIX_EDITABLE(InstalledPackage, uninstallCandidate, setUninstallCandidate);
    CELLARIX_EDITABLE(QString, installedTabMode, setInstalledTabMode) = QStringLiteral("Installed");

private:
    ModelContext& m_context;
    InstalledListModel* m_packages;
    RecordFilterModel* m_filtered;
};
