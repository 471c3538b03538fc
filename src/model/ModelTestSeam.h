#pragma once

#include "model/BrewModel.h"
#include "process/CommandRunner.h"

// The one door tests and benchmarks have into state the areas keep to themselves: starting a
// command directly, feeding the output pipeline, and setting a field a view cannot write. Whether
// a command runs, its status and its question are not among those fields: tests reach them by
// running stand-in commands. The areas name it as a friend; production code never includes it.
class ModelTestSeam {
public:
    using Completion = ModelContext::Completion;

    static void execute(BrewModel& model, const QStringList& arguments,
                        const std::optional<QString>& standardOutputFile = std::nullopt,
                        bool preserveOutput = false, Completion completion = {}) {
        model.m_session->execute(arguments, standardOutputFile, preserveOutput,
                                 std::move(completion));
    }
    static void append(BrewModel& model, const QString& text) { model.m_session->append(text); }
    static void setVariable(BrewModel& model, const QString& name, const QString& value) {
        model.m_session->m_environment.insert(name, value);
    }
    static void setLoginShell(BrewModel& model, const QString& shell) {
        model.m_config.loginShell = shell;
    }
    static void requestPassword(BrewModel& model) { model.m_session->handlePasswordRequest(); }
    static bool hasRunner(const BrewModel& model) { return model.m_session->m_runner != nullptr; }
    static bool hasAskpass(const BrewModel& model) { return model.m_session->m_askpass != nullptr; }
    // Output received but not yet shown: undecoded bytes and text held back inside an escape
    // sequence.
    static QByteArray pending(const BrewModel& model) {
        return model.m_session->m_console->pending();
    }
    static void feedPending(BrewModel& model, const QByteArray& bytes) {
        model.m_session->m_console->receive(bytes);
    }
    static void flush(BrewModel& model, bool final) { model.m_session->flush(final); }
    static void setReady(BrewModel& model, bool ready) { model.m_session->setReady(ready); }
    static void setHomebrewMissing(BrewModel& model, bool missing) {
        model.m_session->setHomebrewMissing(missing);
    }
    static void setBrewPath(BrewModel& model, const QString& path) {
        model.m_session->setBrewPath(path);
    }
    static void setUpdatesLoaded(BrewModel& model, bool loaded) {
        model.m_updates->setUpdatesLoaded(loaded);
    }
    static void setUpdatesStale(BrewModel& model, bool stale) {
        model.m_updates->setUpdatesStale(stale);
    }
    // Its child runs, or its output is still being parsed.
    static bool backgroundCheckRunning(const BrewModel& model) {
        return model.m_session->silentJobRunning();
    }
    // A finished command's output is being decoded off the GUI thread.
    static bool decodingOutput(const BrewModel& model) {
        return model.m_session->m_decoder.pending();
    }
    // Output from here on comes from a terminal (or a pipe); what was pending is dropped.
    static void setUsingPTY(BrewModel& model, bool pty) {
        model.m_session->m_console->beginOutput(pty ? OutputDecoder::Source::Terminal
                                                    : OutputDecoder::Source::Pipe);
    }
    static void setRecovery(BrewModel& model, const std::optional<RecoveryHint>& hint) {
        model.m_session->setRecovery(hint);
    }
    static void setAppUpdateStatus(BrewModel& model, const QString& status) {
        model.m_appUpdate->setAppUpdateStatus(status);
    }
    static void setDownloads(BrewModel& model, const QList<DownloadEntry>& downloads) {
        model.m_session->downloadList()->assign(downloads);
    }
    // A typed command waiting for its confirmation, with the reason the bar gives.
    static void setCommandCandidate(BrewModel& model, const QStringList& arguments,
                                    const QString& reason) {
        model.m_commandLine->setPending(arguments, reason);
    }
    static const QStringList& lastArguments(const BrewModel& model) {
        return model.m_session->m_lastArguments;
    }
    static void setInventoryState(BrewModel& model, bool loading, bool stale) {
        model.m_inventory->setLoadingInventory(loading);
        model.m_inventory->setInventoryStale(stale);
    }
    static void setPackages(BrewModel& model, const QList<InstalledPackage>& packages) {
        model.m_inventory->setPackages(packages);
    }
    static void setUpdates(BrewModel& model, const QList<PackageUpdate>& updates) {
        model.m_updates->setOutdated(updates);
    }
    static void setSearchError(BrewModel& model, const QString& error) {
        model.m_search->setSearchError(error);
    }
    static void setInfoTarget(BrewModel& model, const QString& target) {
        model.m_details->setInfoTarget(target);
    }
    static void setPackageInfo(BrewModel& model, const std::optional<PackageInfo>& info) {
        model.m_details->setPackageInfo(info);
    }
    static std::optional<QUrl> pendingUpdateURL(const BrewModel& model) {
        return model.m_appUpdate->m_pendingUpdateURL;
    }
    static std::optional<QString> pendingUpdateTag(const BrewModel& model) {
        return model.m_appUpdate->m_pendingUpdateTag;
    }
    static bool appUpdateInFlight(const BrewModel& model) {
        return !model.m_appUpdate->m_checkTask.isNull();
    }
    // The self-update's states as the views see them, without a release server.
    static void setAppUpdateOffer(BrewModel& model, const QString& version) {
        model.m_appUpdate->setLatestAppVersion(version);
        model.m_appUpdate->setAppUpdateAvailable(!version.isEmpty());
    }
    static void setCheckingAppUpdate(BrewModel& model, bool checking) {
        model.m_appUpdate->setCheckingAppUpdate(checking);
    }
    static void setUpdateInstalling(BrewModel& model, bool installing, double progress,
                                    const QString& stage) {
        model.m_appUpdate->setUpdateInstallProgress(progress);
        model.m_appUpdate->setUpdateInstallStage(stage);
        model.m_appUpdate->setInstallingUpdate(installing);
    }
};
