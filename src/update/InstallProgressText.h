#pragma once

#include <QString>

// The words the panel shows for a self-update in progress: the header's capsule and the Options
// menu's line. One rule for both, so that a stage the updater has not named yet (an empty
// stage) still reads as an update in progress rather than a bare number.
struct InstallProgressText {
    // The whole percent of `progress` (0 to 1), truncated: 0.666 is 66, never 67; kept in 0–100.
    static int percent(double progress);
    // "<stage> <percent>%", or "Updating <percent>%" while the stage is empty.
    static QString badge(const QString& stage, double progress);
    // "<stage> <percent>%", or "Updating…" while the stage is empty.
    static QString menuLine(const QString& stage, double progress);
};
