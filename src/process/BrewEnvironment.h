#pragma once

#include "process/Environment.h"

#include <QString>
#include <QStringList>

#include <optional>

// Finds the user's `brew` and builds the environment every `brew` child runs with, so that
// Homebrew behaves the same, colour-free and non-interactive, whatever the user's shell set up.
namespace BrewEnvironment {

// Where to look for `brew`; the standard layout is the real one, tests pass temporary folders.
struct Layout {
    // Searched before the user's own PATH entries, in order.
    QStringList preferredDirectories;
    // Searched after the user's own PATH entries, in order.
    QStringList fallbackDirectories;
    // Tested before any directory of the search path.
    QString firstCandidate;

    // The Homebrew prefixes of macOS and Linux, then the usual system directories.
    static Layout standard();
};

// What `resolve` found: the absolute path of `brew` (none when no executable one exists) and
// the environment for every `brew` child (always complete, even without `brew`).
struct Resolution {
    std::optional<QString> brewPath;
    Environment environment;
};

// Composes PATH (preferred directories, the user's entries, fallbacks; duplicates and empty
// pieces dropped), forces Homebrew's non-interactive variables and picks the first executable
// `brew`. Only reads the file system; starts nothing; leaves `start` untouched.
Resolution resolve(const Environment& start, const Layout& layout = Layout::standard());

} // namespace BrewEnvironment
