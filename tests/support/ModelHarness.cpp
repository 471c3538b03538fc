#include "ModelHarness.h"

#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts activities in two ways: activitiesBegun keeps growing, while activeActivities falls again
// when a token is destroyed. A test can thus tell an activity that has ended from one that was
// never begun.
class RecordingActivity final : public ActivityInhibitor {
public:
    explicit RecordingActivity(RecordingPlatform* owner) : m_owner(owner) {}
    std::unique_ptr<Token> begin(const QString&) override {
        ++m_owner->activitiesBegun;
        ++m_owner->activeActivities;
        return std::make_unique<CountedToken>(m_owner);
    }

private:
    class CountedToken final : public Token {
    public:
        explicit CountedToken(RecordingPlatform* owner) : m_owner(owner) {}
        // Ending an activity means destroying its token, so the count stays up for as long as the
        // model holds on to it.
        ~CountedToken() override { --m_owner->activeActivities; }

    private:
        RecordingPlatform* m_owner;
    };
    RecordingPlatform* m_owner;
};

// Keeps the last text alone; a second copy overwrites the first.
class RecordingClipboard final : public Clipboard {
public:
    explicit RecordingClipboard(RecordingPlatform* owner) : m_owner(owner) {}
    void setText(const QString& text) override { m_owner->clipboardText = text; }

private:
    RecordingPlatform* m_owner;
};

// Records each request and answers it from the queue the test filled in dialogAnswers. Save and
// open dialogs share that queue, so answers must be lined up in the order in which the dialogs
// will appear.
class ScriptedDialogs final : public FileDialogs {
public:
    explicit ScriptedDialogs(RecordingPlatform* owner) : m_owner(owner) {}
    std::optional<QString> chooseSaveFile(const QString& title, const QString& message,
                                          const QString& directory,
                                          const QString& proposedName) override {
        m_owner->dialogRequests.append({title, message, directory, proposedName});
        return next();
    }
    std::optional<QString> chooseOpenFile(const QString& title, const QString& message,
                                          const QString& directory) override {
        // An open dialog has no proposed name; the empty string fills that field of the shared
        // record.
        m_owner->dialogRequests.append({title, message, directory, QString()});
        return next();
    }

private:
    std::optional<QString> next() {
        // With no answer left the dialog returns no file, so an unexpected dialog does not block
        // the test.
        if (m_owner->dialogAnswers.isEmpty())
            return std::nullopt;
        return m_owner->dialogAnswers.takeFirst();
    }
    RecordingPlatform* m_owner;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    explicit RecordingUrlOpener(RecordingPlatform* owner) : m_owner(owner) {}
    bool open(const QUrl& url) override {
        m_owner->openedUrls.append(url);
        // Reports success for any address, without opening it.
        return true;
    }

private:
    RecordingPlatform* m_owner;
};

class RecordingTerminator final : public AppTerminator {
public:
    explicit RecordingTerminator(RecordingPlatform* owner) : m_owner(owner) {}
    void quit() override {
        ++m_owner->quitRequests;
        // The hook is optional and runs after the count, so it already sees this request included.
        if (m_owner->onQuit)
            m_owner->onQuit();
    }

private:
    RecordingPlatform* m_owner;
};

} // namespace

// The services keep a bare pointer to this object and write into its fields. Copies handed out by
// services() share the same five objects, so what several models do is recorded in one place.
RecordingPlatform::RecordingPlatform()
    : m_services{
          std::make_shared<RecordingActivity>(this), std::make_shared<RecordingClipboard>(this),
          std::make_shared<ScriptedDialogs>(this), std::make_shared<RecordingUrlOpener>(this),
          std::make_shared<RecordingTerminator>(this)} {}

PlatformServices RecordingPlatform::services() {
    return m_services;
}

// TMPDIR is saved in the initialiser, before the body overwrites it. The environment belongs to
// the whole process, so two harnesses must not be alive at once: the second would redirect the
// first, and its end would clear the variables of both.
ModelHarness::ModelHarness() : m_savedTmpdir(qgetenv("TMPDIR")) {
    QDir(m_root.path()).mkpath(QStringLiteral("tmp"));
    QDir(m_root.path()).mkpath(QStringLiteral("state"));
    // The model creates its temporary files under TMPDIR; a private one lets tests prove that
    // nothing is left behind.
    qputenv("TMPDIR", tempDir().toLocal8Bit());
    qputenv("FAKEBREW_STATE", stateDir().toLocal8Bit());
    qputenv("FAKEBREW_LOG", logFile().toLocal8Bit());
    qunsetenv("FAKEBREW_SCENARIO");

    const QString fakebrew = TestSupport::fakebrewDir();
    config.loginShell = QStringLiteral("/bin/sh");
    config.layout.preferredDirectories = {fakebrew};
    config.layout.fallbackDirectories = {QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    config.layout.firstCandidate = fakebrew + QStringLiteral("/brew");
    config.homebrewWebHost = QStringLiteral("brew.sh");
}

ModelHarness::~ModelHarness() {
    // A null value means that TMPDIR was not set before, so it is removed again and not left as an
    // empty text.
    if (m_savedTmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_savedTmpdir);
    qunsetenv("FAKEBREW_STATE");
    qunsetenv("FAKEBREW_LOG");
    qunsetenv("FAKEBREW_SCENARIO");
}

QString ModelHarness::tempDir() const {
    return m_root.filePath(QStringLiteral("tmp"));
}

QString ModelHarness::stateDir() const {
    return m_root.filePath(QStringLiteral("state"));
}

QString ModelHarness::logFile() const {
    return m_root.filePath(QStringLiteral("brew-calls.log"));
}

// The model is built from config as it stands at this moment, so changes to the shell or the
// layout have to come before this call.
std::unique_ptr<BrewModel> ModelHarness::makeModel(bool prepareOnLaunch) {
    return std::make_unique<BrewModel>(prepareOnLaunch, config, platform.services());
}

QString ModelHarness::useBrewPrefix(const QStringList& kegs) {
    const QString prefix = root() + QStringLiteral("/prefix");
    if (!QDir().mkpath(prefix + QStringLiteral("/bin")))
        return {};
    for (const QString& keg : kegs) {
        if (!QDir().mkpath(prefix + QStringLiteral("/Cellar/") + keg))
            return {};
    }
    if (!QFile::link(TestSupport::fakebrewDir() + QStringLiteral("/brew"),
                     prefix + QStringLiteral("/bin/brew")))
        return {};
    config.layout.preferredDirectories = {prefix + QStringLiteral("/bin")};
    config.layout.firstCandidate = prefix + QStringLiteral("/bin/brew");
    return prefix;
}

// Waits for a start-up that runs without a scenario and sets the scenarios afterwards, so they
// affect later commands and cannot spoil the search for brew. Null stands for both a start-up over
// 10 s and one that ended without being ready.
std::unique_ptr<BrewModel> ModelHarness::makeReadyModel(const QStringList& scenarios) {
    auto model = makeModel(true);
    if (!QTest::qWaitFor([&] { return !model->session()->busy(); }, 10000))
        return nullptr;
    if (!model->session()->ready())
        return nullptr;
    setScenarios(*model, scenarios);
    return model;
}

bool ModelHarness::useRemovableBrew() {
    if (useBrewPrefix({}).isEmpty())
        return false;
    // The other ways to a brew are closed: no fallback folders, and a login shell that reports a
    // fixed PATH, ended by a NUL byte, whatever it is asked to run. Removing the link in the
    // prefix is then enough to lose Homebrew.
    config.layout.fallbackDirectories = {};
    config.loginShell =
        TestSupport::writeExecutable(root(), QStringLiteral("login-shell-without-brew"),
                                     "#!/bin/sh\nprintf 'PATH=/usr/bin:/bin\\000'\n");
    return !config.loginShell.isEmpty();
}

bool ModelHarness::loseHomebrew(BrewModel& model, int timeoutMs) {
    if (!QFile::remove(root() + QStringLiteral("/prefix/bin/brew")))
        return false;
    CommandSession* session = model.session();
    model.prepare();
    return session->busy() && QTest::qWaitFor([session] { return !session->busy(); }, timeoutMs) &&
           session->homebrewMissing();
}

// Writes a shell that polls every 0.05 s for a marker file and then hands its arguments to
// /bin/sh. This holds a model in its start-up until allowLoginShell() creates the file. Both
// methods must use the same file name, or the shell waits on.
void ModelHarness::useLoginShellThatWaits() {
    const QByteArray answer = m_root.filePath(QStringLiteral("login-shell-may-answer")).toUtf8();
    config.loginShell = TestSupport::writeExecutable(
        root(), QStringLiteral("login-shell-that-waits"),
        "#!/bin/sh\nwhile [ ! -e '" + answer + "' ]; do sleep 0.05; done\nexec /bin/sh \"$@\"\n");
}

void ModelHarness::allowLoginShell() {
    QFile answer(m_root.filePath(QStringLiteral("login-shell-may-answer")));
    // Opening for writing creates the file; its existence is the signal, so nothing is written.
    if (answer.open(QIODevice::WriteOnly))
        answer.close();
}

void ModelHarness::setScenarios(BrewModel& model, const QStringList& scenarios) {
    // Replaces the scenarios set before and does not add to them; ask and demo together become
    // "ask,demo".
    ModelTestSeam::setVariable(model, QStringLiteral("FAKEBREW_SCENARIO"),
                               scenarios.join(QLatin1Char(',')));
    // Homebrew 6 asks before upgrades and before installs that pull in dependencies, as the
    // stand-in does. Tests that do not answer turn the question off the way a user does; the
    // scenarios about the question keep it.
    const bool answersQuestions =
        scenarios.contains(QStringLiteral("ask")) || scenarios.contains(QStringLiteral("demo"));
    ModelTestSeam::setVariable(model, QStringLiteral("HOMEBREW_NO_ASK"),
                               answersQuestions ? QString() : QStringLiteral("1"));
}

QList<QStringList> ModelHarness::brewCalls() const {
    QList<QStringList> calls;
    QFile log(logFile());
    // No log yet means no calls yet, so this is an empty list and not an error.
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    while (!log.atEnd()) {
        // Each log line is one call, its arguments a JSON array. A line that cannot be parsed
        // still adds an empty call.
        const QJsonArray argv = QJsonDocument::fromJson(log.readLine()).array();
        QStringList call;
        for (const auto& value : argv)
            call.append(value.toString());
        calls.append(call);
    }
    return calls;
}

QStringList ModelHarness::leftoverTemporaryFiles() const {
    return TestSupport::filesWithPrefix(tempDir(), QStringLiteral("Cellarix-"));
}

// True says that the command ended, with whatever exit status. On a timeout status and cancelled
// keep the values the caller gave them, so they should be read after a true result.
bool runToCompletion(BrewModel& model, const QStringList& arguments, int* status, bool* cancelled,
                     int timeoutMs) {
    bool done = false;
    ModelTestSeam::execute(model, arguments, std::nullopt, false, [&](int s, bool c) {
        done = true;
        if (status)
            *status = s;
        if (cancelled)
            *cancelled = c;
    });
    return QTest::qWaitFor([&] { return done; }, timeoutMs);
}

BrewJob* currentJob(const BrewModel& model) {
    return model.session()->currentJob();
}

bool awaitingAnswer(const BrewModel& model) {
    const BrewJob* job = currentJob(model);
    // Without a job the answer is no, which lets a wait poll this before a command has started.
    return job && job->awaitingAnswer();
}

bool awaitingPassword(const BrewModel& model) {
    const BrewJob* job = currentJob(model);
    return job && job->awaitingPassword();
}

std::optional<int> exitStatus(const BrewModel& model) {
    const BrewJob* job = currentJob(model);
    // Empty both when there is no job and when the job has no exit code yet, so it cannot be
    // mistaken for status 0.
    return job && job->hasExitCode() ? std::optional<int>(job->exitCode()) : std::nullopt;
}

// Follows the jobs of a session as they come: the outer connection sees each change of job and
// attaches an inner one to the new job. A job that is already current at the call is not watched.
// Destroying context ends both connections, so whatever react captures must live as long as
// context.
void onJobStateChanged(BrewModel& model, QObject* context, std::function<void(BrewJob&)> react,
                       Qt::ConnectionType type) {
    CommandSession* session = model.session();
    QObject::connect(session, &CommandSession::currentJobChanged, context,
                     [session, context, react, type] {
                         // A queued call may arrive after the next command replaced (and
                         // deleted) this job.
                         QPointer<BrewJob> job = session->currentJob();
                         // The given type applies to this inner connection alone. With a queued
                         // one, react runs from the event loop and may answer the job outside its
                         // own signal.
                         QObject::connect(
                             job, &BrewJob::stateChanged, context,
                             [job, react] {
                                 if (job)
                                     react(*job);
                             },
                             type);
                     });
}

namespace {

// Waits until a command may start, starts one with `start` and waits until nothing runs.
bool runWhenIdle(BrewModel& model, const std::function<void()>& start, int timeoutMs) {
    CommandSession* session = model.session();
    // A session that may not run yet would refuse the command, so its turn is awaited; this wait
    // and the one for the end each get the full limit.
    if (!QTest::qWaitFor([session] { return session->canRun(); }, timeoutMs))
        return false;
    start();
    return session->busy() && QTest::qWaitFor([session] { return !session->busy(); }, timeoutMs);
}

} // namespace

bool readInstalled(BrewModel& model, int timeoutMs) {
    Inventory* inventory = model.inventory();
    // The end of the command says nothing about its success, so the list must also be loaded and
    // not stale. The stale check matters on a repeated read, where the list is loaded from before.
    return runWhenIdle(
               model, [inventory] { inventory->refreshInstalled(); }, timeoutMs) &&
           inventory->inventoryLoaded() && !inventory->inventoryStale();
}

bool checkForUpdates(BrewModel& model, int timeoutMs) {
    Updates* updates = model.updates();
    // As in readInstalled(), a list kept from an earlier check must not pass for the result of
    // this one.
    return runWhenIdle(
               model, [updates] { updates->checkUpdates(false); }, timeoutMs) &&
           updates->updatesLoaded() && !updates->updatesStale();
}

bool loadLists(BrewModel& model, bool outdated, int timeoutMs) {
    // One command at a time: the second read is asked for once the first has ended.
    return readInstalled(model, timeoutMs) && (!outdated || checkForUpdates(model, timeoutMs));
}

bool searchAndWait(BrewModel& model, const QString& query, int timeoutMs) {
    model.search()->searchPackages(query);
    // Both flags have to clear, as a command may still run when the search is over. True does not
    // mean that anything was found.
    return QTest::qWaitFor([&] { return !model.search()->searching() && !model.session()->busy(); },
                           timeoutMs);
}

// Starts one command under an extra scenario and returns while it still runs, once shows() sees
// the awaited sign. The caller has to end it, for instance with stopAndWaitForIdle(). The scenario
// applies to this command alone.
bool startHeldCommand(BrewModel& model, const QString& scenario, const std::function<bool()>& shows,
                      int timeoutMs, const std::optional<QString>& outputFile) {
    CommandSession* session = model.session();
    // A read the test started (a tab's first load) may still run.
    if (!QTest::qWaitFor([session] { return session->canRun(); }, timeoutMs))
        return false;
    const QString scenarioVariable = QStringLiteral("FAKEBREW_SCENARIO");
    const QString inForce = session->environment().value(scenarioVariable);
    // The new scenario goes in front of those in force: with "ask" set, "runs-until-stopped" gives
    // "runs-until-stopped,ask". With none set it stands alone, without a trailing comma.
    ModelTestSeam::setVariable(model, scenarioVariable,
                               inForce.isEmpty() ? scenario
                                                 : scenario + QLatin1Char(',') + inForce);
    ModelTestSeam::execute(model, {QStringLiteral("config")}, outputFile);
    // The child got its environment when it was started.
    ModelTestSeam::setVariable(model, scenarioVariable, inForce);
    // A command that did not start fails at once here and does not use up the time limit.
    return session->busy() && QTest::qWaitFor(shows, timeoutMs);
}

bool startCommandThatRunsUntilStopped(BrewModel& model, int timeoutMs) {
    return startHeldCommand(
        model, QStringLiteral("runs-until-stopped"),
        [&] {
            // Waiting for the text, and not just for busy(), proves that the child is running and
            // its output reaches the session.
            return model.session()->output().contains(QStringLiteral("Running until stopped."));
        },
        timeoutMs);
}

bool startCommandThatRunsUntilStoppedIntoFile(BrewModel& model, const QString& outputFile,
                                              int timeoutMs) {
    return startHeldCommand(
        model, QStringLiteral("runs-until-stopped"),
        [&] {
            // The text is looked for in the file, which is opened anew on each poll; until it
            // exists, the poll counts as not yet.
            QFile file(outputFile);
            return file.open(QIODevice::ReadOnly) &&
                   file.readAll().contains(QByteArrayLiteral("Running until stopped."));
        },
        timeoutMs, outputFile);
}

bool startCommandThatAsks(BrewModel& model, int timeoutMs) {
    // The sign is the job's own state, so on return the question is open and can be answered.
    return startHeldCommand(
        model, QStringLiteral("asks-and-waits"), [&] { return awaitingAnswer(model); }, timeoutMs);
}

bool startCommandThatAsksBriefly(BrewModel& model, int timeoutMs) {
    return startHeldCommand(
        model, QStringLiteral("asks-briefly-and-waits"), [&] { return awaitingAnswer(model); },
        timeoutMs);
}

bool stopAndWaitForIdle(BrewModel& model, int timeoutMs) {
    model.session()->stop();
    // True means that the session went idle in time; how the command ended is not checked.
    return QTest::qWaitFor([&] { return !model.session()->busy(); }, timeoutMs);
}
