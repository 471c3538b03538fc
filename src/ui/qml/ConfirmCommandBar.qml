import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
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

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        spacing: 2
        Text {
            objectName: "confirmQuestion"
            Layout.fillWidth: true
            text: qsTr("Run this command? It %1.").arg(bar.reason)
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: bar.theme.text
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        Text {
            objectName: "confirmCommand"
            Layout.fillWidth: true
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
    }
    PanelButton {
        objectName: "confirmCancelButton"
        theme: bar.theme
        text: qsTr("Cancel")
        onClicked: bar.model.commandLine.cancelConsoleCommand()
    }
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
}
