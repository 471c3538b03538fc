/*
 * Brings the panel's model into particular states by writing JSON scenarios and running commands
 * under them. The small builders at the top assemble the rule, its steps and the download rows;
 * writeScenario turns the result into a file whose path names the scenario. The functions that
 * start commands then wait on the model's own state, not for a fixed time, and report false when
 * it is not reached. They need a harness whose model has already been made.
 */
#include "StandInStates.h"

#include "model/DownloadListModel.h"
#include "model/ModelTestSeam.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>

namespace {

// The limit is generous because the waits end as soon as their condition holds; it is reached only
// on failure.
constexpr int timeoutMs = 20000;
// Bottles still downloading when the display stalls; a queue shows at least two running rows
// whatever the number of processors.
constexpr int runningRows = 2;

QJsonObject rule(const QJsonArray& steps) {
    return {{QStringLiteral("match"), QJsonArray{QStringLiteral("config"), QStringLiteral("$")}},
            {QStringLiteral("steps"), steps}};
}

// A step is an object with a single key, its kind, and the value belonging to that kind.
QJsonObject step(const QString& kind, const QJsonValue& value) {
    return {{kind, value}};
}

// Rows that end one after the other within the display's first fifth of a second, then the
// running ones, still downloading when it stalls.
QJsonArray downloadRows(const StandInStates::StalledDownloads& downloads) {
    // With 250 downloads 248 rows end and two keep running; with one or two downloads none end,
    // and the clamp keeps the number from going negative.
    const int ending = std::max(downloads.count - runningRows, 0);
    QJsonArray rows;
    for (int i = 0; i < downloads.count; ++i) {
        const bool running = i >= ending;
        // Fractions of a ten-second display: the ending rows are done by 0.2 s; the running
        // ones would end at 0.5 s and 0.8 s, but the display stalls at 0.3 s.
        const double end =
            running ? 0.05 + 0.03 * (i - ending) : 0.01 + 0.01 * i / std::max(ending, 1);
        // For 250 downloads row 0 ends at 0.01 and row 247 just below 0.02, that is between 0.1 s
        // and 0.2 s of the ten seconds. Rows 248 and 249 get 0.05 and 0.08, beyond the stall at
        // 0.03. The version pattern takes the row's number, so "1.%1" becomes "1.7" for row 7.
        rows.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("package%1").arg(i)},
                                {QStringLiteral("version"), downloads.version.arg(i)},
                                {QStringLiteral("size"), downloads.size},
                                {QStringLiteral("start"), 0},
                                {QStringLiteral("end"), end}});
    }
    return rows;
}

} // namespace

namespace StandInStates {

QString writeScenario(const ModelHarness& models, const QString& name,
                      const QJsonObject& scenario) {
    const QString path = models.root() + QLatin1Char('/') + name + QStringLiteral(".json");
    QFile file(path);
    // Truncate replaces an earlier scenario of the same name in this harness's folder.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const QByteArray text = QJsonDocument(scenario).toJson();
    // A short write counts as a failure, so a path is returned only when write accepted the whole
    // text.
    return file.write(text) == text.size() ? path : QString();
}

QString longCaskNameScenario(const ModelHarness& models) {
    const QJsonObject cask{
        {QStringLiteral("token"), QStringLiteral("visual-studio-code-insiders")},
        {QStringLiteral("name"), QJsonArray{QStringLiteral("Visual Studio Code - Insiders")}},
        {QStringLiteral("desc"), QStringLiteral("Code editor, the nightly build")},
        {QStringLiteral("homepage"), QStringLiteral("https://code.visualstudio.com/insiders/")},
        {QStringLiteral("version"), QStringLiteral("1.104.0")},
        {QStringLiteral("app"), QStringLiteral("Visual Studio Code - Insiders.app")},
        {QStringLiteral("size"), 290000000}};
    return writeScenario(
        models, QStringLiteral("long-cask-name"),
        {{QStringLiteral("catalogue"), QJsonObject{{QStringLiteral("casks"), QJsonArray{cask}}}}});
}

bool failWithRemedy(DashboardHarness& panel, const QStringList& scenarios,
                    const QStringList& arguments) {
    BrewModel& model = panel.model();
    CommandSession* session = model.session();
    // The model may still be occupied, so the command is started only once the session accepts
    // one.
    if (!QTest::qWaitFor([session] { return session->canRun(); }, timeoutMs))
        return false;
    // The scenarios are set before the command starts, since they are meant to shape its run.
    panel.models.setScenarios(model, scenarios);
    ModelTestSeam::execute(model, arguments);
    // Both conditions are needed: the command has ended and a remedy is on offer. A command that
    // ends without one makes this wait for the full limit and return false.
    return QTest::qWaitFor([session] { return !session->busy() && session->hasRecovery(); },
                           timeoutMs);
}

void submit(BrewModel& model, const QString& line) {
    // The input is set first because the run takes no text of its own.
    model.commandLine()->setConsoleInput(line);
    model.commandLine()->runConsoleInput();
}

bool startCommandWithStalledDownloads(DashboardHarness& panel, const StalledDownloads& downloads) {
    // The stall point is a fraction of the display's duration: 0.03 of 10 seconds is 0.3 s, after
    // the ending rows are done and before the last two would be.
    QJsonObject display{{QStringLiteral("style"), QStringLiteral("queue")},
                        {QStringLiteral("heading"), QStringLiteral("Fetching downloads for: %1 "
                                                                   "packages")
                                                        .arg(downloads.count)},
                        {QStringLiteral("seconds"), 10},
                        {QStringLiteral("stall_at"), 0.03},
                        {QStringLiteral("rows"), downloadRows(downloads)}};
    QJsonArray steps{step(QStringLiteral("download"), display)};
    // The question is a separate step after the download, so it appears below the rows; its line
    // break ends the line.
    if (!downloads.question.isEmpty())
        steps.append(step(QStringLiteral("stdout"), downloads.question + QLatin1Char('\n')));
    // The long sleep keeps the command running, so that the state lasts while the test looks at
    // it.
    steps.append(step(QStringLiteral("sleep"), 600));
    const QString scenario =
        writeScenario(panel.models, QStringLiteral("stalled-downloads"),
                      {{QStringLiteral("description"),
                        QStringLiteral("`config` shows downloads that stall, then waits.")},
                       {QStringLiteral("rules"), QJsonArray{rule(steps)}}});
    if (scenario.isEmpty())
        return false;
    BrewModel& model = panel.model();
    // The same calculation as in downloadRows, so the number awaited matches the rows that were
    // written.
    const int done = std::max(downloads.count - runningRows, 0);
    // The condition requires all rows to be listed, exactly the ending ones to be done and, if
    // there is a question, the model to be waiting for its answer. It captures locals by reference
    // and so may be used only during this call.
    return startHeldCommand(
        model, scenario,
        [&] {
            const DownloadListModel* list = model.session()->downloadList();
            return list->count() == downloads.count && list->doneCount() == done &&
                   (downloads.question.isEmpty() || awaitingAnswer(model));
        },
        timeoutMs);
}

} // namespace StandInStates
