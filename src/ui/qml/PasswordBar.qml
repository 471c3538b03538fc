import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// sudo asks for the administrator password of a running command. The field edits only the
// model's draft; the model decides what happens to it after Submit or Cancel.
Rectangle {
    id: bar
    objectName: "passwordBar"

    required property BrewModel model
    property theme theme

    Layout.fillWidth: true
    implicitHeight: passwordRow.implicitHeight + 20
    color: Qt.rgba(theme.accent.r, theme.accent.g, theme.accent.b, 0.10)

    RowLayout {
        id: passwordRow
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10
        Label {
            text: "Administrator password:"
            font.pixelSize: 11
            color: bar.theme.text
        }
        TextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            font.pixelSize: 11
            text: bar.model.session.passwordDraft
            onTextEdited: bar.model.session.passwordDraft = text
            onAccepted: bar.model.session.submitPassword(text)
            onVisibleChanged: if (visible) forceActiveFocus()
            Accessible.name: "Password"
        }
        PanelButton {
            objectName: "passwordCancelButton"
            theme: bar.theme
            text: "Cancel"
            onClicked: bar.model.session.cancelPassword()
        }
    }
}
