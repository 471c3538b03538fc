import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// A typed command that can change the system waits for a deliberate Run; Return never runs it.
BarFrame {
    id: bar
    objectName: "confirmBar"

    required property BrewModel model
    readonly property string commandText: "brew " + Array.from(model.commandLine.consoleCommandCandidate).join(" ")
    readonly property string reason: model.commandLine.consoleCommandReason.length > 0
                                     ? model.commandLine.consoleCommandReason
                                     : qsTr("may modify your system")

    tint: theme.warning
    tintOpacity: 0.12
    symbol: "exclamationmark.triangle.fill"
    symbolColor: theme.warning
    accessibleLabel: qsTr("Confirm command %1. It %2. Run or Cancel.").arg(commandText).arg(reason)
    textSpacing: 2

    // The question wraps; the command stays below it on one line, cut in the middle when it
    // is too long, whole in its tooltip.
    Text {
        objectName: "confirmQuestion"
        width: parent.width
        text: qsTr("Run this command? It %1.").arg(bar.reason)
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: bar.theme.text
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
    Text {
        objectName: "confirmCommand"
        width: parent.width
        text: bar.commandText
        font.family: "monospace"
        font.pixelSize: 10
        color: bar.theme.secondaryText
        elide: Text.ElideMiddle
        Accessible.ignored: true
        HoverHandler { id: commandHover }
        ToolTip.visible: commandHover.hovered
        ToolTip.delay: 700
        ToolTip.text: bar.commandText
    }

    actions: [
        PanelButton {
            objectName: "confirmCancelButton"
            theme: bar.theme
            text: qsTr("Cancel")
            onClicked: bar.model.commandLine.cancelConsoleCommand()
        },
        PanelButton {
            objectName: "confirmRunButton"
            theme: bar.theme
            text: qsTr("Run")
            symbol: "play.fill"
            prominent: true
            destructive: true
            enabled: bar.model.session.ready
            help: qsTr("Run %1").arg(bar.commandText)
            onClicked: bar.model.commandLine.confirmConsoleCommand()
        }
    ]
}
