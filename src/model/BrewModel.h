#pragma once

#include "model/CommandLine.h"
#include "model/CommandSession.h"
#include "model/Inventory.h"
#include "model/MaintenanceTools.h"
#include "model/ModelConfig.h"
#include "model/ModelContext.h"
#include "model/PackageDetails.h"
#include "model/PackageSearch.h"
#include "model/Updates.h"
#include "platform/Observable.h"
#include "platform/PlatformServices.h"
#include "update/AppUpdater.h"

#include <QObject>
#include <QTimer>

#include <memory>

// The one application model the app creates and the views receive. It owns one object per area
// of behaviour, each a CONSTANT property (`model.session.busy`, `model.inventory.packages`, …),
// keeps the few choices that belong to the whole panel, and connects the areas through the
// ModelContext interface. Lives on the main thread.
class BrewModel : public QObject, private ModelContext {
    Q_OBJECT

    // "System", "Light" or "Dark"; every assignment is stored in the user's preferences.
    Q_PROPERTY(QString appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(Tab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(CommandSession* session READ session CONSTANT)
    Q_PROPERTY(CommandLine* commandLine READ commandLine CONSTANT)
    Q_PROPERTY(Inventory* inventory READ inventory CONSTANT)
    Q_PROPERTY(PackageSearch* search READ search CONSTANT)
    Q_PROPERTY(Updates* updates READ updates CONSTANT)
    Q_PROPERTY(PackageDetails* details READ details CONSTANT)
    Q_PROPERTY(MaintenanceTools* tools READ tools CONSTANT)
    Q_PROPERTY(AppUpdater* appUpdate READ appUpdate CONSTANT)

public:
    // The panel's tabs, in the order the tab bar shows them.
    enum class Tab { Maintenance, Installed, Updates };
    Q_ENUM(Tab)

    explicit BrewModel(bool prepareOnLaunch = true, ModelConfig config = {},
                       PlatformServices services = PlatformServices::inert(),
                       QObject* parent = nullptr);
    ~BrewModel() override;

    const ModelConfig& config() const { return m_config; }
    CommandSession* session() const { return m_session; }
    CommandLine* commandLine() const { return m_commandLine; }
    Inventory* inventory() const { return m_inventory; }
    PackageSearch* search() const { return m_search; }
    Updates* updates() const { return m_updates; }
    PackageDetails* details() const { return m_details; }
    MaintenanceTools* tools() const { return m_tools; }
    AppUpdater* appUpdate() const { return m_appUpdate; }

    const QString& appearance() const { return m_appearance; }
    // Remembers the choice in the user's preferences; it survives a restart.
    void setAppearance(const QString& value);

    // Finds Homebrew and the login environment (again, for Retry).
    Q_INVOKABLE void prepare();
    // Schedules the first silent update check and release check, then both periodically; later
    // calls do nothing.
    Q_INVOKABLE void startBackgroundUpdateChecks();
    // Homebrew changed the installed set outside the app (`brew` in a terminal): both lists
    // reload when next shown, and a silent count brings the badge up to date.
    Q_INVOKABLE void noticeOutsideChange();

    // The one way out, whoever asks (Quit, the window's close, the tray, a signal, the
    // self-update): from here on no command starts, not even a completion's follow-up; a silent
    // check is stopped, and so is the running command when `stopRunning` (else it may finish);
    // the platform's terminator ends the app once no `brew` of ours runs. Repeats only add the
    // stop.
    void requestQuit(bool stopRunning);
    bool quitRequested() const { return m_quitRequested; }

Q_SIGNALS:
    void appearanceChanged();
    void selectedTabChanged();

private:
    friend class ModelTestSeam;

    // ModelContext
    bool canRun() const override;
    void execute(const QStringList& arguments, const std::optional<QString>& standardOutputFile,
                 bool preserveOutput, Completion completion) override;
    void executeToFile(const QStringList& arguments, const QString& prefix, const QString& suffix,
                       bool preserveOutput, OutputCompletion completion) override;
    void executeToFileDecoded(const QStringList& arguments, const QString& prefix,
                              const QString& suffix, bool preserveOutput, Reader read,
                              Completion completion) override;
    bool canRunSilently() const override;
    void executeSilently(const QStringList& arguments, const QString& prefix, const QString& suffix,
                         Reader read, Completion completion) override;
    void append(const QString& text) override;
    QString consoleText() const override;
    void reportFailure(const QString& status) override;
    QString brewPath() const override;
    std::optional<ListedPackage> listedPackage(const QString& id) const override;
    void markPackageListsStale() override;
    void markInventoryStale() override;
    void checkUpdates(bool preserveOutput) override;
    void refreshInstalled(bool preserveOutput) override;
    void draftConsoleInput(const QString& text) override;

    CELLARIX_EDITABLE(Tab, selectedTab, setSelectedTab) = Tab::Maintenance;

private:
    ModelConfig m_config;
    PlatformServices m_services;
    QString m_appearance;
    CommandSession* m_session;
    CommandLine* m_commandLine;
    Inventory* m_inventory;
    PackageSearch* m_search;
    Updates* m_updates;
    PackageDetails* m_details;
    MaintenanceTools* m_tools;
    AppUpdater* m_appUpdate;
    std::unique_ptr<QTimer> m_updateCheckTimer;
    // An own command changed the installed set while the list was loaded: reload it when idle.
    bool m_reloadInventory = false;
    bool m_quitRequested = false;
    bool m_terminated = false;
    void reloadInventoryAfterOwnChange();
    void quitIfNothingRuns();
};
