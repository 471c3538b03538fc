#pragma once

#include "model/ModelContext.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A command waiting in the session's queue: what to run, where its output goes and what its
// end means to the area that asked for it. The session turns it into a BrewJob when it starts.
struct QueuedJob {
    // Work between the child's exit and the job's end, while the job still counts as running;
    // it calls `finish` when done (at once or later, on the GUI thread).
    using Settle = std::function<void(int status, bool cancelled, std::function<void()> finish)>;

    QStringList arguments;
    // Standard output goes here when given (no terminal); otherwise to the console.
    std::optional<QString> standardOutputFile;
    // Append below the console instead of starting it afresh.
    bool preserveOutput = false;
    // Never on the console, the status line or `busy`; yields to the user's commands.
    bool silent = false;
    ModelContext::Completion completion;
    Settle settle;
};
