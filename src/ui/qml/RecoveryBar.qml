import QtQuick
import Cellarix.Ui

// A failure the app knows how to mend: the hint's message and its remedy.
BarFrame {
    id: bar
    objectName: "recoveryBar"

    required property BrewModel model
    readonly property var hint: model.session.recovery

    tint: theme.warning
    tintOpacity: 0.12
    symbol: "arrow.clockwise.circle.fill"
    symbolColor: theme.warning
    accessibleLabel: qsTr("%1 %2, or Dismiss.").arg(hint.message).arg(hint.actionTitle)

    Text {
        objectName: "recoveryText"
        width: parent.width
        text: bar.hint.message
        font.pixelSize: 11
        color: bar.theme.text
        // Whole, however many lines a long package name takes: it says what the remedy does.
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
    actions: [
        PanelButton {
            objectName: "recoveryDismissButton"
            theme: bar.theme
            text: qsTr("Dismiss")
            help: qsTr("Hide this suggestion")
            onClicked: bar.model.session.dismissRecovery()
        },
        PanelButton {
            objectName: "recoveryActionButton"
            theme: bar.theme
            text: bar.hint.actionTitle
            symbol: bar.hint.actionSymbol
            prominent: true
            enabled: bar.model.session.ready
            help: bar.hint.actionHelp
            onClicked: bar.model.session.performRecovery()
        }
    ]
}
