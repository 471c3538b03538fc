pragma ComponentBehavior: Bound
import QtQuick
import Cellarix.Ui

// The keyboard shortcuts of the panel that have no visible control of their own: the tabs, the
// maintenance actions, the Brewfile, the update checks and the focus of the command input. It
// takes no room, draws nothing and is hidden from screen readers; each binding is enabled by
// the same rule as the control it stands for.
Item {
    id: group
    objectName: "shortcutGroup"

    required property BrewModel model
    required property ShortcutKeys keys
    readonly property bool canStart: model.session.canRun

    width: 0
    height: 0
    opacity: 0
    Accessible.ignored: true

    component KeyBinding: Shortcut {
        required property string shortcutId
        objectName: "shortcut_" + shortcutId
        sequence: group.keys.sequence(shortcutId)
        context: Qt.WindowShortcut
    }

    KeyBinding {
        shortcutId: "tab1"
        onActivated: group.model.selectedTab = BrewModel.Maintenance
    }
    KeyBinding {
        shortcutId: "tab2"
        onActivated: group.model.selectedTab = BrewModel.Installed
    }
    KeyBinding {
        shortcutId: "tab3"
        onActivated: group.model.selectedTab = BrewModel.Updates
    }
    // One binding per maintenance action that has a shortcut, in catalogue order.
    Repeater {
        model: group.model.tools.actions
        delegate: Item {
            id: actionKey
            required property var record
            KeyBinding {
                shortcutId: actionKey.record.command
                enabled: group.canStart && group.keys.has(actionKey.record.command)
                sequence: enabled ? group.keys.sequence(actionKey.record.command) : ""
                onActivated: {
                    group.model.selectedTab = BrewModel.Maintenance
                    group.model.tools.perform(actionKey.record)
                }
            }
        }
    }
    KeyBinding {
        shortcutId: "export"
        enabled: group.canStart
        onActivated: {
            group.model.selectedTab = BrewModel.Maintenance
            group.model.tools.exportBrewfile()
        }
    }
    KeyBinding {
        shortcutId: "restore"
        enabled: group.canStart
        onActivated: {
            group.model.selectedTab = BrewModel.Maintenance
            group.model.tools.chooseBrewfileToRestore()
        }
    }
    KeyBinding {
        shortcutId: "check"
        enabled: group.canStart
        onActivated: {
            group.model.selectedTab = BrewModel.Updates
            group.model.updates.checkUpdates(false)
        }
    }
    KeyBinding {
        shortcutId: "refreshdef"
        enabled: group.canStart
        onActivated: {
            group.model.selectedTab = BrewModel.Updates
            group.model.updates.refreshDefinitions()
        }
    }
    KeyBinding {
        shortcutId: "focusinput"
        onActivated: group.model.commandLine.focusInputRequest = true
    }
}
