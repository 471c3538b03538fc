import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The panel opened from the tray icon: status line and live console of the one model.
Rectangle {
    id: panel
    objectName: "panel"

    required property BrewModel model
    signal closeRequested()

    implicitWidth: 460
    implicitHeight: 560
    color: palette.window
    focus: true

    Keys.onEscapePressed: panel.closeRequested()
    // The panel opens ready for typing; Escape still reaches the panel from the field.
    onActiveFocusChanged: if (activeFocus) input.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                text: "Cellarix"
                font.pixelSize: 17
                font.bold: true
                color: palette.windowText
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                width: 8
                height: 8
                radius: 4
                color: panel.model.session.busy ? "#d99a1e"
                                        : (panel.model.session.ready ? "#3a9d5d" : "#c8443a")
            }
            Label {
                objectName: "statusLabel"
                text: panel.model.session.status
                color: palette.windowText
                elide: Text.ElideRight
            }
        }

        Label {
            objectName: "commandLabel"
            Layout.fillWidth: true
            text: panel.model.session.command
            font.family: "monospace"
            color: palette.placeholderText
            elide: Text.ElideMiddle
        }

        ConsoleView {
            objectName: "console"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: panel.model.session.output
            follow: panel.model.session.follow
        }

        CommandBars {
            Layout.fillWidth: true
            Layout.fillHeight: false
            model: panel.model
        }

        TextField {
            id: input
            objectName: "consoleInput"
            Layout.fillWidth: true
            enabled: panel.model.session.ready
            placeholderText: "Type a brew command, such as doctor or info wget"
            font.family: "monospace"
            text: panel.model.commandLine.consoleInput
            onTextEdited: {
                panel.model.commandLine.consoleInput = text
                panel.model.commandLine.didTypeInConsoleInput()
            }
            onAccepted: panel.model.commandLine.runConsoleInput()
            Keys.onUpPressed: panel.model.commandLine.historyUp()
            Keys.onDownPressed: panel.model.commandLine.historyDown()

            Connections {
                target: panel.model.commandLine
                function onFocusInputRequestChanged() {
                    if (panel.model.commandLine.focusInputRequest) {
                        input.forceActiveFocus()
                        panel.model.commandLine.focusInputRequest = false
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "retryButton"
                text: "Retry"
                visible: !panel.model.session.ready && !panel.model.session.busy
                onClicked: panel.model.prepare()
            }
            Button {
                objectName: "stopButton"
                text: "Stop"
                visible: panel.model.session.busy && panel.model.session.ready
                enabled: !panel.model.session.stopping
                onClicked: panel.model.session.stop()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "copyButton"
                text: "Copy"
                onClicked: panel.model.session.copy()
            }
            Button {
                objectName: "clearButton"
                text: "Clear"
                onClicked: panel.model.session.clear()
            }
        }
    }
}
