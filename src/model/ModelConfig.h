#pragma once

#include "process/BrewEnvironment.h"
#include "update/AppUpdate.h"
#include "update/SwapScript.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CommandRunner;

// Everything about the model's surroundings that differs between the installed app, a demo run
// and the tests: where to look for the shell and `brew`, the hosts it names, and the delays of the
// background work. The defaults are the real ones.
struct ModelConfig {
    // The shell whose login environment `brew` inherits.
    QString loginShell = defaultLoginShell();
    // Where Homebrew is searched for.
    BrewEnvironment::Layout layout = BrewEnvironment::Layout::standard();
    // A `brew` to use instead of the one found (demo runs on the stand-in). It must be an
    // executable file; anything else ends the start-up with Homebrew not found.
    std::optional<QString> brewOverride;
    // Host named in the install hint when Homebrew is missing.
    QString homebrewWebHost = defaultHomebrewWebHost();
    // The start-up environment capture is stopped after this long.
    std::chrono::milliseconds environmentWatchdog{5000};
    // Delays of the silent checks after the panel is first shown, and their period.
    std::chrono::milliseconds firstBackgroundCheckDelay{8000};
    std::chrono::milliseconds firstReleaseCheckDelay{10000};
    std::chrono::milliseconds backgroundCheckInterval{6 * 60 * 60 * 1000};
    // Where release data, archives and the checksum list come from (HTTPS hosts by default).
    AppUpdate::Endpoints releaseEndpoints = AppUpdate::Endpoints::standard();
    // The installed Cellarix.app the self-update replaces, instead of the one holding this
    // executable.
    std::optional<QString> appBundleOverride;
    // The running version and build number, instead of the ones built in.
    std::optional<QString> appVersionOverride;
    std::optional<QString> appBuildOverride;
    // The shell that runs the replacement script.
    QString swapShell = QString::fromLatin1(SwapScript::shell);
    // The pause between starting the replacement script and quitting.
    std::chrono::milliseconds updateQuitDelay{600};
    // Makes the runner of each command (foreground and silent) and of the start-up capture; a
    // plain CommandRunner when empty. Tests wrap or observe runs through it.
    std::function<std::unique_ptr<CommandRunner>()> runnerFactory;
    // A runner from `runnerFactory`, or a plain one.
    std::unique_ptr<CommandRunner> makeRunner() const;

    // "/bin/zsh" when it exists, else the user's shell from the password database, else "/bin/sh".
    static QString defaultLoginShell();
    static QString defaultHomebrewWebHost();
};
