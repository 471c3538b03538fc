import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// A Brewfile was chosen for a restore; nothing is installed before Install is pressed.
BarFrame {
    id: bar
    objectName: "restoreBar"

    required property BrewModel model
    readonly property string path: model.tools.brewfileRestoreCandidate
    readonly property string fileName: path.substring(path.lastIndexOf("/") + 1)

    tint: theme.accent
    symbol: "square.and.arrow.down.on.square"
    symbolColor: theme.accent
    accessibleLabel: qsTr("Restore from Brewfile %1. Install or Cancel.").arg(fileName)
    textSpacing: 2

    Text {
        width: parent.width
        text: qsTr("Restore from this Brewfile?")
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: bar.theme.text
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    Text {
        objectName: "restoreFileName"
        width: parent.width
        text: bar.fileName
        font.family: "monospace"
        font.pixelSize: 10
        color: bar.theme.secondaryText
        elide: Text.ElideMiddle
        Accessible.ignored: true
        HoverHandler { id: fileHover }
        ToolTip.visible: fileHover.hovered
        ToolTip.delay: 700
        ToolTip.text: bar.path
    }

    actions: [
        PanelButton {
            objectName: "restoreCancelButton"
            theme: bar.theme
            text: qsTr("Cancel")
            onClicked: bar.model.tools.cancelRestoreBrewfile()
        },
        PanelButton {
            objectName: "restoreInstallButton"
            theme: bar.theme
            text: qsTr("Install")
            symbol: "square.and.arrow.down"
            prominent: true
            enabled: bar.model.session.ready
            help: qsTr("Run brew bundle install with the chosen Brewfile")
            onClicked: bar.model.tools.confirmRestoreBrewfile()
        }
    ]
}
