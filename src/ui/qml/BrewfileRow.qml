import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// Brewfile backup: export the installed set, or restore from a chosen Brewfile.
Rectangle {
    id: row
    objectName: "brewfileRow"

    required property BrewModel model
    property theme theme
    required property ShortcutKeys keys

    Layout.fillWidth: true
    implicitHeight: content.implicitHeight + 16
    radius: 12
    color: theme.surface
    border.width: 1
    border.color: theme.surfaceBorder
    opacity: enabled ? 1.0 : 0.55

    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Brewfile backup. Export saves your setup; Restore installs from a Brewfile.")

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 11
        anchors.rightMargin: 11
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 10

        Item {
            implicitWidth: 25
            implicitHeight: 25
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "arrow.up.arrow.down.square"
                color: row.theme.accent
                size: 17
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                text: qsTr("Brewfile backup")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: row.theme.text
                Accessible.ignored: true
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Save your setup, or restore it from a Brewfile.")
                font.pixelSize: 10
                color: row.theme.secondaryText
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
        PanelButton {
            objectName: "exportButton"
            theme: row.theme
            text: qsTr("Export")
            help: qsTr("Save a Brewfile with brew bundle dump · %1").arg(row.keys.text("export"))
            onClicked: row.model.tools.exportBrewfile()
        }
        PanelButton {
            objectName: "restoreButton"
            theme: row.theme
            text: qsTr("Restore")
            help: qsTr("Install from a Brewfile with brew bundle install · %1").arg(row.keys.text("restore"))
            onClicked: row.model.tools.chooseBrewfileToRestore()
        }
    }
}
