// The one-command-at-a-time pipeline: starting a `brew` child, turning its bytes into console
// text ten times a second, and closing the run with a status line.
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

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr int flushIntervalMs = 100;
constexpr int heapReleaseDelayMs = 300;
constexpr qsizetype utf8LookBack = 4;
// An escape sequence that has not ended after this many characters is fed as it is: the held
// tail must not grow without bound when a program never finishes one.
constexpr qsizetype escapeHoldLimit = 4096;
constexpr char esc = 0x1b;

// Bytes of `bytes` that can be decoded now: an incomplete UTF-8 character at the end waits.
qsizetype utf8SafeCount(const QByteArray& bytes, qsizetype n) {
    for (qsizetype k = 1; k <= utf8LookBack && k <= n; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[n - k]);
        if (byte >= 0x80 && byte <= 0xBF)
            continue; // continuation byte: keep looking for the lead byte
        qsizetype needed = 1;
        if (byte >= 0xF0)
            needed = 4;
        else if (byte >= 0xE0)
            needed = 3;
        else if (byte >= 0xC0)
            needed = 2;
        return needed > k ? n - k : n;
    }
    return n;
}

// The escape-free copy the line-oriented detectors read: cursor-to-column and
// previous-line sequences start lines, every other control sequence goes.
QString cleanForDetectors(QString text) {
    static const QRegularExpression lineStart(QStringLiteral("\x1b\\[[0-9]*[GF]"));
    static const QRegularExpression controlSequence(QStringLiteral("\x1b\\[[0-?]*[ -/]*[@-~]"));
    if (text.contains(QLatin1Char(esc))) {
        text.replace(lineStart, QStringLiteral("\n"));
        text.remove(controlSequence);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

CommandSession::CommandSession(ModelContext& context, const ModelConfig& config,
                               const PlatformServices& services, QObject* parent)
    : QObject(parent), m_context(context), m_config(config), m_services(services),
      m_downloadList(new DownloadListModel(this)),
      m_lines(new ConsoleLines(m_services.clipboard, this)),
      m_environment(LoginEnvironment::processEnvironment()) {
    // Once a Clear or a finished command has freed the console's text, the views drop their
    // rows in deferred deletions: return the freed heap after those, once for a burst.
    m_heapRelease.setSingleShot(true);
    m_heapRelease.setInterval(heapReleaseDelayMs);
    connect(&m_heapRelease, &QTimer::timeout, this, [] { HeapRelease::returnFreedMemory(); });
}

CommandSession::~CommandSession() {
    // The shell ends when the model does; nothing outlives the one model but the processes the
    // runners still reap on their own.
    if (m_askpass)
        m_askpass->cleanup();
}

void CommandSession::setExitCode(std::optional<int> code) {
    if (m_exitCode == code)
        return;
    const bool hadCode = m_exitCode.has_value();
    const int previous = exitCode();
    m_exitCode = code;
    if (hadCode != m_exitCode.has_value())
        Q_EMIT hasExitCodeChanged();
    if (previous != exitCode())
        Q_EMIT exitCodeChanged();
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

void CommandSession::setJobState(BrewJob::State state) {
    if (m_currentJob && m_running)
        m_currentJob->setState(state);
}

void CommandSession::showConsole() {
    if (m_lines->update(m_terminal)) {
        // The old text goes now (after a Clear it may be the whole 500 KB); it is rendered again
        // only if someone reads it.
        m_output = QString();
        m_outputStale = true;
        Q_EMIT outputChanged();
    }
}

const QString& CommandSession::output() const {
    if (m_outputStale) {
        m_output = m_terminal.render();
        m_outputStale = false;
    }
    return m_output;
}

QString CommandSession::consoleTail(qsizetype count) const {
    return m_terminal.renderLines(m_terminal.lineCount() - count, count);
}

void CommandSession::append(const QString& text) {
    if (text.isEmpty())
        return;
    m_terminal.feed(text);
    m_terminal.trim(limit);
    showConsole();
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

    m_running = true;
    setBusy(true);
    setStopping(false);
    setFailed(false);
    setExitCode(std::nullopt);
    setAwaitingInput(false);
    setPromptText(QString());
    clearDownload();
    setRecovery(std::nullopt);
    setAwaitingPassword(false);
    setPasswordRejected(false);
    setPasswordDraft(QString());
    releaseAskpass();

    m_lastArguments = arguments;
    BrewJob* previous = m_currentJob;
    m_currentJob = new BrewJob(arguments,
                               {[this](bool yes) { answer(yes); },
                                [this](const QString& password) { submitPassword(password); },
                                [this] { stop(); }},
                               this);
    Q_EMIT currentJobChanged();
    // A view may still hold the last job in this event.
    if (previous)
        previous->deleteLater();
    setStarted(m_currentJob->started());
    setFinished(QDateTime());
    setCommand(QStringLiteral("brew ") + arguments.join(QLatin1Char(' ')));
    setStatus(tr("Running"));
    m_pending.clear();
    m_heldText.clear();
    m_cleanRemainder.clear();

    // The arguments may come from outside (a typed line, a chosen path): the console shows them,
    // it never interprets them.
    const QString header = QStringLiteral("[%1] $ %2\n")
                               .arg(ConsoleText::time(m_started), ConsoleText::visible(m_command));
    if (preserveOutput) {
        // Output of the new command starts at the left margin below its header, as it does on a
        // fresh console.
        append(QStringLiteral("\r\n") + header + QLatin1Char('\r'));
    } else {
        m_terminal.reset();
        m_terminal.seed(header);
        showConsole();
    }

    m_activity = m_services.activity->begin(tr("Homebrew maintenance"));
    m_runner =
        m_config.runnerFactory ? m_config.runnerFactory() : std::make_unique<CommandRunner>();
    m_usingPTY = !standardOutputFile.has_value();
    m_runner->setTerminalSize(CommandRunner::TerminalRows, m_terminalColumns);

    Environment childEnvironment = m_environment;
    if (m_usingPTY && ConsoleCommand::mayNeedAdminPassword(arguments)) {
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
        m_brewPath, arguments, childEnvironment, standardOutputFile, m_usingPTY,
        [self](const QByteArray& chunk) {
            if (self)
                self->m_pending.append(chunk);
        },
        [self, completion = std::move(completion), settle = std::move(settle)](int status,
                                                                               bool cancelled) {
            if (!self)
                return;
            if (!settle) {
                self->finishCommand(status, cancelled, completion);
                return;
            }
            settle(status, cancelled, [self, status, cancelled, completion] {
                if (self)
                    self->finishCommand(status, cancelled, completion);
            });
        });
    // The runner spawns on its own thread; a stop from now on reaches the child.
    setJobState(BrewJob::State::Running);
}

std::shared_ptr<TemporaryFile> CommandSession::createOutputFile(const QString& prefix,
                                                                const QString& suffix) {
    QString error;
    std::shared_ptr<TemporaryFile> file = TemporaryFile::create(prefix, suffix, &error);
    if (!file)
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
    m_running = false;
    if (m_currentJob)
        m_currentJob->finish(status, cancelled);
    setExitCode(status);
    setFinished(QDateTime::currentDateTime());
    setStopping(false);
    setAwaitingInput(false);
    setPromptText(QString());
    clearDownload();
    setAwaitingPassword(false);
    setPasswordRejected(false);
    setPasswordDraft(QString());
    releaseAskpass();
    setFailed(status != 0 && !cancelled);
    setStatus(cancelled ? tr("Cancelled") : status != 0 ? tr("Needs attention") : tr("Succeeded"));
    if (m_failed) {
        if (std::optional<RecoveryHint> hint = RecoveryHintDetector::detect(output()))
            setRecovery(hint);
    }

    // The command may have left the cursor anywhere; the footer goes right below its last line.
    QString tidy = output();
    while (tidy.endsWith(QLatin1Char('\n')) || tidy.endsWith(QLatin1Char('\r')))
        tidy.chop(1);
    m_terminal.seed(tidy);
    showConsole();
    append(QStringLiteral("\r\n[%1] %2\n")
               .arg(ConsoleText::time(m_finished),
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
        m_completing = true;
        completion(status, cancelled);
        m_completing = false;
    }
    // Idle only when the completion chained nothing: whoever waits for the end (a quit, the
    // self-update) sees the whole chain, never the gap before its next command.
    if (!m_running)
        setBusy(false);
}

void CommandSession::flush(bool final) {
    qsizetype n = m_pending.size();
    if (!final)
        n = utf8SafeCount(m_pending, n);
    if (n == 0 && (m_heldText.isEmpty() || !final))
        return;

    QString text = m_heldText + QString::fromUtf8(m_pending.constData(), n);
    m_pending.remove(0, n);
    m_heldText.clear();
    if (!final) {
        // A tail that ends inside an escape sequence waits for the rest of the sequence: the
        // screen model reads it whole, by the same rules that say where it ends.
        const qsizetype complete = TerminalEmulator::completePrefixLength(text);
        if (text.size() - complete <= escapeHoldLimit) {
            m_heldText = text.mid(complete);
            text.truncate(complete);
        }
    }
    if (text.isEmpty())
        return;
    append(m_usingPTY ? text : normalizeLineBreaks(text));

    QString clean = cleanForDetectors(m_cleanRemainder + text);
    m_cleanRemainder.clear();
    if (!final) {
        const qsizetype lastBreak =
            std::max(clean.lastIndexOf(QLatin1Char('\n')), clean.lastIndexOf(QLatin1Char('\r')));
        if (lastBreak < 0) {
            m_cleanRemainder = clean;
            clean.clear();
        } else {
            m_cleanRemainder = clean.mid(lastBreak + 1);
            clean.truncate(lastBreak + 1);
        }
    }

    detectPrompt();
    trackDownloads(clean);
}

QString CommandSession::normalizeLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 16);
    QChar previous;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') && previous != QLatin1Char('\r'))
            result.append(QLatin1Char('\r'));
        result.append(c);
        previous = c;
    }
    return result;
}

void CommandSession::stop() {
    if (!m_busy)
        return;
    setStopping(true);
    setAwaitingInput(false);
    setPromptText(QString());
    setAwaitingPassword(false);
    setPasswordRejected(false);
    setPasswordDraft(QString());
    releaseAskpass();
    clearDownload();
    setRecovery(std::nullopt);
    setStatus(tr("Stopping…"));
    setJobState(BrewJob::State::Stopping);
    if (m_runner)
        m_runner->cancel();
}

void CommandSession::closeForQuit(bool stopRunning) {
    m_closed = true;
    if (stopRunning)
        stop();
}

void CommandSession::clear() {
    m_terminal.reset();
    showConsole();
    m_pending.clear();
    m_heldText.clear();
    m_cleanRemainder.clear();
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
    if (m_runner && m_busy && m_usingPTY)
        m_runner->setTerminalSize(CommandRunner::TerminalRows, columns);
}
