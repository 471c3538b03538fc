import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The bars that answer a running or pending command: Homebrew's yes/no question, sudo's password
// request, and the confirmation of a typed command that can change the system.
ColumnLayout {
    id: bars

    required property BrewModel model

    spacing: 6

    Rectangle {
        objectName: "promptBar"
        Layout.fillWidth: true
        visible: bars.model.session.awaitingInput
        implicitHeight: promptRow.implicitHeight + 12
        radius: 6
        color: Qt.rgba(0.95, 0.75, 0.2, 0.18)

        RowLayout {
            id: promptRow
            anchors.fill: parent
            anchors.margins: 6
            Label {
                Layout.fillWidth: true
                text: bars.model.session.promptText
                elide: Text.ElideLeft
                color: palette.windowText
            }
            Button {
                objectName: "yesButton"
                text: "Yes"
                onClicked: bars.model.session.answer(true)
            }
            Button {
                objectName: "noButton"
                text: "No"
                onClicked: bars.model.session.answer(false)
            }
        }
    }

    Rectangle {
        objectName: "passwordBar"
        Layout.fillWidth: true
        visible: bars.model.session.awaitingPassword
        implicitHeight: passwordRow.implicitHeight + 12
        radius: 6
        color: Qt.rgba(0.3, 0.5, 0.9, 0.15)

        RowLayout {
            id: passwordRow
            anchors.fill: parent
            anchors.margins: 6
            Label {
                text: "Administrator password:"
                color: palette.windowText
            }
            TextField {
                id: passwordField
                objectName: "passwordField"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                text: bars.model.session.passwordDraft
                onTextEdited: bars.model.session.passwordDraft = text
                onAccepted: bars.model.session.submitPassword(text)
                onVisibleChanged: if (visible) forceActiveFocus()
            }
            Button {
                objectName: "passwordCancelButton"
                text: "Cancel"
                onClicked: bars.model.session.cancelPassword()
            }
        }
    }

    Rectangle {
        objectName: "confirmBar"
        Layout.fillWidth: true
        visible: bars.model.commandLine.consoleCommandReason.length > 0
        implicitHeight: confirmRow.implicitHeight + 12
        radius: 6
        color: Qt.rgba(0.85, 0.25, 0.2, 0.14)

        RowLayout {
            id: confirmRow
            anchors.fill: parent
            anchors.margins: 6
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: "brew " + bars.model.commandLine.consoleCommandCandidate.join(" ")
                    font.family: "monospace"
                    font.bold: true
                    elide: Text.ElideRight
                    color: palette.windowText
                }
                Label {
                    Layout.fillWidth: true
                    text: "This command " + bars.model.commandLine.consoleCommandReason + "."
                    wrapMode: Text.WordWrap
                    color: palette.windowText
                }
            }
            Button {
                objectName: "confirmRunButton"
                text: "Run"
                onClicked: bars.model.commandLine.confirmConsoleCommand()
            }
            Button {
                objectName: "confirmCancelButton"
                text: "Cancel"
                onClicked: bars.model.commandLine.cancelConsoleCommand()
            }
        }
    }
}
