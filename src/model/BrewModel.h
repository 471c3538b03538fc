#pragma once

#include "catalogue/InstalledPackage.h"
#include "catalogue/PackageInfo.h"
#include "catalogue/PackageUpdate.h"
#include "catalogue/SearchResult.h"
#include "console/BrewAction.h"
#include "console/DownloadEntry.h"
#include "console/RecoveryHint.h"
#include "model/ModelConfig.h"
#include "platform/PlatformServices.h"
#include "process/Environment.h"
#include "process/TerminalEmulator.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AskpassBroker;
class CommandRunner;
class QNetworkAccessManager;
class QNetworkReply;

// Defines the getter and the always-notifying setter of an observable field. The matching
// Q_PROPERTY and NOTIFY signal are spelled out in the class, where moc can see them.
#define CELLARIX_OBSERVABLE(Type, name, setter)                                                    \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return m_##name;                                                                           \
    }                                                                                              \
    void setter(const Type& value) {                                                               \
        m_##name = value;                                                                          \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type m_##name

// The one application model: everything the panel shows and every handle on work in progress.
// Lives on the main thread; views read its properties and call its methods.
class BrewModel : public QObject {
    Q_OBJECT

    Q_PROPERTY(QString appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(QList<PackageUpdate> updates READ updates WRITE setUpdates NOTIFY updatesChanged)
    Q_PROPERTY(
        QString updateSearch READ updateSearch WRITE setUpdateSearch NOTIFY updateSearchChanged)
    Q_PROPERTY(
        bool updatesLoaded READ updatesLoaded WRITE setUpdatesLoaded NOTIFY updatesLoadedChanged)
    Q_PROPERTY(bool updatesStale READ updatesStale WRITE setUpdatesStale NOTIFY updatesStaleChanged)
    Q_PROPERTY(std::optional<QString> updatesError READ updatesError WRITE setUpdatesError NOTIFY
                   updatesErrorChanged)
    Q_PROPERTY(QDateTime updatesChecked READ updatesChecked WRITE setUpdatesChecked NOTIFY
                   updatesCheckedChanged)
    Q_PROPERTY(bool checkingUpdates READ checkingUpdates WRITE setCheckingUpdates NOTIFY
                   checkingUpdatesChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(
        QList<InstalledPackage> packages READ packages WRITE setPackages NOTIFY packagesChanged)
    Q_PROPERTY(bool inventoryLoaded READ inventoryLoaded WRITE setInventoryLoaded NOTIFY
                   inventoryLoadedChanged)
    Q_PROPERTY(bool inventoryStale READ inventoryStale WRITE setInventoryStale NOTIFY
                   inventoryStaleChanged)
    Q_PROPERTY(std::optional<QString> inventoryError READ inventoryError WRITE setInventoryError
                   NOTIFY inventoryErrorChanged)
    Q_PROPERTY(bool loadingInventory READ loadingInventory WRITE setLoadingInventory NOTIFY
                   loadingInventoryChanged)
    Q_PROPERTY(std::optional<InstalledPackage> uninstallCandidate READ uninstallCandidate WRITE
                   setUninstallCandidate NOTIFY uninstallCandidateChanged)
    Q_PROPERTY(QString installedTabMode READ installedTabMode WRITE setInstalledTabMode NOTIFY
                   installedTabModeChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QList<SearchResult> searchResults READ searchResults WRITE setSearchResults NOTIFY
                   searchResultsChanged)
    Q_PROPERTY(bool searching READ searching WRITE setSearching NOTIFY searchingChanged)
    Q_PROPERTY(std::optional<QString> searchError READ searchError WRITE setSearchError NOTIFY
                   searchErrorChanged)
    Q_PROPERTY(bool searchPerformed READ searchPerformed WRITE setSearchPerformed NOTIFY
                   searchPerformedChanged)
    Q_PROPERTY(std::optional<SearchResult> installCandidate READ installCandidate WRITE
                   setInstallCandidate NOTIFY installCandidateChanged)
    Q_PROPERTY(std::optional<QString> infoTarget READ infoTarget WRITE setInfoTarget NOTIFY
                   infoTargetChanged)
    Q_PROPERTY(std::optional<PackageInfo> packageInfo READ packageInfo WRITE setPackageInfo NOTIFY
                   packageInfoChanged)
    Q_PROPERTY(bool infoLoading READ infoLoading WRITE setInfoLoading NOTIFY infoLoadingChanged)
    Q_PROPERTY(
        std::optional<QString> infoError READ infoError WRITE setInfoError NOTIFY infoErrorChanged)
    Q_PROPERTY(qint64 updateCount READ updateCount WRITE setUpdateCount NOTIFY updateCountChanged)
    Q_PROPERTY(bool appUpdateAvailable READ appUpdateAvailable WRITE setAppUpdateAvailable NOTIFY
                   appUpdateAvailableChanged)
    Q_PROPERTY(std::optional<QString> latestAppVersion READ latestAppVersion WRITE
                   setLatestAppVersion NOTIFY latestAppVersionChanged)
    Q_PROPERTY(bool checkingAppUpdate READ checkingAppUpdate WRITE setCheckingAppUpdate NOTIFY
                   checkingAppUpdateChanged)
    Q_PROPERTY(std::optional<QString> appUpdateStatus READ appUpdateStatus WRITE setAppUpdateStatus
                   NOTIFY appUpdateStatusChanged)
    Q_PROPERTY(bool installingUpdate READ installingUpdate WRITE setInstallingUpdate NOTIFY
                   installingUpdateChanged)
    Q_PROPERTY(double updateInstallProgress READ updateInstallProgress WRITE
                   setUpdateInstallProgress NOTIFY updateInstallProgressChanged)
    Q_PROPERTY(QString updateInstallStage READ updateInstallStage WRITE setUpdateInstallStage NOTIFY
                   updateInstallStageChanged)
    Q_PROPERTY(std::optional<QString> brewfileRestoreCandidate READ brewfileRestoreCandidate WRITE
                   setBrewfileRestoreCandidate NOTIFY brewfileRestoreCandidateChanged)
    Q_PROPERTY(
        QString consoleInput READ consoleInput WRITE setConsoleInput NOTIFY consoleInputChanged)
    Q_PROPERTY(bool focusInputRequest READ focusInputRequest WRITE setFocusInputRequest NOTIFY
                   focusInputRequestChanged)
    Q_PROPERTY(QStringList commandHistory READ commandHistory WRITE setCommandHistory NOTIFY
                   commandHistoryChanged)
    Q_PROPERTY(std::optional<QStringList> consoleCommandCandidate READ consoleCommandCandidate WRITE
                   setConsoleCommandCandidate NOTIFY consoleCommandCandidateChanged)
    Q_PROPERTY(std::optional<QString> consoleCommandReason READ consoleCommandReason WRITE
                   setConsoleCommandReason NOTIFY consoleCommandReasonChanged)
    // What the panel shows of the pending typed command's confirmation ("" when none).
    Q_PROPERTY(QString consoleCommandReasonText READ consoleCommandReasonText NOTIFY
                   consoleCommandReasonChanged)
    // The pending typed command as "brew …" ("" when none).
    Q_PROPERTY(QString consoleCommandCandidateText READ consoleCommandCandidateText NOTIFY
                   consoleCommandCandidateChanged)
    Q_PROPERTY(bool follow READ follow WRITE setFollow NOTIFY followChanged)
    Q_PROPERTY(QString output READ output WRITE setOutput NOTIFY outputChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(bool ready READ ready WRITE setReady NOTIFY readyChanged)
    Q_PROPERTY(bool stopping READ stopping WRITE setStopping NOTIFY stoppingChanged)
    Q_PROPERTY(
        std::optional<QString> brewPath READ brewPath WRITE setBrewPath NOTIFY brewPathChanged)
    Q_PROPERTY(QString command READ command WRITE setCommand NOTIFY commandChanged)
    Q_PROPERTY(std::optional<int> exitCode READ exitCode WRITE setExitCode NOTIFY exitCodeChanged)
    Q_PROPERTY(QDateTime started READ started WRITE setStarted NOTIFY startedChanged)
    Q_PROPERTY(QDateTime finished READ finished WRITE setFinished NOTIFY finishedChanged)
    Q_PROPERTY(bool failed READ failed WRITE setFailed NOTIFY failedChanged)
    Q_PROPERTY(
        bool awaitingInput READ awaitingInput WRITE setAwaitingInput NOTIFY awaitingInputChanged)
    Q_PROPERTY(QString promptText READ promptText WRITE setPromptText NOTIFY promptTextChanged)
    Q_PROPERTY(bool awaitingPassword READ awaitingPassword WRITE setAwaitingPassword NOTIFY
                   awaitingPasswordChanged)
    Q_PROPERTY(
        QString passwordDraft READ passwordDraft WRITE setPasswordDraft NOTIFY passwordDraftChanged)
    Q_PROPERTY(
        QList<DownloadEntry> downloads READ downloads WRITE setDownloads NOTIFY downloadsChanged)
    Q_PROPERTY(
        std::optional<RecoveryHint> recovery READ recovery WRITE setRecovery NOTIFY recoveryChanged)

public:
    // Console text is trimmed to this many UTF-8 bytes, keeping the newest lines.
    static constexpr qsizetype limit = 500000;
    // At most this many search hits are enriched and shown.
    static constexpr int searchResultLimit = 40;

    explicit BrewModel(bool prepareOnLaunch = true, ModelConfig config = {},
                       PlatformServices services = PlatformServices::inert(),
                       QObject* parent = nullptr);
    ~BrewModel() override;

    const ModelConfig& config() const { return m_config; }
    QString consoleCommandReasonText() const { return m_consoleCommandReason.value_or(QString()); }
    QString consoleCommandCandidateText() const {
        return m_consoleCommandCandidate
                   ? QStringLiteral("brew ") + m_consoleCommandCandidate->join(QLatin1Char(' '))
                   : QString();
    }
    const Environment& environment() const { return m_environment; }
    int historyIndex() const { return m_historyIndex; }

    // --- start-up (ModelStartup.cpp)
    Q_INVOKABLE void prepare();
    Q_INVOKABLE void loadInstalledIfNeeded();
    Q_INVOKABLE void loadUpdatesIfNeeded();

    // --- console actions (ModelPipeline.cpp)
    Q_INVOKABLE void stop();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void copy();
    static QString normalizeLineBreaks(const QString& text);
    static qsizetype escapeSafeCount(const QByteArray& bytes, qsizetype upTo);
    // The time of a console header or footer line in the locale's time style with seconds.
    static QString consoleTime(const QDateTime& when);

    // --- prompts and passwords (ModelPrompts.cpp)
    Q_INVOKABLE void answer(bool yes);
    Q_INVOKABLE void submitPassword(const QString& password);
    Q_INVOKABLE void cancelPassword();
    static bool commandMayNeedAdminPassword(const QStringList& arguments);

    // --- installed inventory (ModelInventory.cpp)
    // Reads the installed formulae and casks anew; does nothing while a command runs.
    Q_INVOKABLE void refreshInstalled();
    // The packages whose name, token, description or kind contain the trimmed `search` text,
    // ignoring case; every package when that text is empty.
    Q_INVOKABLE QList<InstalledPackage> filteredPackages() const;
    // Uninstalls a package of the current inventory; any other package is ignored.
    Q_INVOKABLE void uninstall(const InstalledPackage& package);

    // --- update checks and upgrades (ModelUpdates.cpp)
    // Lists the outdated packages against the definitions on disk; `preserveOutput` appends to
    // the console instead of replacing it.
    Q_INVOKABLE void checkUpdates(bool preserveOutput);
    // Runs `brew update`, then a check; the list is stale until that check succeeds.
    Q_INVOKABLE void refreshDefinitions();
    // Upgrades one listed, unpinned package; refused while the list is stale.
    Q_INVOKABLE void upgrade(const PackageUpdate& update);
    // Upgrades everything outdated; refused while the list is stale or holds only pinned packages.
    Q_INVOKABLE void upgradeAll();

    // --- background checks (ModelBackground.cpp)
    // One silent `brew outdated` beside the pipeline: refreshes `updateCount` only (and fills an
    // empty list, marked stale); never writes to the console, never reports a failure.
    Q_INVOKABLE void backgroundCheckUpdates();
    // Schedules the first silent check and release check, then both periodically; later calls
    // do nothing.
    Q_INVOKABLE void startBackgroundUpdateChecks();

    // --- search and install (ModelSearch.cpp)
    // Searches Homebrew for the query's most distinctive word and shows the installable results
    // that match every word of it.
    Q_INVOKABLE void searchPackages(const QString& query);
    // Installs one valid, not yet installed result, then re-reads the inventory.
    Q_INVOKABLE void install(const SearchResult& result);
    // Back to the idle search; a search still running shows its results when it ends.
    Q_INVOKABLE void clearSearch();

    // --- package details (ModelDetails.cpp)
    // Shows `brew info` for the package in the console, then loads its record for the row `id`;
    // a result arriving after the request changed is dropped.
    Q_INVOKABLE void fetchInfo(const QString& token, const QString& kind, const QString& id);
    // Forgets the request; a command still running for it is left to end unseen.
    Q_INVOKABLE void dismissInfo();

    // --- maintenance actions (ModelMaintenance.cpp)
    // One tile or shortcut of the catalogue: runs it, fills the console input for the argument
    // it needs, or exports a Brewfile.
    Q_INVOKABLE void perform(const BrewAction& action);
    // Runs an action of kind Run on a restarted console and marks both package lists stale when
    // it ends; actions of other kinds are ignored.
    Q_INVOKABLE void run(const BrewAction& action);

    // --- recovery remedies (ModelRecovery.cpp)
    // Carries out the offered remedy; ignored (the hint stays) unless the model is idle and
    // knows the failed command.
    Q_INVOKABLE void performRecovery();
    // Drops the offered remedy.
    Q_INVOKABLE void dismissRecovery();

    // --- typed console commands (ModelConsoleInput.cpp)
    // Submits the console input: rejects characters that have no place on a brew command line,
    // records the line in the history, and runs it or asks for confirmation first. The text is
    // split into arguments for brew itself and never reaches a shell.
    Q_INVOKABLE void runConsoleInput();
    // Why a typed command needs confirmation, or nothing when it only reads.
    static std::optional<QString> destructiveConsoleReason(const QStringList& arguments);
    // Runs the command awaiting confirmation; ignored (the question stays) while not idle.
    Q_INVOKABLE void confirmConsoleCommand();
    // Drops the command awaiting confirmation without running it.
    Q_INVOKABLE void cancelConsoleCommand();
    // Shows the previous history line, saving the typed draft when browsing begins.
    Q_INVOKABLE void historyUp();
    // Shows the next history line, or the saved draft after the newest one.
    Q_INVOKABLE void historyDown();
    // Called for every edit made by the user: the shown text becomes an ordinary draft.
    Q_INVOKABLE void didTypeInConsoleInput();

    // --- Brewfile backup and restore (ModelBrewfile.cpp)
    // Asks for a destination and writes a Brewfile of the installed set there.
    Q_INVOKABLE void exportBrewfile();
    // The arguments of `brew bundle dump` writing to `path`, passed as one argument unquoted.
    static QStringList brewfileDumpArguments(const QString& path);
    // Asks for a Brewfile and makes it the restore candidate; nothing runs before confirmation.
    Q_INVOKABLE void chooseBrewfileToRestore();
    // Installs from the restore candidate; ignored (the question stays) while not idle.
    Q_INVOKABLE void confirmRestoreBrewfile();
    // Drops the restore candidate.
    Q_INVOKABLE void cancelRestoreBrewfile();

    // --- self-update (ModelAppUpdate.cpp, ModelAppInstall.cpp)
    // Asks the release feed whether a newer Cellarix exists. Only a manual check reports in the
    // status line and the console; a background one changes the result fields silently. Does
    // nothing while a check is in flight.
    Q_INVOKABLE void checkForAppUpdate(bool manual);
    // Opens the latest release's web page in the default browser.
    Q_INVOKABLE void openAppReleasePage();
    // Downloads the newer release found by the last check, verifies it against the published
    // checksum, stages it and hands the replacement to a helper that runs after the app quits.
    // Every failure before the hand-over leaves the installed app untouched and no file behind.
    Q_INVOKABLE void installUpdate();

Q_SIGNALS:
    void appearanceChanged();
    void updatesChanged();
    void updateSearchChanged();
    void updatesLoadedChanged();
    void updatesStaleChanged();
    void updatesErrorChanged();
    void updatesCheckedChanged();
    void checkingUpdatesChanged();
    void selectedTabChanged();
    void searchChanged();
    void packagesChanged();
    void inventoryLoadedChanged();
    void inventoryStaleChanged();
    void inventoryErrorChanged();
    void loadingInventoryChanged();
    void uninstallCandidateChanged();
    void installedTabModeChanged();
    void searchQueryChanged();
    void searchResultsChanged();
    void searchingChanged();
    void searchErrorChanged();
    void searchPerformedChanged();
    void installCandidateChanged();
    void infoTargetChanged();
    void packageInfoChanged();
    void infoLoadingChanged();
    void infoErrorChanged();
    void updateCountChanged();
    void appUpdateAvailableChanged();
    void latestAppVersionChanged();
    void checkingAppUpdateChanged();
    void appUpdateStatusChanged();
    void installingUpdateChanged();
    void updateInstallProgressChanged();
    void updateInstallStageChanged();
    void brewfileRestoreCandidateChanged();
    void consoleInputChanged();
    void focusInputRequestChanged();
    void commandHistoryChanged();
    void consoleCommandCandidateChanged();
    void consoleCommandReasonChanged();
    void followChanged();
    void outputChanged();
    void statusChanged();
    void busyChanged();
    void readyChanged();
    void stoppingChanged();
    void brewPathChanged();
    void commandChanged();
    void exitCodeChanged();
    void startedChanged();
    void finishedChanged();
    void failedChanged();
    void awaitingInputChanged();
    void promptTextChanged();
    void awaitingPasswordChanged();
    void passwordDraftChanged();
    void downloadsChanged();
    void recoveryChanged();

private:
    friend class BrewModelProbe; // tests reach the private pipeline through it

    using Completion = std::function<void(int status, bool cancelled)>;

    // --- console buffer and pipeline (ModelPipeline.cpp)
    void append(const QString& text);
    void execute(const QStringList& arguments, const std::optional<QString>& standardOutputFile,
                 bool preserveOutput, Completion completion);
    void flush(bool final);
    void finishCommand(int status, bool cancelled, const Completion& completion);
    void releaseAskpass();
    static bool isCompleteEscape(const QByteArray& bytes, qsizetype start, qsizetype end);

    // --- prompts and passwords (ModelPrompts.cpp)
    void detectPrompt();
    void handlePasswordRequest();

    // --- live downloads (ModelDownloads.cpp)
    void detectDownload(const QString& cleanText);
    void syncDownloadsFromGrid();
    void clearDownload();

    // --- console tools (ModelConsoleInput.cpp, ModelMaintenance.cpp, ModelBrewfile.cpp,
    // ModelRecovery.cpp)
    void runConsoleCommand(const QStringList& arguments);
    void endHistoryBrowsing();
    // After a command that may have changed the installed set: both lists reload when shown.
    void markPackageListsStale();
    void rerunOriginal(const QStringList& arguments);

    // --- start-up (ModelStartup.cpp)
    void finishResolution(int status, const QByteArray& capture);

    // --- package catalogue flows (ModelInventory.cpp, ModelUpdates.cpp, ModelSearch.cpp,
    // ModelDetails.cpp)
    // Receives what the command wrote to its output file: read only after a success (exit 0,
    // not stopped), nothing when it could not be read.
    using OutputCompletion =
        std::function<void(int status, bool cancelled, const std::optional<QByteArray>& output)>;
    // Runs `brew` with standard output to a fresh private temporary file named with `prefix`
    // and `suffix`, removed once the completion has run. When no file can be made, the reason
    // goes to the console and the completion gets CommandRunner::NotStartedStatus at once.
    void executeToFile(const QStringList& arguments, const QString& prefix, const QString& suffix,
                       bool preserveOutput, OutputCompletion completion);
    void finishInventoryRead(int status, bool cancelled, const std::optional<QByteArray>& output);
    void finishUpdateCheck(int status, bool cancelled, const std::optional<QByteArray>& output);
    void finishSearch(int status, bool cancelled, const std::optional<QByteArray>& output,
                      const QString& query, const QString& term);
    void enrich(const QStringList& tokens, const QString& query);
    void finishEnrich(int status, bool cancelled, const std::optional<QByteArray>& output,
                      const QString& query);
    void loadInfoDetail(const QString& token, const QString& flag, const QString& id);
    void finishBackgroundCheck(int status, bool cancelled, const std::optional<QByteArray>& output);

    // --- self-update (ModelAppUpdate.cpp, ModelAppInstall.cpp)
    // The files of one update attempt; they are removed with it unless handed over.
    struct UpdateScratch;
    QString currentAppVersion() const;
    std::optional<QString> runningAppBundle() const;
    void appendUpdateLine(const QString& text);
    void checkLatestViaReleasePage(const QString& current, bool manual);
    void finishAppUpdateCheck(const QString& tag, const std::optional<QUrl>& zipURL,
                              const QString& current, bool manual);
    void logAppUpdateHeader(const QString& current);
    void finishUpdateDownload(QNetworkReply* reply, const QString& tag);
    void verifyAndInstall(const QString& zip, const QString& tag);
    void unzipAndSwap(const QString& zip, const QString& tag);
    bool launchSwapHelper(const QString& newApp, const QString& installedApp,
                          const QString& stageDir, const QString& zip);
    void failUpdate(const QString& message);
    std::shared_ptr<UpdateScratch> m_updateScratch;

    // Observable fields, in declaration order.
public:
    const QString& appearance() const { return m_appearance; }
    // Remembers the choice in the user's preferences; it survives a restart.
    void setAppearance(const QString& value);

private:
    QString m_appearance;
    CELLARIX_OBSERVABLE(QList<PackageUpdate>, updates, setUpdates);
    CELLARIX_OBSERVABLE(QString, updateSearch, setUpdateSearch);
    CELLARIX_OBSERVABLE(bool, updatesLoaded, setUpdatesLoaded) = false;
    CELLARIX_OBSERVABLE(bool, updatesStale, setUpdatesStale) = false;
    CELLARIX_OBSERVABLE(std::optional<QString>, updatesError, setUpdatesError);
    CELLARIX_OBSERVABLE(QDateTime, updatesChecked, setUpdatesChecked);
    CELLARIX_OBSERVABLE(bool, checkingUpdates, setCheckingUpdates) = false;
    CELLARIX_OBSERVABLE(QString, selectedTab, setSelectedTab) = QStringLiteral("Maintenance");
    CELLARIX_OBSERVABLE(QString, search, setSearch);
    CELLARIX_OBSERVABLE(QList<InstalledPackage>, packages, setPackages);
    CELLARIX_OBSERVABLE(bool, inventoryLoaded, setInventoryLoaded) = false;
    CELLARIX_OBSERVABLE(bool, inventoryStale, setInventoryStale) = false;
    CELLARIX_OBSERVABLE(std::optional<QString>, inventoryError, setInventoryError);
    CELLARIX_OBSERVABLE(bool, loadingInventory, setLoadingInventory) = false;
    CELLARIX_OBSERVABLE(std::optional<InstalledPackage>, uninstallCandidate, setUninstallCandidate);
    CELLARIX_OBSERVABLE(QString, installedTabMode,
                        setInstalledTabMode) = QStringLiteral("Installed");
    CELLARIX_OBSERVABLE(QString, searchQuery, setSearchQuery);
    CELLARIX_OBSERVABLE(QList<SearchResult>, searchResults, setSearchResults);
    CELLARIX_OBSERVABLE(bool, searching, setSearching) = false;
    CELLARIX_OBSERVABLE(std::optional<QString>, searchError, setSearchError);
    CELLARIX_OBSERVABLE(bool, searchPerformed, setSearchPerformed) = false;
    CELLARIX_OBSERVABLE(std::optional<SearchResult>, installCandidate, setInstallCandidate);
    CELLARIX_OBSERVABLE(std::optional<QString>, infoTarget, setInfoTarget);
    CELLARIX_OBSERVABLE(std::optional<PackageInfo>, packageInfo, setPackageInfo);
    CELLARIX_OBSERVABLE(bool, infoLoading, setInfoLoading) = false;
    CELLARIX_OBSERVABLE(std::optional<QString>, infoError, setInfoError);
    CELLARIX_OBSERVABLE(qint64, updateCount, setUpdateCount) = 0;
    CELLARIX_OBSERVABLE(bool, appUpdateAvailable, setAppUpdateAvailable) = false;
    CELLARIX_OBSERVABLE(std::optional<QString>, latestAppVersion, setLatestAppVersion);
    CELLARIX_OBSERVABLE(bool, checkingAppUpdate, setCheckingAppUpdate) = false;
    CELLARIX_OBSERVABLE(std::optional<QString>, appUpdateStatus, setAppUpdateStatus);
    CELLARIX_OBSERVABLE(bool, installingUpdate, setInstallingUpdate) = false;
    CELLARIX_OBSERVABLE(double, updateInstallProgress, setUpdateInstallProgress) = 0.0;
    CELLARIX_OBSERVABLE(QString, updateInstallStage, setUpdateInstallStage);
    std::optional<QUrl> m_pendingUpdateURL;
    std::optional<QString> m_pendingUpdateTag;
    CELLARIX_OBSERVABLE(std::optional<QString>, brewfileRestoreCandidate,
                        setBrewfileRestoreCandidate);
    CELLARIX_OBSERVABLE(QString, consoleInput, setConsoleInput);
    CELLARIX_OBSERVABLE(bool, focusInputRequest, setFocusInputRequest) = false;
    CELLARIX_OBSERVABLE(QStringList, commandHistory, setCommandHistory);
    int m_historyIndex = -1;
    QString m_historyDraft;
    CELLARIX_OBSERVABLE(std::optional<QStringList>, consoleCommandCandidate,
                        setConsoleCommandCandidate);
    CELLARIX_OBSERVABLE(std::optional<QString>, consoleCommandReason, setConsoleCommandReason);
    CELLARIX_OBSERVABLE(bool, follow, setFollow) = true;
    CELLARIX_OBSERVABLE(QString, output, setOutput);
    CELLARIX_OBSERVABLE(QString, status, setStatus) = QStringLiteral("Preparing environment…");
    CELLARIX_OBSERVABLE(bool, busy, setBusy) = false;
    CELLARIX_OBSERVABLE(bool, ready, setReady) = false;
    CELLARIX_OBSERVABLE(bool, stopping, setStopping) = false;
    CELLARIX_OBSERVABLE(std::optional<QString>, brewPath, setBrewPath);
    CELLARIX_OBSERVABLE(QString, command, setCommand) = QStringLiteral("Console");
    CELLARIX_OBSERVABLE(std::optional<int>, exitCode, setExitCode);
    CELLARIX_OBSERVABLE(QDateTime, started, setStarted);
    CELLARIX_OBSERVABLE(QDateTime, finished, setFinished);
    CELLARIX_OBSERVABLE(bool, failed, setFailed) = false;
    CELLARIX_OBSERVABLE(bool, awaitingInput, setAwaitingInput) = false;
    CELLARIX_OBSERVABLE(QString, promptText, setPromptText);
    CELLARIX_OBSERVABLE(bool, awaitingPassword, setAwaitingPassword) = false;
    CELLARIX_OBSERVABLE(QString, passwordDraft, setPasswordDraft);
    std::shared_ptr<AskpassBroker> m_askpass;
    CELLARIX_OBSERVABLE(QList<DownloadEntry>, downloads, setDownloads);
    std::optional<QString> m_singleDownloadName;
    CELLARIX_OBSERVABLE(std::optional<RecoveryHint>, recovery, setRecovery);
    QStringList m_lastArguments;

    // Internal fields.
    Environment m_environment;
    std::unique_ptr<CommandRunner> m_runner;
    std::unique_ptr<ActivityInhibitor::Token> m_activity;
    QByteArray m_pending;
    QString m_cleanRemainder;
    std::unique_ptr<QTimer> m_outputTimer;
    QUuid m_resolutionID = QUuid::createUuid();
    TerminalEmulator m_terminal;
    bool m_usingPTY = false;
    std::unique_ptr<CommandRunner> m_backgroundChecker;
    std::unique_ptr<QTimer> m_updateCheckTimer;
    QPointer<QNetworkReply> m_appUpdateTask;
    QPointer<QNetworkReply> m_updateDownload;
    QNetworkAccessManager* m_network = nullptr;

    ModelConfig m_config;
    PlatformServices m_services;
};
