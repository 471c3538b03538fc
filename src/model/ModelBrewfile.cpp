// Brewfile backup and restore through Homebrew's own `brew bundle`, with the file chosen in a
// dialog and a confirmation step before anything is installed.
#include "model/BrewModel.h"

#include <QDir>

QStringList BrewModel::brewfileDumpArguments(const QString& path) {
    return {QStringLiteral("bundle"), QStringLiteral("dump"), QStringLiteral("--force"),
            QStringLiteral("--file=") + path};
}

void BrewModel::exportBrewfile() {
    // Checked before the dialog opens, so the user is not asked for a file that could not be used
    // now.
    if (!m_ready || m_busy)
        return;
    const std::optional<QString> path = m_services.fileDialogs->chooseSaveFile(
        QStringLiteral("Export Brewfile"),
        QStringLiteral("Save a Brewfile snapshot of your installed formulae, casks, and taps."),
        QDir::homePath(), QStringLiteral("Brewfile"));
    if (!path || path->isEmpty())
        return;
    // `saved` is a copy, because the local `path` is gone by the time the command ends.
    execute(brewfileDumpArguments(*path), std::nullopt, false,
            [this, saved = *path](int status, bool cancelled) {
                if (status == 0 && !cancelled)
                    append(QStringLiteral("\rBrewfile saved to %1\n").arg(saved));
            });
}

void BrewModel::chooseBrewfileToRestore() {
    if (!m_ready || m_busy)
        return;
    const std::optional<QString> path = m_services.fileDialogs->chooseOpenFile(
        QStringLiteral("Restore from Brewfile"),
        QStringLiteral("Choose a Brewfile to install its formulae, casks, and taps."),
        QDir::homePath());
    if (!path || path->isEmpty())
        return;
    // Only stores the choice; confirmRestoreBrewfile() is what starts the install.
    setBrewfileRestoreCandidate(path);
}

void BrewModel::confirmRestoreBrewfile() {
    if (!m_ready || m_busy)
        return;
    if (!m_brewfileRestoreCandidate)
        return;
    // The path is copied out first because the setter empties the optional. With the candidate
    // cleared before the command starts, a second confirmation returns at the check above.
    const QString path = *m_brewfileRestoreCandidate;
    setBrewfileRestoreCandidate(std::nullopt);
    execute({QStringLiteral("bundle"), QStringLiteral("install"), QStringLiteral("--file=") + path},
            std::nullopt, false, [this](int status, bool cancelled) {
                // Runs on failure and cancellation too, since some entries may already be
                // installed by then.
                markPackageListsStale();
                if (status == 0 && !cancelled)
                    append(QStringLiteral("\rBrewfile restore complete.\n"));
            });
}

// Works while a command runs too, since it only drops the stored path.
void BrewModel::cancelRestoreBrewfile() {
    setBrewfileRestoreCandidate(std::nullopt);
}
