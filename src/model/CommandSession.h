#pragma once

#include "console/DownloadEntry.h"
#include "console/DownloadState.h"
#include "console/RecoveryHint.h"
#include "model/BrewJob.h"
#include "model/ConsoleBuffer.h"
#include "model/ConsoleLines.h"
#include "model/DownloadListModel.h"
#include "model/KeyedListModel.h"
#include "model/ModelConfig.h"
#include "model/ModelContext.h"
#include "model/QueuedJob.h"
#include "platform/Observable.h"
#include "platform/OffThreadTask.h"
#include "platform/PlatformServices.h"
#include "process/Environment.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <deque>
#include <memory>
#include <optional>

class AskpassBroker;
class CommandRunner;
class TemporaryFile;

// The command session: finding Homebrew at start-up, the job queue and its one-command-at-a-time
// pipeline (silent background jobs included), the console it writes, the status line, Homebrew's
// yes/no questions, sudo's password requests, the live downloads and the remedy offered for a
// recognised failure. Exposed as `model.session`. What belongs to one command (its question, its
// password request, its stop, its exit code and times) lives on its job, `currentJob`, which the
// session moves through its states; the session keeps what outlasts a command.
class CommandSession : public QObject {
    Q_OBJECT

    Q_PROPERTY(bool follow READ follow WRITE setFollow NOTIFY followChanged)
    Q_PROPERTY(QString output READ output NOTIFY outputChanged)
    Q_PROPERTY(ConsoleLines* lines READ lines CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // A command may start now: Homebrew found and nothing running.
    Q_PROPERTY(bool canRun READ canRun NOTIFY canRunChanged)
    // Looking for Homebrew again makes sense: it was not found and no search runs.
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY canRetryChanged)
    Q_PROPERTY(QString brewPath READ brewPath NOTIFY brewPathChanged)
    Q_PROPERTY(bool homebrewMissing READ homebrewMissing NOTIFY homebrewMissingChanged)
    // The status line reports a failure: the last command failed, or what it produced could not
    // be read (the command itself succeeded). The red status dot shows it; a command's own
    // outcome is its job's.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(int terminalColumns READ terminalColumns NOTIFY terminalColumnsChanged)
    // The current job's downloads (an empty list before the first job).
    Q_PROPERTY(DownloadListModel* downloads READ downloadList NOTIFY currentJobChanged)
    Q_PROPERTY(bool hasRecovery READ hasRecovery NOTIFY hasRecoveryChanged)
    Q_PROPERTY(RecoveryHint recovery READ recovery NOTIFY recoveryChanged)
    // The command running now, or the last one to end; null before the first.
    Q_PROPERTY(BrewJob* currentJob READ currentJob NOTIFY currentJobChanged)

public:
    // The terminal's width until the console view tells what it can show, and the narrowest
    // one a command is ever given (below it, programs format worse than a wrapped line).
    static constexpr int defaultTerminalColumns = 80;
    static constexpr int minimumTerminalColumns = 20;

    CommandSession(ModelContext& context, const ModelConfig& config,
                   const PlatformServices& services, QObject* parent = nullptr);
    ~CommandSession() override;

    // --- start-up (SessionStartup.cpp)
    // Captures the login environment and finds `brew`; Retry runs it again.
    Q_INVOKABLE void prepare();

    // --- console actions (CommandSession.cpp)
    Q_INVOKABLE void stop();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void copy();
    // The console view's text width and the advance of one character of its font: the columns
    // that fit become the width of the terminal commands see (told to a running one at once),
    // so that what they format to the terminal's width is shown without wrapping.
    Q_INVOKABLE void setConsoleWidth(qreal width, qreal characterWidth);

    // --- recovery remedies (SessionRecovery.cpp)
    // Carries out the offered remedy; ignored (the hint stays) unless the session is idle and
    // knows the failed command.
    Q_INVOKABLE void performRecovery();
    // Drops the offered remedy.
    Q_INVOKABLE void dismissRecovery();

    // --- for the other areas, through the root's ModelContext
    // A user's command may be queued now: Homebrew found, and no command runs or waits (a silent
    // job does not count: it yields). While a job's completion runs, the commands it asks for
    // are queued as its follow-ups and start, in order, once it has returned; `busy` stays up
    // until the queue is empty, so a command and its follow-ups are one busy stretch.
    bool canRun() const {
        return m_ready && !m_closed && !m_brewPath.isEmpty() && !m_running &&
               (!m_busy || m_takingFollowUps);
    }
    // A silent job may start now: as canRun(), and no job of any kind runs or waits.
    bool canRunSilently() const {
        return m_ready && !m_closed && !m_brewPath.isEmpty() && !m_running && !m_busy &&
               !m_silentRunner && m_queue.empty();
    }
    // A silent job's child runs or its output is being decoded.
    bool silentJobRunning() const { return m_silentRunner != nullptr; }
    // The app is quitting: from now on no command starts, whoever asks (a completion's
    // follow-up included); the queued ones are dropped (their completions see `cancelled`), a
    // silent job is stopped, and the running command is stopped when `stopRunning`.
    void closeForQuit(bool stopRunning);
    bool canRetry() const { return !m_ready && !m_busy; }
    using Settle = QueuedJob::Settle;
    void execute(const QStringList& arguments, const std::optional<QString>& standardOutputFile,
                 bool preserveOutput, ModelContext::Completion completion, Settle settle = {});
    void executeToFile(const QStringList& arguments, const QString& prefix, const QString& suffix,
                       bool preserveOutput, ModelContext::OutputCompletion completion);
    void executeToFileDecoded(const QStringList& arguments, const QString& prefix,
                              const QString& suffix, bool preserveOutput, ModelContext::Reader read,
                              ModelContext::Completion completion);
    void executeSilently(const QStringList& arguments, const QString& prefix, const QString& suffix,
                         ModelContext::Reader read, ModelContext::Completion completion);
    void append(const QString& text);
    void reportFailure(const QString& status);
    const Environment& environment() const { return m_environment; }
    const QStringList& lastArguments() const { return m_lastArguments; }

    RecoveryHint recovery() const { return m_recovery.value_or(RecoveryHint()); }
    bool hasRecovery() const { return m_recovery.has_value(); }
    const std::optional<RecoveryHint>& recoveryHint() const { return m_recovery; }
    DownloadListModel* downloadList() const {
        return m_currentJob ? m_currentJob->downloads() : m_noDownloads;
    }
    // The console text, lines joined with "\n" (rendered when asked for).
    const QString& output() const { return m_console->output(); }
    // The console text as rows, changed by what each flush changed (for the console view).
    ConsoleLines* lines() const { return m_console->lines(); }
    BrewJob* currentJob() const { return m_currentJob; }
    const QList<DownloadEntry>& downloads() const { return downloadList()->rows(); }

Q_SIGNALS:
    void followChanged();
    void outputChanged();
    void statusChanged();
    void busyChanged();
    void readyChanged();
    void canRunChanged();
    void canRetryChanged();
    void brewPathChanged();
    void homebrewMissingChanged();
    void failedChanged();
    void terminalColumnsChanged();
    void hasRecoveryChanged();
    void recoveryChanged();
    void currentJobChanged();
    // A silent job has ended (whatever became of its result).
    void silentJobEnded();
    // The console was cleared by the user (the command line drops its pending confirmation).
    void cleared();

private:
    friend class ModelTestSeam;

    // Queues `job` and starts it when nothing runs; a silent job in the way is stopped.
    void enqueue(QueuedJob job);
    // Drops the waiting jobs; `busy` falls when it dropped some and nothing runs.
    void dropQueue();
    // Starts the next queued job unless one runs.
    void startNext();
    void startJob(QueuedJob job);
    void startSilentJob(QueuedJob job);
    void finishSilentJob(int status, bool cancelled, const ModelContext::Completion& completion);
    // What the runner calls at a child's exit: `settle` (if any), then `end`, neither once the
    // session is gone.
    using JobEnd = void (CommandSession::*)(int status, bool cancelled,
                                            const ModelContext::Completion& completion);
    ModelContext::Completion endAfterSettling(ModelContext::Completion completion, Settle settle,
                                              JobEnd end);
    // The settle that decodes `file` with `read` off the GUI thread after a success.
    Settle decodeOffThread(std::shared_ptr<TemporaryFile> file, ModelContext::Reader read);
    void flush(bool final);
    // A fresh output file for a command; nothing, with the reason in the console unless
    // `silent`, when none can be made.
    std::shared_ptr<TemporaryFile> createOutputFile(const QString& prefix, const QString& suffix,
                                                    bool silent = false);
    void finishCommand(int status, bool cancelled, const ModelContext::Completion& completion);
    void releaseAskpass();
    void finishResolution(int status, const QByteArray& capture);
    // --- prompts and passwords (SessionPrompts.cpp): what the running job's hooks do
    void detectPrompt();
    void handlePasswordRequest();
    void answer(bool yes);
    void submitPassword(const QString& password);
    void cancelPassword();
    // Applies the cleaned text's download lines, then merges the rows drawn on screen.
    void trackDownloads(const QString& cleanText);
    void clearDownload();
    void storeDownloads(DownloadState next);
    void rerunOriginal(const QStringList& arguments);
    void setRecovery(std::optional<RecoveryHint> hint);
    // The running command's job; null between commands (an ended job takes no more states).
    BrewJob* runningJob() const { return m_running ? m_currentJob : nullptr; }
    void setRunning(bool running);

    CELLARIX_EDITABLE(bool, follow, setFollow) = true;
    CELLARIX_STATE(QString, status, setStatus) = tr("Preparing environment…");
    CELLARIX_STATE(bool, busy, setBusy) = false;
    CELLARIX_STATE(bool, ready, setReady) = false;
    CELLARIX_STATE(QString, brewPath, setBrewPath);
    // The last search for Homebrew ended without finding it (false while searching again).
    CELLARIX_STATE(bool, homebrewMissing, setHomebrewMissing) = false;
    CELLARIX_STATE(bool, failed, setFailed) = false;
    // Columns of the terminal a command sees; the console view reports what fits.
    CELLARIX_STATE(int, terminalColumns, setTerminalColumns) = defaultTerminalColumns;

private:
    ModelContext& m_context;
    const ModelConfig& m_config;
    PlatformServices m_services;

    std::optional<RecoveryHint> m_recovery;
    // What `downloads` shows before the first job.
    DownloadListModel* m_noDownloads;
    // The console's text; the command's output is fed to it.
    ConsoleBuffer* m_console;
    std::optional<QString> m_singleDownloadName;
    QStringList m_lastArguments;
    std::shared_ptr<AskpassBroker> m_askpass;
    Environment m_environment;
    std::unique_ptr<CommandRunner> m_runner;
    // Owned by the session; replaced (and deleted later) when the next command starts.
    BrewJob* m_currentJob = nullptr;
    std::unique_ptr<ActivityInhibitor::Token> m_activity;
    std::unique_ptr<QTimer> m_outputTimer;
    // Returns freed heap to the system shortly after a Clear or a finished command.
    QTimer m_heapRelease;
    QUuid m_resolutionID = QUuid::createUuid();
    // Commands waiting for the one running (or the silent job in their way) to end.
    std::deque<QueuedJob> m_queue;
    // The silent job's runner and job; never at the same time as a command of the user's.
    std::unique_ptr<CommandRunner> m_silentRunner;
    BrewJob* m_silentJob = nullptr;
    // A child runs or its result is being settled; false again before the completion runs.
    bool m_running = false;
    // The completion of the command that just ended runs: what it asks for is its follow-up.
    bool m_takingFollowUps = false;
    bool m_closed = false;
    // Decodes command output off the GUI thread (the decoded value goes where the job's reader
    // puts it); last, so that it is the first to go and nothing reaches a session being
    // destroyed.
    OffThreadTask<bool> m_decoder;
};
