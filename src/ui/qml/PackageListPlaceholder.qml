import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// A plain list of one of the model's package lists, standing in for the Installed and Updates
// views: one row per record with its name and a version text, and a line when it is empty.
Rectangle {
    id: list

    required property var rows
    property theme theme
    // Row texts from a record.
    property var primaryText: (record) => record.name
    property var secondaryText: (record) => ""
    property string emptyText
    // Shown above the list: a loading or error line.
    property string statusText

    radius: 12
    color: theme.surface
    border.width: 1
    border.color: theme.surfaceBorder

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 11
        spacing: 6

        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: list.rows.count === 0 && list.statusText.length === 0 ? list.emptyText
                                                                          : list.statusText
            font.pixelSize: 11
            color: list.theme.secondaryText
            wrapMode: Text.Wrap
        }
        ListView {
            objectName: "packageList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: list.rows
            spacing: 2
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                required property var record
                width: ListView.view.width - 12
                spacing: 8
                Accessible.role: Accessible.ListItem
                Accessible.name: list.primaryText(record) + " " + list.secondaryText(record)
                Text {
                    Layout.fillWidth: true
                    text: list.primaryText(parent.record)
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: list.theme.text
                    elide: Text.ElideRight
                }
                Text {
                    text: list.secondaryText(parent.record)
                    font.family: "monospace"
                    font.pixelSize: 10
                    color: list.theme.secondaryText
                }
            }
        }
    }
}
