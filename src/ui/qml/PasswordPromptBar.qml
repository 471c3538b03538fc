import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// sudo asks for the administrator password of the running command. The field shows only dots
// and edits nothing but the model's draft; the model sends the draft once and clears it on
// Submit or Cancel, and the field follows it back to empty. Return submits (one path, whether
// the field or the default button sees the key); Escape cancels through the panel's key.
BarFrame {
    id: bar
    objectName: "passwordBar"

    required property BrewModel model
    readonly property CommandSession session: model.session
    readonly property bool canSubmit: session.awaitingPassword && session.passwordDraft.length > 0
    readonly property string message: Qt.platform.os === "osx"
        ? qsTr("Homebrew needs your Mac password to install this app.")
        : qsTr("Homebrew needs your password to install this app.")

    // The one way the draft is sent.
    function submit() {
        if (canSubmit)
            session.submitPassword(session.passwordDraft)
    }

    tint: theme.accent
    symbol: "lock.fill"
    symbolColor: theme.accent
    textSpacing: 4
    accessibleLabel: Qt.platform.os === "osx"
        ? qsTr("Homebrew needs your Mac password to install this app. Enter it and press "
               + "Submit, or Cancel to stop.")
        : qsTr("Homebrew needs your password to install this app. Enter it and press Submit, "
               + "or Cancel to stop.")

    // The field asks for the keyboard as soon as the request shows.
    onVisibleChanged: if (visible) passwordField.forceActiveFocus()

    Text {
        objectName: "passwordMessage"
        width: parent.width
        text: bar.message
        font.pixelSize: 11
        font.weight: Font.Medium
        color: bar.theme.text
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
    // sudo asked again after the last password: that one was wrong, and the field is empty.
    Text {
        objectName: "passwordRejectedMessage"
        width: parent.width
        visible: bar.session.passwordRejected
        text: qsTr("That password was not accepted.")
        font.pixelSize: 11
        color: bar.theme.warning
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    TextField {
        id: passwordField
        objectName: "passwordField"
        width: Math.min(parent.width, 220)
        echoMode: TextInput.Password
        // Input methods must not learn or suggest what is typed here.
        inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        placeholderText: qsTr("Password")
        placeholderTextColor: bar.theme.tertiaryText
        font.pixelSize: 11
        color: bar.theme.text
        selectionColor: bar.theme.accent
        topPadding: 3
        bottomPadding: 3
        leftPadding: 6
        rightPadding: 6
        background: Rectangle {
            implicitHeight: 22
            radius: 5
            color: bar.theme.surface
            border.width: 1
            border.color: passwordField.activeFocus ? bar.theme.accent : bar.theme.fieldBorder
        }
        onTextEdited: bar.session.passwordDraft = text
        // Reached only while Submit is disabled (the default key takes Return otherwise).
        onAccepted: bar.submit()
        Accessible.name: qsTr("Password")
    }

    actions: [
        PanelButton {
            objectName: "passwordCancelButton"
            theme: bar.theme
            text: qsTr("Cancel")
            help: qsTr("Decline — the install stops without changing anything")
            onClicked: bar.session.cancelPassword()
        },
        PanelButton {
            id: submitButton
            objectName: "passwordSubmitButton"
            theme: bar.theme
            text: qsTr("Submit")
            prominent: true
            enabled: bar.canSubmit
            help: qsTr("Send your password to the installer (used once, never stored)")
            onClicked: bar.submit()
        }
    ]

    // The default button: Return anywhere in the panel presses Submit while it can be pressed.
    Shortcut {
        objectName: "shortcut_submitPassword"
        sequences: ["Return", "Enter"]
        context: Qt.WindowShortcut
        enabled: bar.visible && submitButton.enabled
        onActivated: bar.submit()
    }
    // The model clears the draft after Submit or Cancel (and when the command ends): the field
    // drops what it shows at the same moment.
    Connections {
        target: bar.session
        function onPasswordDraftChanged() {
            if (passwordField.text !== bar.session.passwordDraft)
                passwordField.text = bar.session.passwordDraft
        }
    }
}
