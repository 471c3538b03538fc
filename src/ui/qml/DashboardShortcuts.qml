pragma ComponentBehavior: Bound
import QtQuick
import Cellarix.Ui

// The keys of the panel's visible controls (Close, Quit, Copy, Clear, Stop) and of its bars
// (Return answers Yes to Homebrew's question; Escape goes to whichever bar waits, else closes
// the panel). Each key is enabled exactly when its control is, so a dimmed control ignores it.
Item {
    id: bindings

    required property BrewModel model
    required property ShortcutKeys keys
    required property DashboardHeader header
    required property ConsoleToolbar toolbar
    property bool promptShown: false

    signal escapePressed()

    width: 0
    height: 0
    Accessible.ignored: true

    component ControlKey: Shortcut {
        required property string shortcutId
        required property PanelButton control
        objectName: "shortcut_" + shortcutId
        sequence: bindings.keys.sequence(shortcutId)
        context: Qt.WindowShortcut
        enabled: control.enabled && control.visible
        onActivated: control.clicked()
    }

    ControlKey {
        shortcutId: "close"
        control: bindings.header.closeButton
    }
    ControlKey {
        shortcutId: "quit"
        control: bindings.header.quitButton
    }
    ControlKey {
        shortcutId: "copy"
        control: bindings.toolbar.copyButton
    }
    ControlKey {
        shortcutId: "clear"
        control: bindings.toolbar.clearButton
    }
    ControlKey {
        shortcutId: "stop"
        control: bindings.toolbar.stopButton
    }

    // The question's default button. No other bar confirms on Return: the rest change the
    // system and want a deliberate click.
    Shortcut {
        objectName: "shortcut_yes"
        sequences: ["Return", "Enter"]
        context: Qt.WindowShortcut
        enabled: bindings.promptShown
        onActivated: bindings.model.session.currentJob.answer(true)
    }
    Shortcut {
        objectName: "shortcut_escape"
        sequence: "Escape"
        context: Qt.WindowShortcut
        onActivated: bindings.escapePressed()
    }
}
