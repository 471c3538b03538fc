// The job queue and its one-command-at-a-time pipeline: queuing a command and its follow-ups,
// starting a `brew` child, handing its bytes to the console buffer, flushed ten times a second,
// and closing the run with a status line.
#include "model/CommandSession.h"

#include "console/ConsoleCommand.h"
#include "console/ConsoleText.h"
#include "console/DownloadProgress.h"
#include "console/RecoveryHintDetector.h"
#include "platform/HeapRelease.h"
#include "platform/TemporaryFile.h"
#include "process/AskpassBroker.h"
#include "process/CommandRunner.h"
#include "process/LoginEnvironment.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int flushIntervalMs = 100;
constexpr int heapReleaseDelayMs = 300;

} // namespace

CommandSession::CommandSession(ModelContext& context, const ModelConfig& config,
                               const PlatformServices& services, QObject* parent)
    : QObject(parent), m_context(context), m_config(config), m_services(services),
      m_noDownloads(new DownloadListModel(this)),
      m_console(new ConsoleBuffer(m_services.clipboard, this)),
      m_environment(LoginEnvironment::processEnvironment()) {
    // Once a Clear or a finished command has freed the console's text, the views drop their
    // rows in deferred deletions: return the freed heap after those, once for a burst.
    m_heapRelease.setSingleShot(true);
    m_heapRelease.setInterval(heapReleaseDelayMs);
    connect(&m_heapRelease, &QTimer::timeout, this, [] { HeapRelease::returnFreedMemory(); });
    connect(m_console, &ConsoleBuffer::outputChanged, this, &CommandSession::outputChanged);
    // The derived flags are announced with every field they read; a repeat notification only
    // re-evaluates a binding.
    for (const auto signal : {&CommandSession::readyChanged, &CommandSession::busyChanged,
                              &CommandSession::brewPathChanged})
        connect(this, signal, this, &CommandSession::canRunChanged);
    for (const auto signal : {&CommandSession::readyChanged, &CommandSession::busyChanged})
        connect(this, signal, this, &CommandSession::canRetryChanged);
}

CommandSession::~CommandSession() {
    // The shell ends when the model does; nothing outlives the one model but the processes the
    // runners still reap on their own.
    if (m_askpass)
        m_askpass->cleanup();
}

void CommandSession::setRecovery(std::optional<RecoveryHint> hint) {
    if (m_recovery == hint)
        return;
    const bool had = m_recovery.has_value();
    m_recovery = std::move(hint);
    if (had != m_recovery.has_value())
        Q_EMIT hasRecoveryChanged();
    Q_EMIT recoveryChanged();
}

void CommandSession::append(const QString& text) {
    m_console->append(text);
}

void CommandSession::reportFailure(const QString& status) {
    setFailed(true);
    setStatus(status);
}

void CommandSession::releaseAskpass() {
    if (!m_askpass)
        return;
    m_askpass->cleanup();
    m_askpass.reset();
}

void CommandSession::execute(const QStringList& arguments,
                             const std::optional<QString>& standardOutputFile, bool preserveOutput,
                             ModelContext::Completion completion, Settle settle) {
    if (!canRun())
        return;
    enqueue({arguments, standardOutputFile, preserveOutput, false, std::move(completion),
             std::move(settle)});
}

void CommandSession::enqueue(QueuedJob job) {
    if (!job.silent) {
        // Waiting counts as busy: nothing else may be asked for, and the views show it.
        setBusy(true);
        // The user's command goes first: a silent job in its way is stopped, its result dropped.
        if (m_silentRunner)
            m_silentRunner->cancel();
    }
    m_queue.push_back(std::move(job));
    // A follow-up starts once the completion that asked for it has returned.
    if (!m_takingFollowUps)
        startNext();
}

void CommandSession::startNext() {
    if (m_running || m_silentRunner || m_queue.empty())
        return;
    QueuedJob job = std::move(m_queue.front());
    m_queue.pop_front();
    if (job.silent)
        startSilentJob(std::move(job));
    else
        startJob(std::move(job));
}

void CommandSession::startJob(QueuedJob job) {
    const QStringList& arguments = job.arguments;
    const std::optional<QString>& standardOutputFile = job.standardOutputFile;
    setRunning(true);
    setBusy(true);
    setFailed(false);
    clearDownload();
    setRecovery(std::nullopt);
    releaseAskpass();

    m_lastArguments = arguments;
    BrewJob* previous = m_currentJob;
    m_currentJob = new BrewJob(arguments,
                               {[this](bool yes) { answer(yes); },
                                [this](const QString& password) { submitPassword(password); },
                                [this] { cancelPassword(); }, [this] { stop(); }},
                               BrewJob::Visibility::Shown, this);
    Q_EMIT currentJobChanged();
    // A view may still hold the last job in this event.
    if (previous)
        previous->deleteLater();
    setStatus(tr("Running"));
    const bool usingPTY = !standardOutputFile.has_value();
    m_console->beginOutput(usingPTY ? OutputDecoder::Source::Terminal
                                    : OutputDecoder::Source::Pipe);

    // The arguments may come from outside (a typed line, a chosen path): the console shows them,
    // it never interprets them.
    const QString header = QStringLiteral("[%1] $ %2\n")
                               .arg(ConsoleText::time(m_currentJob->started()),
                                    ConsoleText::visible(m_currentJob->command()));
    if (job.preserveOutput) {
        // Output of the new command starts at the left margin below its header, as it does on a
        // fresh console.
        append(QStringLiteral("\r\n") + header + QLatin1Char('\r'));
    } else {
        m_console->replace(header);
    }

    m_activity = m_services.activity->begin(tr("Homebrew maintenance"));
    m_runner = m_config.makeRunner();
    m_runner->setTerminalSize(CommandRunner::TerminalRows, m_terminalColumns);

    Environment childEnvironment = m_environment;
    if (usingPTY && ConsoleCommand::mayNeedAdminPassword(arguments)) {
        QString error;
        m_askpass = AskpassBroker::create(&error);
        if (m_askpass) {
            childEnvironment.insert(QStringLiteral("SUDO_ASKPASS"), m_askpass->helperPath());
            QPointer<CommandSession> self = this;
            m_askpass->startWatching([self] {
                if (self)
                    self->handlePasswordRequest();
            });
        }
    }

    m_outputTimer = std::make_unique<QTimer>();
    m_outputTimer->setInterval(flushIntervalMs);
    connect(m_outputTimer.get(), &QTimer::timeout, this, [this] { flush(false); });
    m_outputTimer->start();

    QPointer<CommandSession> self = this;
    m_runner->run(
        m_brewPath, arguments, childEnvironment, standardOutputFile, usingPTY,
        [self](const QByteArray& chunk) {
            if (self)
                self->m_console->receive(chunk);
        },
        endAfterSettling(std::move(job.completion), std::move(job.settle),
                         &CommandSession::finishCommand));
    // The runner spawns on its own thread; a stop from now on reaches the child.
    m_currentJob->resume();
}

ModelContext::Completion CommandSession::endAfterSettling(ModelContext::Completion completion,
                                                          Settle settle, JobEnd end) {
    QPointer<CommandSession> self = this;
    return [self, end, completion = std::move(completion),
            settle = std::move(settle)](int status, bool cancelled) {
        if (!self)
            return;
        if (!settle) {
            (self->*end)(status, cancelled, completion);
            return;
        }
        settle(status, cancelled, [self, end, status, cancelled, completion] {
            if (self)
                (self->*end)(status, cancelled, completion);
        });
    };
}

std::shared_ptr<TemporaryFile>
CommandSession::createOutputFile(const QString& prefix, const QString& suffix, bool silent) {
    QString error;
    std::shared_ptr<TemporaryFile> file = TemporaryFile::create(prefix, suffix, &error);
    if (!file && !silent)
        append(ConsoleText::messageLine(
            tr("Could not create a temporary file in %1").arg(ConsoleText::visible(error))));
    return file;
}

void CommandSession::executeToFile(const QStringList& arguments, const QString& prefix,
                                   const QString& suffix, bool preserveOutput,
                                   ModelContext::OutputCompletion completion) {
    std::shared_ptr<TemporaryFile> file = createOutputFile(prefix, suffix);
    if (!file) {
        completion(CommandRunner::NotStartedStatus, false, std::nullopt);
        return;
    }
    // The closure owns the file: should the command never complete (the model goes first), the
    // file goes with the closure.
    execute(arguments, file->path(), preserveOutput,
            [file, completion = std::move(completion)](int status, bool cancelled) {
                std::optional<QByteArray> output;
                if (status == 0 && !cancelled)
                    output = file->readAll();
                completion(status, cancelled, output);
                file->remove();
            });
}

void CommandSession::finishCommand(int status, bool cancelled,
                                   const ModelContext::Completion& completion) {
    flush(true);
    m_outputTimer.reset();
    setRunning(false);
    clearDownload();
    releaseAskpass();
    // The job startJob made ends (its question and password request with it) before the status
    // line tells.
    m_currentJob->finish(status, cancelled);
    setFailed(m_currentJob->failed());
    setStatus(cancelled ? tr("Cancelled") : status != 0 ? tr("Needs attention") : tr("Succeeded"));
    if (m_failed) {
        if (std::optional<RecoveryHint> hint = RecoveryHintDetector::detect(output()))
            setRecovery(hint);
    }

    // The command may have left the cursor anywhere; the footer goes right below its last line.
    m_console->endAtLastLine();
    append(QStringLiteral("\r\n[%1] %2\n")
               .arg(ConsoleText::time(m_currentJob->ended()),
                    tr("%1 · Exit %2").arg(m_status, QString::number(status))));
    if (cancelled)
        append(ConsoleText::messageLine(
            tr("Completed changes are not rolled back. Run Doctor to check Homebrew.")));

    // The runner is still on the call stack that delivered this completion.
    if (m_runner)
        m_runner.release()->deleteLater();
    m_activity.reset();
    m_heapRelease.start();
    if (completion) {
        m_takingFollowUps = true;
        completion(status, cancelled);
        m_takingFollowUps = false;
    }
    startNext();
    // Idle only when nothing runs or waits: whoever waits for the end (a quit, the self-update)
    // sees the whole chain, never the gap before its next command.
    if (!m_running && m_queue.empty())
        setBusy(false);
}

void CommandSession::setRunning(bool running) {
    if (m_running == running)
        return;
    m_running = running;
    // `canRun` reads it; `busy` alone does not tell when a child starts or ends.
    Q_EMIT canRunChanged();
}

void CommandSession::flush(bool final) {
    const std::optional<QString> lines = m_console->flush(final);
    if (!lines)
        return;
    detectPrompt();
    trackDownloads(*lines);
}

void CommandSession::stop() {
    if (!m_busy)
        return;
    // Stop ends the whole busy stretch: a command still waiting (behind a silent job being
    // stopped for it) never starts.
    const bool onlyWaiting = !m_running && !m_queue.empty();
    dropQueue();
    if (onlyWaiting)
        return;
    // The job (when a command runs rather than the search for Homebrew) drops its question and
    // password request as it starts stopping.
    if (BrewJob* job = runningJob())
        job->beginStopping();
    // The runner learns of the stop first: the empty answer the broker gives sudo below can end
    // the command at once, and an end that came before the runner knew would read as the
    // command's own failure rather than a stop.
    if (m_runner)
        m_runner->cancel();
    releaseAskpass();
    clearDownload();
    setRecovery(std::nullopt);
    setStatus(tr("Stopping…"));
}

void CommandSession::closeForQuit(bool stopRunning) {
    m_closed = true;
    Q_EMIT canRunChanged();
    // A silent count is worth nothing to an app that is going.
    if (m_silentRunner)
        m_silentRunner->cancel();
    dropQueue();
    if (stopRunning)
        stop();
}

void CommandSession::dropQueue() {
    // Each completion learns that its job will not run (it may settle its area's in-flight
    // state); what it asks for meanwhile is refused, since the session is busy or closed.
    std::deque<QueuedJob> dropped = std::exchange(m_queue, {});
    if (dropped.empty())
        return; // busy, if up, is the running command's or the start-up's
    for (const QueuedJob& job : dropped) {
        if (job.completion)
            job.completion(CommandRunner::NotStartedStatus, true);
    }
    if (!m_running)
        setBusy(false);
}

void CommandSession::clear() {
    m_console->clear();
    clearDownload();
    setRecovery(std::nullopt);
    Q_EMIT cleared();
    m_heapRelease.start();
}

void CommandSession::copy() {
    m_services.clipboard->setText(output() + DownloadProgress::copyText(downloads()));
}

void CommandSession::setConsoleWidth(qreal width, qreal characterWidth) {
    if (!(width > 0) || !(characterWidth > 0) || !std::isfinite(width / characterWidth))
        return;
    // A hair below a whole column still counts as the whole column: the advance is rounded by
    // the font engine and the width by the layout.
    const qreal fits = std::floor(width / characterWidth + 0.01);
    const int columns = int(std::clamp(fits, qreal(minimumTerminalColumns), qreal(9999)));
    if (columns == m_terminalColumns)
        return;
    setTerminalColumns(columns);
    if (m_runner && m_busy && m_console->fromTerminal())
        m_runner->setTerminalSize(CommandRunner::TerminalRows, columns);
}
