#pragma once

#include "model/BrewModel.h"
#include "process/CommandRunner.h"

// The one door tests and benchmarks have into what the areas keep to themselves: starting a
// command directly, feeding the output pipeline, the environment and login shell the next
// commands get, the askpass broker's request (the event sudo's helper raises), and reading state
// no view shows. It sets no state: tests reach every state a view shows by running stand-in
// commands (tests/support/ModelHarness) or a local release server. The areas name it as a
// friend; production code never includes it.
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
    // Its child runs, or its output is still being parsed.
    static bool backgroundCheckRunning(const BrewModel& model) {
        return model.m_session->silentJobRunning();
    }
    // A finished command's output is being decoded off the GUI thread.
    static bool decodingOutput(const BrewModel& model) {
        return model.m_session->m_decoder.pending();
    }
    static const QStringList& lastArguments(const BrewModel& model) {
        return model.m_session->m_lastArguments;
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
};
