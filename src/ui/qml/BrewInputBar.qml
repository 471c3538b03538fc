import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The one-line brew command input: the fixed "brew" prefix, the field bound to the model's
// console input (Return runs it, Up and Down browse the history), a clear and a run button.
Rectangle {
    id: bar
    objectName: "brewInputBar"

    required property BrewModel model
    property theme theme
    readonly property var line: model.commandLine
    readonly property bool canRun: line.consoleInput.length > 0 && !model.session.busy
                                   && model.session.ready

    Layout.fillWidth: true
    implicitHeight: 32
    color: Qt.rgba(theme.surface.r, theme.surface.g, theme.surface.b, theme.surface.a * 0.6)

    Accessible.role: Accessible.Grouping
    Accessible.name: "Brew command input. Type a brew command and press Return."

    // Takes the keyboard focus whenever something asks for it (Ctrl+L, a prompt-kind tile).
    function takeFocusRequest() {
        if (!line.focusInputRequest)
            return
        input.forceActiveFocus()
        input.cursorPosition = input.text.length
        input.deselect()
        line.focusInputRequest = false
    }

    Connections {
        target: bar.line
        function onFocusInputRequestChanged() { Qt.callLater(bar.takeFocusRequest) }
    }
    Component.onCompleted: Qt.callLater(bar.takeFocusRequest)

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Text {
            Layout.leftMargin: 10
            text: "brew"
            font.family: "monospace"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: bar.theme.accent
            Accessible.ignored: true
        }
        TextField {
            id: input
            objectName: "consoleInput"
            Layout.fillWidth: true
            enabled: bar.model.session.ready && !bar.model.session.busy
            placeholderText: "install, upgrade, info, search …"
            placeholderTextColor: bar.theme.tertiaryText
            font.family: "monospace"
            font.pixelSize: 11
            color: bar.theme.text
            selectionColor: bar.theme.accent
            background: Item {}
            leftPadding: 0
            rightPadding: 0
            text: bar.line.consoleInput
            onTextEdited: {
                bar.line.consoleInput = text
                bar.line.didTypeInConsoleInput()
            }
            onAccepted: bar.line.runConsoleInput()
            Keys.onUpPressed: bar.line.historyUp()
            Keys.onDownPressed: bar.line.historyDown()
            hoverEnabled: true
            ToolTip.visible: hovered && !activeFocus
            ToolTip.delay: 700
            ToolTip.text: "Type a brew command and press Return. ↑↓ navigates history. "
                          + "Ctrl+L focuses this field."
            Accessible.name: "Brew command"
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
            help: "Clear input"
            Accessible.name: "Clear input"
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
            opacity: 1
            background: Item {}
            labelColorOverride: enabled ? bar.theme.accent : bar.theme.tertiaryText
            help: "Run brew command · Return"
            Accessible.name: "Run brew command"
            onClicked: bar.line.runConsoleInput()
        }
    }
}
