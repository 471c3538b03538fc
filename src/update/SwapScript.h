#pragma once

#include <QString>
#include <QStringList>

// The helper that replaces the application bundle after the application has quit. It waits for
// the application's process to end (about 10 s at most), moves the installed bundle aside, moves
// the new one into place, removes the backup, the staging folder and the archive, and relaunches
// the bundle. When the installed bundle cannot be moved aside nothing changes; when the new one
// cannot be moved in, the backup is moved back. Either way the old application is relaunched and
// the script exits with 1.
namespace SwapScript {

// The interpreter the script is run with.
inline constexpr char shell[] = "/bin/sh";

// The script text. Only the process id is written into it; every path arrives as a positional
// parameter (see `shellArguments`), so no file name can change what the script does.
QString text(qint64 appPid);

// The interpreter's arguments: the script, then $1 installed bundle, $2 new bundle, $3 staging
// folder, $4 downloaded archive.
QStringList shellArguments(const QString& scriptPath, const QString& installedApp,
                           const QString& newApp, const QString& stageDir, const QString& zip);

} // namespace SwapScript
