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

// Runs a foreground command through the model and waits for its completion; returns false when
// it did not complete in time.
bool runToCompletion(BrewModel& model, const QStringList& arguments, int* status = nullptr,
                     bool* cancelled = nullptr, int timeoutMs = 20000);

// Reads the installed list (and with `outdated`, the outdated list too) and waits until nothing
// runs; false when a list did not load in time. Their rows can then be asked for by id.
bool loadLists(BrewModel& model, bool outdated = false, int timeoutMs = 30000);
// Searches for `query` and waits for the search's commands to end; false when they did not.
bool searchAndWait(BrewModel& model, const QString& query, int timeoutMs = 30000);

// Stand-in commands that hold the model in a state a test looks at, until the test stops them.
// Both wait until a command may start, then run `brew config` under a scenario placed before
// the ones in force, which the next commands get back. Each returns once the state shows; false
// when it did not in time.
//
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
