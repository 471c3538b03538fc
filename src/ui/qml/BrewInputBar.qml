import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The one-line brew command input: the fixed "brew" prefix, the command field bound to the
// model's console input (Return runs it, Up and Down browse the history, Ctrl+L focuses it), a
// clear button while there is text and the run button.
Rectangle {
    id: bar
    objectName: "brewInputBar"

    required property BrewModel model
    property theme theme
    readonly property CommandLine line: model.commandLine
    readonly property bool fieldEnabled: model.session.canRun
    readonly property bool canRun: line.consoleInput.length > 0 && fieldEnabled

    Layout.fillWidth: true
    implicitHeight: 32
    color: Qt.rgba(theme.surface.r, theme.surface.g, theme.surface.b, theme.surface.a * 0.6)

    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Brew command input. Type a brew command and press Return.")

    ShortcutKeys {
        id: keys
        entries: bar.model.tools.shortcuts
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Text {
            Layout.leftMargin: 10
            text: "brew" // not translated
            font.family: "monospace"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: bar.theme.accent
            Accessible.ignored: true
        }
        BrewConsoleTextField {
            id: input
            objectName: "consoleInput"
            Layout.fillWidth: true
            commandText: bar.line.consoleInput
            requestFocus: bar.line.focusInputRequest
            placeholder: qsTr("install, upgrade, info, search …")
            placeholderTextColor: bar.theme.tertiaryText
            isEnabled: bar.fieldEnabled
            textColor: bar.theme.text
            selectionColor: bar.theme.accent
            onSubmitted: bar.line.runConsoleInput()
            onUpPressed: bar.line.historyUp()
            onDownPressed: bar.line.historyDown()
            onEdited: (text) => {
                bar.line.consoleInput = text
                bar.line.didTypeInConsoleInput()
            }
            onFocusRequestHandled: bar.line.focusInputRequest = false
            hoverEnabled: true
            ToolTip.visible: hovered && !activeFocus
            ToolTip.delay: 700
            ToolTip.text: qsTr("Type a brew command and press Return. ↑↓ navigates history. "
                               + "%1 focuses this field.").arg(keys.text("focusinput"))
            Accessible.name: qsTr("Brew command")
            Accessible.description: ToolTip.text
        }
        PanelButton {
            objectName: "clearInputButton"
            visible: bar.line.consoleInput.length > 0
            theme: bar.theme
            symbol: "xmark.circle.fill"
            flat: true
            background: Item {}
            labelColorOverride: bar.theme.tertiaryText
            help: qsTr("Clear input")
            Accessible.name: qsTr("Clear input")
            // Empties the input and leaves history browsing: the next Up starts at the newest.
            onClicked: {
                bar.line.consoleInput = ""
                bar.line.didTypeInConsoleInput()
            }
        }
        PanelButton {
            objectName: "runInputButton"
            Layout.rightMargin: 10
            theme: bar.theme
            symbol: "return"
            enabled: bar.canRun
            // The icon's colour shows whether it can run; the button is not dimmed as a whole.
            opacity: 1
            background: Item {}
            labelColorOverride: enabled ? bar.theme.accent : bar.theme.tertiaryText
            help: qsTr("Run brew command · Return")
            Accessible.name: qsTr("Run brew command")
            onClicked: bar.line.runConsoleInput()
        }
    }
}
