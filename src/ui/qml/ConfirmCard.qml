import QtQuick
import QtQuick.Layouts
import Cellarix.Ui

// The confirmation of a destructive or installing action: a title with its symbol, what will
// happen, the exact command (selectable, so it can be copied) and the card's buttons, given as
// children.
Rectangle {
    id: card

    property theme theme
    property string title
    property string symbol
    property string body
    property string command
    default property alias buttons: buttonRow.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: Qt.rgba(theme.warning.r, theme.warning.g, theme.warning.b, 0.12)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            spacing: 6
            SymbolIcon {
                symbol: card.symbol
                size: 13
                color: card.theme.text
            }
            Text {
                objectName: "confirmTitle"
                Layout.fillWidth: true
                text: card.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: card.theme.text
                elide: Text.ElideRight
            }
        }
        Text {
            objectName: "confirmBody"
            Layout.fillWidth: true
            text: card.body
            font.pixelSize: 11
            color: card.theme.secondaryText
            wrapMode: Text.Wrap
        }
        TextEdit {
            objectName: "confirmCommand"
            Layout.fillWidth: true
            text: card.command
            readOnly: true
            selectByMouse: true
            font.family: "monospace"
            font.pixelSize: 10
            color: card.theme.text
            wrapMode: TextEdit.WrapAnywhere
            Accessible.name: card.command
        }
        RowLayout {
            id: buttonRow
            spacing: 8
        }
    }
}
