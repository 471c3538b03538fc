#pragma once

#include "console/BrewAction.h"
#include "console/ShortcutEntry.h"
#include "model/KeyedListModel.h"
#include "model/ModelContext.h"
#include "platform/Observable.h"
#include "platform/PlatformServices.h"

#include <QObject>

using ActionListModel = KeyedListModel<BrewAction, ByIdKey>;
using ShortcutListModel = KeyedListModel<ShortcutEntry, ByIdMemberKey>;

// The maintenance catalogue (its tiles and shortcuts) and the Brewfile backup and restore.
// Exposed as `model.tools`.
class MaintenanceTools : public QObject {
    Q_OBJECT

    // Every maintenance action, in catalogue order.
    Q_PROPERTY(RecordListModel* actions READ actionList CONSTANT)
    // Every keyboard shortcut entry, in the shortcuts window's order.
    Q_PROPERTY(RecordListModel* shortcuts READ shortcutList CONSTANT)
    // The Brewfile chosen for a restore that waits for confirmation; "" when none.
    Q_PROPERTY(QString brewfileRestoreCandidate READ brewfileRestoreCandidate NOTIFY
                   brewfileRestoreCandidateChanged)

public:
    MaintenanceTools(ModelContext& context, const PlatformServices& services,
                     QObject* parent = nullptr);

    RecordListModel* actionList() const { return m_actions; }
    RecordListModel* shortcutList() const { return m_shortcuts; }

    // One tile or shortcut of the catalogue: runs it, fills the console input for the argument
    // it needs, or exports a Brewfile.
    Q_INVOKABLE void perform(const BrewAction& action);
    // Runs an action of kind Run on a restarted console and marks both package lists stale when
    // it ends; actions of other kinds are ignored.
    Q_INVOKABLE void run(const BrewAction& action);
    // Asks for a destination and writes a Brewfile of the installed set there.
    Q_INVOKABLE void exportBrewfile();
    // Asks for a Brewfile and makes it the restore candidate; nothing runs before confirmation.
    Q_INVOKABLE void chooseBrewfileToRestore();
    // Installs from the restore candidate; ignored (the question stays) while not idle.
    Q_INVOKABLE void confirmRestoreBrewfile();
    // Drops the restore candidate.
    Q_INVOKABLE void cancelRestoreBrewfile();

    // The arguments of `brew bundle dump` writing to `path`, passed as one argument unquoted.
    static QStringList brewfileDumpArguments(const QString& path);

Q_SIGNALS:
    void brewfileRestoreCandidateChanged();

private:
    CELLARIX_STATE(QString, brewfileRestoreCandidate, setBrewfileRestoreCandidate);

private:
    ModelContext& m_context;
    PlatformServices m_services;
    ActionListModel* m_actions;
    ShortcutListModel* m_shortcuts;
};
