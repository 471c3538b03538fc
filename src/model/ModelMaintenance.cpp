// The maintenance catalogue's tiles and shortcuts: what performing each kind of action does.
#include "model/BrewModel.h"

void BrewModel::perform(const BrewAction& action) {
    switch (action.kind) {
    case BrewAction::Kind::Run:
        run(action);
        return;
    case BrewAction::Kind::Prompt:
        if (!m_ready || m_busy)
            return;
        // The filled-in command is a fresh draft: browsing the history ends here.
        endHistoryBrowsing();
        setConsoleInput(action.command + QLatin1Char(' '));
        setFocusInputRequest(true);
        return;
    case BrewAction::Kind::Export:
        exportBrewfile();
        return;
    }
}

void BrewModel::run(const BrewAction& action) {
    // An action of another kind has no complete argument list (a bare `brew bundle` would
    // install from whatever Brewfile lies in the working folder).
    if (action.kind != BrewAction::Kind::Run)
        return;
    execute(action.argv(), std::nullopt, false, [this](int, bool) { markPackageListsStale(); });
}

void BrewModel::markPackageListsStale() {
    setInventoryStale(true);
    setUpdatesStale(true);
}
