// The maintenance catalogue's tiles and shortcuts, and Brewfile backup and restore through
// Homebrew's own `brew bundle`, with the file chosen in a dialog and a confirmation step before
// anything is installed.
#include "model/MaintenanceTools.h"

#include "console/ConsoleText.h"
#include "console/KeyboardShortcuts.h"

#include <QDir>

// Keeps a reference to `context`, which must therefore outlive this object, but a copy of
// `services`. Both list models are children of this object, so Qt deletes them with it.
MaintenanceTools::MaintenanceTools(ModelContext& context, const PlatformServices& services,
                                   QObject* parent)
    : QObject(parent), m_context(context), m_services(services),
      m_actions(new ActionListModel(this)), m_shortcuts(new ShortcutListModel(this)) {
    // Filled once here. An empty model takes its first list as a single insertion.
    m_actions->assign(BrewAction::all());
    m_shortcuts->assign(KeyboardShortcuts::all());
}

void MaintenanceTools::perform(const BrewAction& action) {
    switch (action.kind) {
    case BrewAction::Kind::Run:
        run(action);
        return;
    case BrewAction::Kind::Prompt:
        // exportBrewfile() makes this check itself; here it keeps a draft out of the console input
        // while no command can run. The added space lets the user type the missing argument
        // straight after the command.
        if (!m_context.canRun())
            return;
        m_context.draftConsoleInput(action.command + QLatin1Char(' '));
        return;
    case BrewAction::Kind::Export:
        exportBrewfile();
        return;
    }
}

void MaintenanceTools::run(const BrewAction& action) {
    // An action of another kind has no complete argument list (a bare `brew bundle` would
    // install from whatever Brewfile lies in the working folder).
    if (action.kind != BrewAction::Kind::Run)
        return;
    // The lists are marked stale whatever the outcome, since a command that failed or was
    // cancelled may already have changed some packages.
    m_context.execute(action.argv(), std::nullopt, false,
                      [this](int, bool) { m_context.markPackageListsStale(); });
}

// `--force` lets the dump replace an existing file. The path needs no quoting because it stays
// inside one list element: `/tmp/My Brewfile` becomes `--file=/tmp/My Brewfile`.
QStringList MaintenanceTools::brewfileDumpArguments(const QString& path) {
    return {QStringLiteral("bundle"), QStringLiteral("dump"), QStringLiteral("--force"),
            QStringLiteral("--file=") + path};
}

void MaintenanceTools::exportBrewfile() {
    if (!m_context.canRun())
        return;
    const std::optional<QString> path = m_services.fileDialogs->chooseSaveFile(
        tr("Export Brewfile"),
        tr("Save a Brewfile snapshot of your installed formulae, casks, and taps."),
        QDir::homePath(), QStringLiteral("Brewfile"));
    if (!path || path->isEmpty())
        return;
    m_context.execute(brewfileDumpArguments(*path), std::nullopt, false,
                      [this, saved = *path](int status, bool cancelled) {
                          // The path is the user's choice: shown, never interpreted.
                          if (status == 0 && !cancelled)
                              m_context.append(ConsoleText::messageLine(
                                  tr("Brewfile saved to %1").arg(ConsoleText::visible(saved))));
                      });
}

void MaintenanceTools::chooseBrewfileToRestore() {
    if (!m_context.canRun())
        return;
    const std::optional<QString> path = m_services.fileDialogs->chooseOpenFile(
        tr("Restore from Brewfile"),
        tr("Choose a Brewfile to install its formulae, casks, and taps."), QDir::homePath());
    if (!path || path->isEmpty())
        return;
    setBrewfileRestoreCandidate(*path);
}

void MaintenanceTools::confirmRestoreBrewfile() {
    if (!m_context.canRun())
        return;
    if (m_brewfileRestoreCandidate.isEmpty())
        return;
    // Copied before the setter empties the member. Clearing the candidate before the command
    // starts closes the question, and a second confirmation then stops at the empty check above.
    const QString path = m_brewfileRestoreCandidate;
    setBrewfileRestoreCandidate(QString());
    m_context.execute(
        {QStringLiteral("bundle"), QStringLiteral("install"), QStringLiteral("--file=") + path},
        std::nullopt, false, [this](int status, bool cancelled) {
            // Comes before the status test because a restore that fails halfway may still have
            // installed some packages.
            m_context.markPackageListsStale();
            if (status == 0 && !cancelled)
                m_context.append(ConsoleText::messageLine(tr("Brewfile restore complete.")));
        });
}

// Has no idle check, so the question can be dismissed while a command runs.
void MaintenanceTools::cancelRestoreBrewfile() {
    setBrewfileRestoreCandidate(QString());
}
