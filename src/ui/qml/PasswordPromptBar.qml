import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// sudo asks for the administrator password of the running command. The typed text stays in the
// field alone: it is handed to the job once on Submit, and the field is emptied (undo history
// included) on Submit, Cancel, a rejected password and the end of the request, so no copy of it
// outlives its use. Return submits (one path, whether the field or the default button sees the
// key); Escape cancels through the panel's key.
BarFrame {
    id: bar
    objectName: "passwordBar"

    required property BrewModel model
    // The command sudo asks for; null before the first command.
    readonly property BrewJob job: model.session.currentJob
    readonly property bool canSubmit: (job?.awaitingPassword ?? false) && passwordField.length > 0
    readonly property string message: Qt.platform.os === "osx"
        ? qsTr("Homebrew needs your Mac password to install this app.")
        : qsTr("Homebrew needs your password to install this app.")

    // The one way the password is sent: the field is emptied before the job sees it.
    function submit() {
        if (!canSubmit)
            return
        const password = passwordField.text
        forget()
        job.submitPassword(password)
    }
    // Setting the text (rather than clearing it as an edit) also drops the undo history, which
    // would otherwise bring the password back.
    function forget() {
        passwordField.text = ""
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
        visible: bar.job?.passwordRejected ?? false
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
            onClicked: bar.job?.cancelPassword()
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
    // A request that ends without Submit (Cancel, Escape, a stop, the command's end) and a
    // password sudo rejected leave nothing behind in the field.
    Connections {
        target: bar.job
        // Any change of the job's state ends a request being shown.
        function onStateChanged() {
            bar.forget()
        }
        function onPasswordRejectedChanged() {
            bar.forget()
        }
    }
}
