#pragma once

#include "DashboardHarness.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// States of the panel reached the way the app reaches them, by running the stand-in's commands:
// a failure that offers its remedy, a typed command waiting for its confirmation, and a command
// whose downloads stall on screen.
namespace StandInStates {

// Writes `scenario` into the harness's folder as <name>.json for the stand-in to read. Returns
// its path, which names the scenario in a list of scenarios; empty when it could not be written.
QString writeScenario(const ModelHarness& models, const QString& name, const QJsonObject& scenario);

// A scenario that adds a cask whose token is long, "visual-studio-code-insiders", to the
// stand-in's catalogue. Returns its path, empty on failure.
QString longCaskNameScenario(const ModelHarness& models);

// Runs `arguments` under `scenarios`, which stay in force for the next commands, and waits until
// the command has failed and its remedy is offered. False when that did not happen in time.
bool failWithRemedy(DashboardHarness& panel, const QStringList& scenarios,
                    const QStringList& arguments);

// Submits `line` on the console's command line, as Return in its field does.
void submit(BrewModel& model, const QString& line);

// Homebrew's download display for many packages over a connection that hangs.
struct StalledDownloads {
    int count = 250;
    // Every download's size, as Homebrew prints it ("6.0MB").
    QString size;
    // The version of download N, with %1 for N.
    QString version;
    // Printed below the rows once they stall, and left there unanswered; none when empty.
    QString question;
};

// Starts a command whose download display shows `downloads.count` bottles, "package0" onwards:
// all but the last two end, those two are stalled part way, and then the question (if any) is
// asked. Returns once the console lists every row (and the question shows); the command waits
// until it is stopped. False when that did not happen in time.
bool startCommandWithStalledDownloads(DashboardHarness& panel, const StalledDownloads& downloads);

} // namespace StandInStates
