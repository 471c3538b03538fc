/*
 * Composes the swap script as a list of lines, together with the argument list it relies on. The
 * two must agree on the order of the paths, since the script knows them only as $1 to $4. The
 * relaunch command differs by platform and is chosen at compile time.
 */
#include "update/SwapScript.h"

#include "update/AppBundle.h"

namespace SwapScript {

namespace {

// Starts the bundle at $1 detached from the script, which ends right after.
QString relaunchLine() {
#ifdef Q_OS_MACOS
    return QStringLiteral("/usr/bin/open \"$1\" 2>/dev/null");
#else
    // A new session, so the relaunched app outlives the script and owns no terminal.
    return QLatin1String("/usr/bin/setsid -f \"$1/") +
           QLatin1String(AppBundle::executableRelativePath) +
           QLatin1String("\" </dev/null >/dev/null 2>&1");
#endif
}

} // namespace

QString text(qint64 appPid) {
    const QString pid = QString::number(appPid);
    // Used at all three exits. It names $1, so it starts whichever bundle stands there by then:
    // the old one after a failure, the new one after success.
    const QString relaunch = relaunchLine();
    // The backup lies beside the installed bundle, so moving it aside or back is a rename within
    // one folder. The script's own process id ($$) in its name keeps it apart from other backups.
    const QStringList lines = {
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("# The shell has this file open already; nothing of it stays behind."),
        QStringLiteral("/bin/rm -f \"$0\" 2>/dev/null"),
        QLatin1String("# Wait for Cellarix (pid ") + pid + QLatin1String(") to exit."),
        QStringLiteral("for i in $(seq 1 100); do"),
        QLatin1String("  if ! kill -0 ") + pid + QLatin1String(" 2>/dev/null; then break; fi"),
        QStringLiteral("  sleep 0.1"),
        QStringLiteral("done"),
        QStringLiteral("BACKUP=\"$1.old-$$\""),
        QStringLiteral(
            "# Move the current app aside; if that fails (permissions), abort without damage."),
        QStringLiteral("if ! /bin/mv \"$1\" \"$BACKUP\" 2>/dev/null; then"),
        QStringLiteral("  # Try to relaunch the existing app and bail."),
        QLatin1String("  ") + relaunch,
        QStringLiteral("  exit 1"),
        QStringLiteral("fi"),
        QStringLiteral("# Move the new app into place. On failure, roll back the backup."),
        QStringLiteral("if ! /bin/mv \"$2\" \"$1\" 2>/dev/null; then"),
        QStringLiteral("  /bin/mv \"$BACKUP\" \"$1\" 2>/dev/null"),
        QLatin1String("  ") + relaunch,
        QStringLiteral("  exit 1"),
        QStringLiteral("fi"),
        QStringLiteral("# Success: remove backup + staging, relaunch the new app."),
        QStringLiteral("/bin/rm -rf \"$BACKUP\" \"$3\" \"$4\" 2>/dev/null"),
        relaunch,
        QStringLiteral("exit 0"),
    };
    return lines.join(QLatin1Char('\n'));
}

QStringList shellArguments(const QString& scriptPath, const QString& installedApp,
                           const QString& newApp, const QString& stageDir, const QString& zip) {
    // The shell takes the first entry as the file to run and as $0, which the script deletes;
    // numbering starts after it.
    return {scriptPath, installedApp, newApp, stageDir, zip};
}

} // namespace SwapScript
