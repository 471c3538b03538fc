<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en">
<context>
    <name>ActionTile</name>
    <message>
        <source>%1. %2. Type the argument in the console %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. %2. Run %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppUpdater</name>
    <message>
        <source>Couldn&apos;t check for updates. Try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not reach GitHub Releases. Check your connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cellarix %1 is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update available: Cellarix %1 (latest release %2). Use “Update to %1” to download and install it automatically.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re up to date — Cellarix %1 is the latest release.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>macOS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linux:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (build %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bundle ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for Cellarix updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed. Check your connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not expand the update archive. Your app is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This copy of Cellarix doesn&apos;t run from a Cellarix.app folder, so it can&apos;t update itself. Your app is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cellarix can update once the running Homebrew command has finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update verification failed (%1). Aborted; your app is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting update to Cellarix %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verifying…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>couldn&apos;t read the download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>couldn&apos;t fetch SHA256SUMS.txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no published checksum for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>checksum mismatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verified SHA-256 %1… against SHA256SUMS.txt.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update didn&apos;t contain Cellarix.app. Your app is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update staged. Cellarix will quit and relaunch on %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the running command…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t start the updater helper. Your app is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppearanceRow</name>
    <message>
        <source>Appearance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App appearance</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveExtractor</name>
    <message>
        <source>“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive holds an entry without a readable name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive entry %1 would be written outside the destination folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive entry %1 is a hard link, which an application bundle never holds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive entry %1 is a link to %2, outside the destination folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive entry %1 is a special file, which an application bundle never holds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive entry %1 has no file name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open the archive %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive is damaged: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unreadable entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive unpacks to more than %1 bytes, far more than an application folder holds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unreadable data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive lists %1 more than once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive entry %1 lies behind a link.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write a file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive changed while it was being unpacked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not unpack %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not finish unpacking: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The destination folder %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AskpassBroker</name>
    <message>
        <source>Could not create askpass directory %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not protect askpass directory %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write askpass helper: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not make askpass helper executable: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create askpass channel: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutostartEntry</name>
    <message>
        <source>Could not create the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not remove %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrewAction</name>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh Homebrew &amp; package definitions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outdated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find packages with newer versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install available package upgrades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove old versions &amp; stale downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autoremove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninstall unneeded dependencies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check configuration &amp; system health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find formulae and casks by name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show version, dependencies &amp; caveats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leaves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List packages you installed directly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Services</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start, stop &amp; restart background daemons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bundle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up installs to a Brewfile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold a package at its current version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrewInputBar</name>
    <message>
        <source>Brew command input. Type a brew command and press Return.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>install, upgrade, info, search …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a brew command and press Return. ↑↓ navigates history. %1 focuses this field.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brew command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run brew command · Return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run brew command</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrewfileRow</name>
    <message>
        <source>Brewfile backup. Export saves your setup; Restore installs from a Brewfile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brewfile backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save your setup, or restore it from a Brewfile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save a Brewfile with brew bundle dump · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install from a Brewfile with brew bundle install · %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Cellarix</name>
    <message>
        <source>Tray front end for the Homebrew package manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use this brew executable instead of the one found on the standard Homebrew paths.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start hidden in the tray (the login item uses this).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load the panel offscreen, print any QML error and exit: 0 when it loaded cleanly, 1 otherwise. Used to check an installed package.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>running without the single-instance check: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cellarix is running in your system tray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cellarix opened as a window: this desktop has no system tray.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CellarixApp</name>
    <message>
        <source>Cellarix — Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Cellarix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Cellarix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew is still running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Stop in Cellarix and wait for the command to finish before quitting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Cellarix — %n update(s)</source>
        <translation>
            <numerusform>Cellarix — %n update</numerusform>
            <numerusform>Cellarix — %n updates</numerusform>
        </translation>
    </message>
    <message>
        <source>Check for Package Updates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandSession</name>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew maintenance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create a temporary file in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · Exit %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed changes are not rolled back. Run Doctor to check Homebrew.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing environment…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login environment unavailable; using standard Homebrew paths.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The brew given with --brew is not an executable file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install Homebrew from %1, then choose Retry.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConfirmCommandBar</name>
    <message>
        <source>may modify your system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm command %1. It %2. Run or Cancel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run this command? It %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConsoleCommand</name>
    <message>
        <source>installs everything listed in a Brewfile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>writes a Brewfile to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Cellarix] Invalid characters in &quot;%1&quot;. Only letters, numbers, and common brew flags are accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>uses a forceful flag that can overwrite or remove files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>uninstalls packages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>removes a cask and all its leftover files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>upgrades installed packages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>installs software and may run package scripts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>deletes old versions and cached downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>uninstalls unused dependencies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>changes which packages are held back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>changes symlinks in your Homebrew prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>adds or removes a package source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>re-runs a package&apos;s install script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>may modify your system</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConsoleOutput</name>
    <message>
        <source>Console output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose an action above.
Live command output will appear here.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConsoleTitleRow</name>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConsoleToolbar</name>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy visible output · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear console · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll to new output automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the running command · %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dashboard</name>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DashboardFooter</name>
    <message>
        <source>Looking for Homebrew…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Started %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look for Homebrew again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Safe to close this panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One command at a time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MIT License · Not affiliated with the Homebrew project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the command before closing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DashboardHeader</name>
    <message>
        <source>Cellarix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew from your menu bar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cellarix options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close this panel; Cellarix stays in the menu bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the running command before quitting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Cellarix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the running command before closing Cellarix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the window and quit Cellarix</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DetailsButton</name>
    <message>
        <source>Show package details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show details for %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadEntry</name>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of unknown size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InstalledModeView</name>
    <message>
        <source>Search installed apps and formulae</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search installed packages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh installed packages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh to verify changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninstall %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew will remove this package. Dependency checks remain enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Uninstall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading installed packages…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your installed packages will appear here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Homebrew packages installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No matching packages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Installed Packages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninstall %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n package(s) · Homebrew only</source>
        <translation>
            <numerusform>%n package · Homebrew only</numerusform>
            <numerusform>%n packages · Homebrew only</numerusform>
        </translation>
    </message>
    <message>
        <source>Loading installed packages…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed list not loaded yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InstalledView</name>
    <message>
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search &amp; Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed tab mode</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Inventory</name>
    <message>
        <source>Refresh cancelled. Try again when ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read installed packages. See the console, then retry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the output file could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read packages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew returned an unreadable package list. Try Refresh.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not decode package list: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Loaded %n installed Homebrew package(s).</source>
        <translation>
            <numerusform>Loaded %n installed Homebrew package.</numerusform>
            <numerusform>Loaded %n installed Homebrew packages.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>JSONExtraction</name>
    <message>
        <source>Homebrew printed no JSON (the output is empty).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output is not valid JSON: %1 at byte %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the top level is not an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data isn&apos;t in the expected format: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeyboardShortcuts</name>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outdated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autoremove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doctor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintenance tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check (refresh list)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh definitions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Brewfile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Brewfile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Focus brew input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Cellarix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brewfile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Panel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveDownloads</name>
    <message>
        <source>%1/%2 done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. Downloaded. %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. Downloading. %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Downloading %n item(s)</source>
        <translation>
            <numerusform>Downloading %n item</numerusform>
            <numerusform>Downloading %n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MaintenanceTools</name>
    <message>
        <source>Export Brewfile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save a Brewfile snapshot of your installed formulae, casks, and taps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brewfile saved to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore from Brewfile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a Brewfile to install its formulae, casks, and taps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brewfile restore complete.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsMenu</name>
    <message>
        <source>%1 %2%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Release Notes…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notify About Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard Shortcuts…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry Homebrew Detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for Cellarix Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Cellarix Updates…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PackageDetails</name>
    <message>
        <source>Cannot look up this package.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not load details. See the console.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No details available for this package.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PackageDocument</name>
    <message>
        <source>&quot;formulae&quot; is missing or not a list of objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;casks&quot; is missing or not a list of objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew application</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PackageInfoPopover</name>
    <message>
        <source>Loading %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No details.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dependencies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caveats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open homepage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open homepage for %1 in browser</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PackageSearch</name>
    <message>
        <source>“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No formula or cask found for %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type at least two characters to search.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search failed. See the console and retry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read package details. See the console and retry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the output file could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew returned unreadable search details. Try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No installable formula or cask found for %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Found %n installable package(s) for %1.</source>
        <translation>
            <numerusform>Found %n installable package for %1.</numerusform>
            <numerusform>Found %n installable packages for %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PackageUpdate</name>
    <message>
        <source>item %1 of &quot;%2&quot; %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is not an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has no &quot;name&quot; text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has no &quot;installed_versions&quot; list or text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has no &quot;current_version&quot; text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has a &quot;pinned&quot; value that is not true or false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is missing or not a list</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordPromptBar</name>
    <message>
        <source>Homebrew needs your Mac password to install this app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew needs your password to install this app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew needs your Mac password to install this app. Enter it and press Submit, or Cancel to stop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew needs your password to install this app. Enter it and press Submit, or Cancel to stop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decline — the install stops without changing anything</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send your password to the installer (used once, never stored)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That password was not accepted.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PromptBar</name>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send “n” — abort the command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send “y” — proceed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. Press Yes to proceed or No to abort.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecoveryBar</name>
    <message>
        <source>%1 %2, or Dismiss.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide this suggestion</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecoveryHint</name>
    <message>
        <source>“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download server for %1 doesn&apos;t support resuming a partial file. Clear the cached download and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An older app for %1 is still in place and is blocking the upgrade. Retry with --force to overwrite it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Cache &amp; Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear the stale cached download, then run the command again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run the command again with --force to overwrite the existing app</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RestoreBar</name>
    <message>
        <source>Restore from Brewfile %1. Install or Cancel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore from this Brewfile?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run brew bundle install with the chosen Brewfile</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchModeView</name>
    <message>
        <source>Search Homebrew to install (press Return)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Homebrew packages to install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Homebrew</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search formulae and casks, then install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed list updating…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew will download and install this app. Some casks may prompt for your password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew will download and install this formula and its dependencies.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching Homebrew…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find a formula or cask to install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a name and press Return.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is already installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n result(s)</source>
        <translation>
            <numerusform>%n result</numerusform>
            <numerusform>%n results</numerusform>
        </translation>
    </message>
    <message>
        <source>Installed list may be out of date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchStrip</name>
    <message>
        <source>Clear search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SegmentedTabBar</name>
    <message>
        <source>Section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortcutsReference</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active while this panel is open.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortcutsWindowController</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Could not create %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a private folder of this user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The runtime folder %1 does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not use the lock file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another instance holds %1 but does not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not listen on %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TapTrust</name>
    <message>
        <source>the tap list is not a JSON array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an entry of the tap list is not an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew leaves out the packages of the tap %1 because it is not trusted. To trust it, run: brew trust --tap %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Themes</name>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Papery Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Papery Dark</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateBadge</name>
    <message>
        <source>Updating Cellarix, %1 percent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download and install Cellarix %1, then relaunch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update to Cellarix %1. Downloads, installs, and relaunches.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateNotifier</name>
    <message>
        <source>Show Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Cellarix to see them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n update(s) available</source>
        <translation>
            <numerusform>%n update available</numerusform>
            <numerusform>%n updates available</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 and %n more</numerusform>
            <numerusform>%1 and %n more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Updates</name>
    <message>
        <source>Update check cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update check failed. See console and retry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the output file could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read Homebrew update data. Retry the check.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update data error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Definitions were not refreshed. See console and retry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n available update(s) in current definitions.</source>
        <translation>
            <numerusform>%n available update in current definitions.</numerusform>
            <numerusform>%n available updates in current definitions.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UpdatesView</name>
    <message>
        <source>Search updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check current Homebrew definitions · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh definitions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fetch current definitions, then check for updates · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results may be stale. Check again before upgrading.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checks Homebrew formulae and casks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checked %1 · Standard Homebrew update rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking Homebrew…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No updates in current definitions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Refresh definitions to fetch the newest package data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · Pinned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n available</source>
        <translation>
            <numerusform>%n available</numerusform>
            <numerusform>%n available</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pinned</source>
        <translation>
            <numerusform>%n pinned</numerusform>
            <numerusform>%n pinned</numerusform>
        </translation>
    </message>
    <message>
        <source>Not checked yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
