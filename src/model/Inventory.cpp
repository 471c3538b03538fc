// The installed inventory: reading it from Homebrew's JSON, filtering it by the user's text, and
// uninstalling one package.
#include "model/Inventory.h"

#include "catalogue/PackageKind.h"
#include "catalogue/TapTrust.h"
#include "console/ConsoleText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// The filter model sits on top of the package model and gets each record's searchable text from
// filterHaystack. Both are children of this object, so they live as long as it does.
Inventory::Inventory(ModelContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_packages(new InstalledListModel(this)) {
    m_filtered = new RecordFilterModel(
        m_packages,
        [](const QVariant& record) { return filterHaystack(record.value<InstalledPackage>()); },
        this);
    // The text is trimmed on its way to the filter model only; m_filterText keeps what the user
    // typed.
    connect(this, &Inventory::filterTextChanged, m_filtered,
            [this] { m_filtered->setFilterText(m_filterText.trimmed()); });
}

// The one definition of what a filter searches, shared by the filter model and matchesFilter so
// that both agree. The spaces keep neighbouring fields apart: name "ab" and token "cd" do not run
// together as "abcd".
QString Inventory::filterHaystack(const InstalledPackage& package) {
    return package.name + QLatin1Char(' ') + package.token + QLatin1Char(' ') + package.detail +
           QLatin1Char(' ') + package.kind;
}

bool Inventory::matchesFilter(const InstalledPackage& package, const QString& trimmedText) {
    return RecordFilterModel::matches(filterHaystack(package), trimmedText);
}

QList<InstalledPackage> Inventory::filteredPackages() const {
    QList<InstalledPackage> shown;
    for (int row = 0; row < m_filtered->rowCount(); ++row)
        shown.append(m_filtered->get(row).value<InstalledPackage>());
    return shown;
}

// Starts the read and returns; finishInventoryRead takes over when the command has ended. If
// nothing can run now, the loading flag and any earlier error stay as they are.
void Inventory::refreshInstalled(bool preserveOutput) {
    if (!m_context.canRun())
        return;
    setLoadingInventory(true);
    setInventoryError(QString());
    // Thousands of packages take longer to parse than a frame lasts: the parse runs off the GUI
    // thread and the records come back here.
    m_context.executeAndDecode<ParseResult<QList<InstalledPackage>>>(
        {QStringLiteral("info"), QStringLiteral("--json=v2"), QStringLiteral("--installed")},
        QString(), QStringLiteral(".json"), preserveOutput, &InstalledPackage::parse,
        [this](int status, bool cancelled,
               std::optional<ParseResult<QList<InstalledPackage>>> parsed) {
            finishInventoryRead(status, cancelled, std::move(parsed));
        });
}

// Only a successful read sets the loaded flag, so after a failed first read the next call tries
// again.
void Inventory::loadInstalledIfNeeded() {
    if (!m_inventoryLoaded && m_context.canRun())
        refreshInstalled();
}

void Inventory::finishInventoryRead(int status, bool cancelled,
                                    std::optional<ParseResult<QList<InstalledPackage>>> read) {
    // Comes before the checks so that every way out below ends the loading state.
    setLoadingInventory(false);
    // A failed read keeps the previous list on screen, marked stale.
    if (cancelled) {
        setInventoryError(tr("Refresh cancelled. Try again when ready."));
        setInventoryStale(true);
        return;
    }
    // Tested after the cancelled flag, so a stopped command gets the cancel message whatever its
    // status.
    if (status != 0) {
        setInventoryError(tr("Could not read installed packages. See the console, then retry."));
        setInventoryStale(true);
        return;
    }
    // A missing result becomes an ordinary failure, so an unreadable file and undecodable JSON
    // share the handling below.
    ParseResult<QList<InstalledPackage>> parsed =
        read ? std::move(*read)
             : ParseResult<QList<InstalledPackage>>::failure(
                   tr("the output file could not be read."));
    if (!parsed) {
        m_context.reportFailure(tr("Could not read packages"));
        setInventoryError(tr("Homebrew returned an unreadable package list. Try Refresh."));
        setInventoryStale(true);
        m_context.append(
            ConsoleText::messageLine(tr("Could not decode package list: %1").arg(parsed.error())));
        return;
    }
    // The list is stored before packagesRead goes out and before checkTapTrust, which reads
    // packages() again.
    setPackages(parsed.takeValue());
    setInventoryLoaded(true);
    setInventoryStale(false);
    m_context.append(ConsoleText::messageLine(
        tr("Loaded %n installed Homebrew package(s).", nullptr, int(packages().size()))));
    Q_EMIT packagesRead();
    checkTapTrust();
}

// Compares the Cellar's folders with the formulae just read and asks brew about taps only if some
// folder is not listed. The prefix comes from going up twice: /opt/homebrew/bin/brew gives
// /opt/homebrew/bin, then /opt/homebrew.
void Inventory::checkTapTrust() {
    // brew lives in <prefix>/bin; its kegs in <prefix>/Cellar/<name>.
    const QString prefix = QFileInfo(QFileInfo(m_context.brewPath()).absolutePath()).absolutePath();
    const QStringList cellar =
        QDir(prefix + QStringLiteral("/Cellar")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList listed;
    for (const InstalledPackage& package : packages()) {
        if (package.kind == PackageKind::formula())
            listed.append(package.name);
    }
    if (TapTrust::unlisted(cellar, listed).isEmpty()) {
        setUntrustedTapNotice(QString());
        return;
    }
    // Output is preserved here, so the console keeps the messages of the package read that led to
    // this call.
    m_context.executeAndDecode<ParseResult<QStringList>>(
        TapTrust::arguments(), QString(), QStringLiteral(".json"), true, &TapTrust::untrustedTaps,
        [this](int status, bool cancelled, std::optional<ParseResult<QStringList>> taps) {
            if (status != 0 || cancelled || !taps || !*taps)
                return; // the console shows what went wrong
            QStringList lines;
            for (const QString& tap : taps->value())
                lines.append(TapTrust::notice(tap));
            // With no untrusted taps the joined text is empty, which clears an earlier notice; a
            // failed or cancelled check returned above and leaves that notice standing.
            setUntrustedTapNotice(lines.join(QLatin1Char('\n')));
            for (const QString& line : std::as_const(lines))
                m_context.append(ConsoleText::messageLine(line));
        });
}

// Shared by the request and the uninstall itself, so both refuse for the same reasons. The refusal
// stays empty only for a package that is listed and can be uninstalled.
std::optional<InstalledPackage> Inventory::uninstallable(const QString& id) {
    const InstalledPackage* found = m_packages->find(id);
    QString refusal;
    if (!found)
        refusal = tr("Not uninstalled: %1 is not in the installed list.").arg(id);
    else if (!found->canUninstall())
        refusal = tr("Not uninstalled: %1 is not a name Homebrew can be given safely.").arg(id);
    return m_context.admit(found, refusal);
}

// Runs no command: it stores the candidate and reports whether the package was accepted.
bool Inventory::requestUninstall(const QString& id) {
    const std::optional<InstalledPackage> package = uninstallable(id);
    if (package)
        setUninstallCandidate(*package);
    return package.has_value();
}

void Inventory::uninstall(const QString& id) {
    if (!m_context.canRun())
        return;
    // The id is looked up again because the list may have been refreshed since the request.
    const std::optional<InstalledPackage> package = uninstallable(id);
    if (!package)
        return;
    setUninstallCandidate({});
    // The callback runs after this method has returned, so it holds its own copy of the id.
    m_context.execute(
        package->uninstallArguments(), std::nullopt, false, [this, id](int status, bool cancelled) {
            // Done before the status check: a failed or cancelled uninstall may still have changed
            // what is installed.
            m_context.markPackageListsStale();
            if (status != 0 || cancelled)
                return;
            // Starts from the list as it is when the command ends, so a change made to it
            // meanwhile is not undone.
            QList<InstalledPackage> remaining = packages();
            remaining.removeIf([&](const InstalledPackage& p) { return p.id() == id; });
            setPackages(remaining);
        });
}
