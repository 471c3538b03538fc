#pragma once

#include "model/BrewModel.h"
#include "platform/PlatformServices.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Records what the model asks of the desktop, and answers file dialogs from a script.
class RecordingPlatform {
public:
    RecordingPlatform();

    PlatformServices services();

    QString clipboardText;
    int activeActivities = 0;
    int activitiesBegun = 0;
    QList<QUrl> openedUrls;
    int quitRequests = 0;
    // Called as the model ends the app, to look at its state at that moment.
    std::function<void()> onQuit;
    // Answers of the next save/open dialogs, in order; nothing means "cancelled".
    QList<std::optional<QString>> dialogAnswers;
    // What the dialogs were asked: title, message, directory, proposed name.
    QList<QStringList> dialogRequests;

private:
    PlatformServices m_services;
};

// A model on the Homebrew stand-in, isolated from the machine: a private temporary directory
// (TMPDIR), a private stand-in state folder, a Homebrew search layout that only knows the
// stand-in, and a login shell that is a plain POSIX shell.
class ModelHarness {
public:
    ModelHarness();
    ~ModelHarness();

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }
    QString tempDir() const;
    QString stateDir() const;
    QString logFile() const;

    // The configuration the harness's models use; tests may adjust it before makeModel().
    ModelConfig config;
    RecordingPlatform platform;

    // A model that has finished its start-up and found the stand-in, with `scenarios` active.
    std::unique_ptr<BrewModel> makeReadyModel(const QStringList& scenarios = {});
    // A model with no start-up run yet.
    std::unique_ptr<BrewModel> makeModel(bool prepareOnLaunch = false);

    // Makes the models find the stand-in as <root>/prefix/bin/brew, in a prefix of brew's own
    // shape whose Cellar holds a keg for each of `kegs` ("name/version"), and returns the
    // prefix; empty when it could not be made.
    QString useBrewPrefix(const QStringList& kegs);

    // Makes the stand-in the only Homebrew the models can find, as a brew of its own (see
    // useBrewPrefix) that loseHomebrew() can take away: the login shell's PATH and the fallback
    // folders hold none. False when it could not be set up.
    bool useRemovableBrew();
    // Takes that brew away and has `model` look for Homebrew again, as Retry does; true once the
    // search has ended with Homebrew missing.
    bool loseHomebrew(BrewModel& model, int timeoutMs = 20000);

    // A login shell that answers only once allowLoginShell() is called, so that a model's
    // start-up can be caught before it has found Homebrew.
    void useLoginShellThatWaits();
    void allowLoginShell();

    // Switches the stand-in's scenarios for the next commands of `model`.
    void setScenarios(BrewModel& model, const QStringList& scenarios);

    // Argument lists the stand-in was called with, in order.
    QList<QStringList> brewCalls() const;

    // Files the model left in its temporary directory with the "Cellarix-" prefix.
    QStringList leftoverTemporaryFiles() const;

private:
    QTemporaryDir m_root;
    QByteArray m_savedTmpdir;
};

// The command running now or the last one to end; null before the first. A command's own state
// (its question, password request, stop, exit code and times) is read from it.
BrewJob* currentJob(const BrewModel& model);
// The current job waits for an answer to its question; false before the first job.
bool awaitingAnswer(const BrewModel& model);
// The current job waits for a password; false before the first job.
bool awaitingPassword(const BrewModel& model);
// The current job's exit code; nothing before the first job ends.
std::optional<int> exitStatus(const BrewModel& model);

// Calls `react` with the current job each time its state changes, for every job the session
// starts from now on, as long as `context` lives.
void onJobStateChanged(BrewModel& model, QObject* context, std::function<void(BrewJob&)> react,
                       Qt::ConnectionType type = Qt::AutoConnection);

// Runs a foreground command through the model and waits for its completion; returns false when
// it did not complete in time.
bool runToCompletion(BrewModel& model, const QStringList& arguments, int* status = nullptr,
                     bool* cancelled = nullptr, int timeoutMs = 20000);

// The Installed tab's read of the installed list, and Check for updates, as the app runs them once
// a command may start. Each returns once the read has ended; false when it did not in time or
// did not bring a list.
bool readInstalled(BrewModel& model, int timeoutMs = 20000);
bool checkForUpdates(BrewModel& model, int timeoutMs = 20000);
// Reads the installed list (and with `outdated`, the outdated list too) and waits until nothing
// runs; false when a list did not load in time. Their rows can then be asked for by id.
bool loadLists(BrewModel& model, bool outdated = false, int timeoutMs = 30000);
// Searches for `query` and waits for the search's commands to end; false when they did not.
bool searchAndWait(BrewModel& model, const QString& query, int timeoutMs = 30000);

// Stand-in commands that hold the model in a state a test looks at, until the test stops them.
// Each waits until a command may start, then runs `brew config` under a scenario placed before
// the ones in force, which the next commands get back. Each returns once the state shows; false
// when it did not in time.
//
// `scenario` is a shipped scenario's name or a scenario file's path; `shows` tells the state.
// With `outputFile`, standard output goes to that file, as for a command whose output the model
// reads.
bool startHeldCommand(BrewModel& model, const QString& scenario, const std::function<bool()>& shows,
                      int timeoutMs = 20000,
                      const std::optional<QString>& outputFile = std::nullopt);

// Busy: the command prints one line, then waits without output (scenario "runs-until-stopped").
bool startCommandThatRunsUntilStopped(BrewModel& model, int timeoutMs = 20000);
// The same with standard output to `outputFile` (created or replaced), as for a command whose
// output the model reads: the command has no terminal, its other output comes through a pipe.
bool startCommandThatRunsUntilStoppedIntoFile(BrewModel& model, const QString& outputFile,
                                              int timeoutMs = 20000);
// Awaiting an answer: the command prints a long [y/n] question and waits ("asks-and-waits").
bool startCommandThatAsks(BrewModel& model, int timeoutMs = 20000);
// The same with a one-line question ("asks-briefly-and-waits").
bool startCommandThatAsksBriefly(BrewModel& model, int timeoutMs = 20000);
// Stops the running command and waits until nothing runs.
bool stopAndWaitForIdle(BrewModel& model, int timeoutMs = 20000);
