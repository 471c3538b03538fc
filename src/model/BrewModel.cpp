// The root: creates the areas, connects them and answers their ModelContext requests.
#include "model/BrewModel.h"

#include "model/UpgradeAllAvailability.h"

#include <QSettings>
#include <QTimer>

namespace {

AppUpdater::Settings updaterSettings(const ModelConfig& config) {
    return {config.releaseEndpoints, config.appBundleOverride, config.appVersionOverride,
            config.appBuildOverride, config.swapShell,         config.updateQuitDelay};
}

} // namespace

BrewModel::BrewModel(bool prepareOnLaunch, ModelConfig config, PlatformServices services,
                     QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_services(std::move(services)) {
    m_appearance =
        QSettings().value(QStringLiteral("appearance"), QStringLiteral("System")).toString();
    ModelContext& context = *this;
    m_session = new CommandSession(context, m_config, m_services, this);
    m_commandLine = new CommandLine(context, this);
    m_inventory = new Inventory(context, this);
    m_search = new PackageSearch(context, this);
    m_updates = new Updates(context, this);
    m_details = new PackageDetails(context, this);
    m_tools = new MaintenanceTools(context, m_services, this);
    m_appUpdate = new AppUpdater(updaterSettings(m_config), m_services,
                                 {[this] { return m_session->busy(); },
                                  [this](const QString& text) { m_session->append(text); },
                                  [this] { requestQuit(false); }},
                                 this);

    connect(m_session, &CommandSession::busyChanged, this, [this] {
        if (m_session->busy()) {
            // A command starting closes the uninstall confirmation it may have come from.
            m_inventory->clearUninstallCandidate();
        } else {
            m_appUpdate->commandEnded();
            // The command's completion runs after this signal and may mark the list or chain
            // another command (an upgrade's fresh update check): decide once it has run.
            QTimer::singleShot(0, this, [this] { reloadInventoryAfterOwnChange(); });
        }
    });
    connect(m_session, &CommandSession::cleared, m_commandLine, &CommandLine::cancelConsoleCommand);
    connect(m_inventory, &Inventory::packagesRead, m_search,
            [this] { m_search->followInstalled(m_inventory->packages()); });
    // Upgrade All's rule reads the session as well as the Updates area: the one rule that follows
    // both tells the area when its answer changes.
    auto* upgradeAll = new UpgradeAllAvailability(this, m_updates);
    connect(upgradeAll, &UpgradeAllAvailability::availableChanged, m_updates,
            &Updates::canUpgradeAllChanged);

    if (prepareOnLaunch)
        prepare();
}

BrewModel::~BrewModel() {
    // The areas go after this body; none of their signals may reach a root that is going.
    m_session->disconnect(this);
}

void BrewModel::setAppearance(const QString& value) {
    // Stored and announced on every assignment, so the choice is saved even when it repeats.
    m_appearance = value;
    QSettings().setValue(QStringLiteral("appearance"), value);
    Q_EMIT appearanceChanged();
}

void BrewModel::prepare() {
    m_session->prepare();
}

void BrewModel::startBackgroundUpdateChecks() {
    if (m_updateCheckTimer)
        return;
    QTimer::singleShot(m_config.firstBackgroundCheckDelay, this,
                       [this] { m_updates->backgroundCheckUpdates(); });
    QTimer::singleShot(m_config.firstReleaseCheckDelay, this,
                       [this] { m_appUpdate->checkForAppUpdate(false); });
    // The timer lives as long as the model, that is as long as the application.
    m_updateCheckTimer = std::make_unique<QTimer>();
    m_updateCheckTimer->setTimerType(Qt::CoarseTimer);
    m_updateCheckTimer->setInterval(m_config.backgroundCheckInterval);
    connect(m_updateCheckTimer.get(), &QTimer::timeout, this, [this] {
        m_updates->backgroundCheckUpdates();
        m_appUpdate->checkForAppUpdate(false);
    });
    m_updateCheckTimer->start();
}

bool BrewModel::canRun() const {
    return m_session->canRun();
}

void BrewModel::execute(const QStringList& arguments,
                        const std::optional<QString>& standardOutputFile, bool preserveOutput,
                        Completion completion) {
    m_session->execute(arguments, standardOutputFile, preserveOutput, std::move(completion));
}

void BrewModel::executeToFile(const QStringList& arguments, const QString& prefix,
                              const QString& suffix, bool preserveOutput,
                              OutputCompletion completion) {
    m_session->executeToFile(arguments, prefix, suffix, preserveOutput, std::move(completion));
}

void BrewModel::executeToFileDecoded(const QStringList& arguments, const QString& prefix,
                                     const QString& suffix, bool preserveOutput, Reader read,
                                     Completion completion) {
    m_session->executeToFileDecoded(arguments, prefix, suffix, preserveOutput, std::move(read),
                                    std::move(completion));
}

bool BrewModel::canRunSilently() const {
    return m_session->canRunSilently();
}

void BrewModel::executeSilently(const QStringList& arguments, const QString& prefix,
                                const QString& suffix, Reader read, Completion completion) {
    m_session->executeSilently(arguments, prefix, suffix, std::move(read), std::move(completion));
}

void BrewModel::append(const QString& text) {
    m_session->append(text);
}

QString BrewModel::consoleText() const {
    return m_session->output();
}

void BrewModel::reportFailure(const QString& status) {
    m_session->reportFailure(status);
}

QString BrewModel::brewPath() const {
    return m_session->brewPath();
}

std::optional<ModelContext::ListedPackage> BrewModel::listedPackage(const QString& id) const {
    if (const InstalledPackage* package = m_inventory->listed(id))
        return ListedPackage{package->kind, package->token};
    if (const PackageUpdate* update = m_updates->listed(id))
        return ListedPackage{update->kind, update->name};
    if (const SearchResult* result = m_search->listed(id))
        return ListedPackage{result->kind, result->token};
    return std::nullopt;
}

void BrewModel::markPackageListsStale() {
    markInventoryStale();
    m_updates->markStale();
}

void BrewModel::noticeOutsideChange() {
    // Someone else changed Homebrew: both lists are marked, and reload when shown.
    m_inventory->markStale();
    m_updates->markStale();
    m_updates->backgroundCheckUpdates();
}

void BrewModel::requestQuit(bool stopRunning) {
    if (!m_quitRequested) {
        m_quitRequested = true;
        // Queued: the state is looked at once the signal's sender has settled.
        connect(m_session, &CommandSession::busyChanged, this, &BrewModel::quitIfNothingRuns,
                Qt::QueuedConnection);
        connect(m_session, &CommandSession::silentJobEnded, this, &BrewModel::quitIfNothingRuns,
                Qt::QueuedConnection);
    }
    // Drops the waiting commands and stops a silent job; the running command too when asked.
    m_session->closeForQuit(stopRunning);
    quitIfNothingRuns();
}

void BrewModel::quitIfNothingRuns() {
    if (m_terminated || m_session->busy() || m_session->silentJobRunning())
        return;
    m_terminated = true;
    m_services.terminator->quit();
}

void BrewModel::markInventoryStale() {
    m_inventory->markStale();
    // The app's own command changed the installed set: a list already on screen reads it again
    // as soon as nothing runs, instead of asking the user to refresh.
    m_reloadInventory = m_reloadInventory || m_inventory->inventoryLoaded();
}

void BrewModel::reloadInventoryAfterOwnChange() {
    if (!m_reloadInventory)
        return;
    if (!m_inventory->inventoryStale()) {
        m_reloadInventory = false; // read again meanwhile
        return;
    }
    if (!m_session->canRun())
        return; // the next end of a command tries again
    m_reloadInventory = false;
    // A failed or stopped command keeps its status line and the list stays marked stale: a
    // read now would cover the failure with its own "Succeeded".
    const BrewJob* last = m_session->currentJob();
    if (!last || last->state() != BrewJob::State::Succeeded)
        return;
    m_inventory->refreshInstalled(true);
}

void BrewModel::checkUpdates(bool preserveOutput) {
    m_updates->checkUpdates(preserveOutput);
}

void BrewModel::refreshInstalled(bool preserveOutput) {
    m_inventory->refreshInstalled(preserveOutput);
}

void BrewModel::draftConsoleInput(const QString& text) {
    m_commandLine->draft(text);
}
