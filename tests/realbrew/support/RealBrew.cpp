/*
 * Drives a BrewModel against an installed Homebrew and looks up what the model lists afterwards. A
 * test begins with readyModel(), which asks unusableReason() before it builds anything and then
 * waits for the start-up. run() and type() start a command and end in waitIdle(), so that
 * installed(), searchResult() and update() see lists that have settled. The waits spin the Qt
 * event loop, which also delivers the queued replies of a QuestionAnswerer.
 */
#include "RealBrew.h"

#include "catalogue/PackageName.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTest>

#include <unistd.h>

namespace RealBrew {

QString unusableReason() {
    if (geteuid() == 0)
        return QStringLiteral("runs as root; start it through tests/realbrew/run-as-brewuser");
    if (!QFile::exists(QString::fromLatin1(brewPath)))
        return QStringLiteral("%1 is missing: install the fixture").arg(QLatin1String(brewPath));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The slash keeps the prefix test to whole folder names: with the home folder /home/a,
    // /home/a/.config is refused while /home/ab/config passes.
    if (config.isEmpty() || config.startsWith(QDir::homePath() + QLatin1Char('/')))
        return QStringLiteral("XDG_CONFIG_HOME must be a private folder outside the home folder");
    return QString();
}

std::unique_ptr<BrewModel> readyModel(RecordingPlatform& platform, QString* why) {
    if (const QString unusable = unusableReason(); !unusable.isEmpty()) {
        *why = unusable;
        return nullptr;
    }
    // The defaults are the installed app's: the user's login shell and the standard layout.
    ModelConfig config;
    config.homebrewWebHost = QStringLiteral("brew.sh");
    auto model = std::make_unique<BrewModel>(true, config, platform.services());
    if (!QTest::qWaitFor([&] { return !model->session()->busy(); }, 30000)) {
        *why = QStringLiteral("the start-up did not end in 30 s");
        return nullptr;
    }
    if (!model->session()->ready()) {
        *why = QStringLiteral("not ready: %1\n%2")
                   .arg(model->session()->status(), model->session()->output());
        return nullptr;
    }
    return model;
}

bool run(BrewModel& model, const QStringList& arguments, int* status, int timeoutMs) {
    // Each of the two waits gets the full limit, so a call can last about twice timeoutMs. True
    // says that the command ended, not that it succeeded; for that, look at status.
    return runToCompletion(model, arguments, status, nullptr, timeoutMs) &&
           waitIdle(model, timeoutMs);
}

bool type(BrewModel& model, const QString& line, int timeoutMs) {
    CommandLine* commandLine = model.commandLine();
    commandLine->setConsoleInput(line);
    commandLine->runConsoleInput();
    // A candidate left after running the input means that the line still waits for confirmation;
    // without this step it would not start.
    if (!commandLine->consoleCommandCandidate().isEmpty())
        commandLine->confirmConsoleCommand();
    // The start is awaited first: waitIdle() alone would take a command that had not begun for one
    // that had ended.
    return QTest::qWaitFor([&] { return model.session()->busy(); }, 5000) &&
           waitIdle(model, timeoutMs);
}

bool waitIdle(BrewModel& model, int timeoutMs) {
    const auto idle = [&] {
        return !model.session()->busy() && !model.inventory()->loadingInventory() &&
               !model.updates()->checkingUpdates() && !model.search()->searching() &&
               !model.details()->infoLoading();
    };
    // A command's end may start the next one (a list read, the installed list's reload) from the
    // event loop: idle counts only once it lasts.
    QDeadlineTimer deadline(timeoutMs);
    // Each round uses what is left of the one deadline. If a follow-up command starts within the
    // 300 ms pause, the second look finds the model busy and the loop waits again.
    while (QTest::qWaitFor(idle, int(deadline.remainingTime()))) {
        QTest::qWait(300);
        if (idle())
            return true;
        if (deadline.hasExpired())
            return false;
    }
    return false;
}

QuestionAnswerer::QuestionAnswerer(BrewModel& model, bool yes) {
    onJobStateChanged(
        model, &m_context,
        [this, yes](BrewJob& job) {
            // The call is queued, so the job may have moved on since the signal; the state is
            // checked again before the question is recorded and answered.
            if (!job.awaitingAnswer())
                return;
            m_questions.append(job.question());
            job.answer(yes);
        },
        Qt::QueuedConnection);
}

std::optional<InstalledPackage> installed(const BrewModel& model, const QString& name,
                                          const QString& kind) {
    for (const InstalledPackage& package : model.inventory()->packages()) {
        // Both names are shortened, so a full name on either side matches a short one. When two
        // entries share kind and short name, the first listed wins.
        if (package.kind == kind &&
            PackageName::shortName(package.token) == PackageName::shortName(name))
            return package;
    }
    return std::nullopt;
}

std::optional<SearchResult> searchResult(const BrewModel& model, const QString& name) {
    for (const SearchResult& result : model.search()->searchResults()) {
        if (PackageName::shortName(result.token) == PackageName::shortName(name))
            return result;
    }
    return std::nullopt;
}

std::optional<PackageUpdate> update(const BrewModel& model, const QString& name) {
    for (const PackageUpdate& update : model.updates()->outdated()) {
        if (PackageName::shortName(update.name) == PackageName::shortName(name))
            return update;
    }
    return std::nullopt;
}

QString trustStorePath() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/homebrew/trust.json");
}

QByteArray trustStore() {
    QFile file(trustStorePath());
    // A store that cannot be opened and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace RealBrew
