/*
 * Static forwarders that let tests reach the private operations and members of a BrewModel. The
 * class keeps no state of its own: its functions work on the model passed in or, for the escape
 * check, on the bytes alone. Because it touches private members directly, it compiles only while
 * BrewModel grants it access and keeps those names.
 */
#pragma once

#include "model/BrewModel.h"

// Reaches the model's private pipeline from tests: the operations that start commands are
// private to the model, and the tests drive exactly those.
class BrewModelProbe {
public:
    using Completion = std::function<void(int status, bool cancelled)>;

    static void execute(BrewModel& model, const QStringList& arguments,
                        const std::optional<QString>& standardOutputFile = std::nullopt,
                        bool preserveOutput = false, Completion completion = {}) {
        model.execute(arguments, standardOutputFile, preserveOutput, std::move(completion));
    }
    static void append(BrewModel& model, const QString& text) { model.append(text); }
    static void setVariable(BrewModel& model, const QString& name, const QString& value) {
        model.m_environment.insert(name, value);
    }
    static void setLoginShell(BrewModel& model, const QString& shell) {
        model.m_config.loginShell = shell;
    }
    static void requestPassword(BrewModel& model) { model.handlePasswordRequest(); }
    static bool hasRunner(const BrewModel& model) { return model.m_runner != nullptr; }
    static bool hasAskpass(const BrewModel& model) { return model.m_askpass != nullptr; }
    static QByteArray pending(const BrewModel& model) { return model.m_pending; }
    // Adds raw bytes straight to the pending buffer without going through append(), so a test can
    // stop in the middle of a sequence and then call flush() itself.
    static void feedPending(BrewModel& model, const QByteArray& bytes) {
        model.m_pending.append(bytes);
    }
    static void flush(BrewModel& model, bool final) { model.flush(final); }
    static bool isCompleteEscape(const QByteArray& bytes, qsizetype start, qsizetype end) {
        return BrewModel::isCompleteEscape(bytes, start, end);
    }
    static void setBusy(BrewModel& model, bool busy) { model.setBusy(busy); }
    static void setUsingPTY(BrewModel& model, bool pty) { model.m_usingPTY = pty; }
    // Returned by reference, unlike the other getters: the list belongs to the model, so copy it
    // before the model changes or goes away.
    static const QStringList& lastArguments(const BrewModel& model) {
        return model.m_lastArguments;
    }
    static std::optional<QUrl> pendingUpdateURL(const BrewModel& model) {
        return model.m_pendingUpdateURL;
    }
    static std::optional<QString> pendingUpdateTag(const BrewModel& model) {
        return model.m_pendingUpdateTag;
    }
    static bool appUpdateInFlight(const BrewModel& model) {
        return !model.m_appUpdateTask.isNull();
    }
};
