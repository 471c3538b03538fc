import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The search field of the package views: a magnifying glass, a borderless one-line field, a
// clear button while there is text, and optionally the mode's main action at the end. The text
// belongs to the model: the strip shows `text` and reports edits through `edited`.
Rectangle {
    id: strip

    property theme theme
    property string text
    property string placeholder
    property string accessibleName
    // The main action's button; none when `mainSymbol` is empty.
    property string mainSymbol
    property string mainHelp
    property string mainAccessibleName
    property bool mainEnabled: true
    property alias spacing: row.spacing
    readonly property alias field: field

    signal edited(string text)
    signal cleared()
    signal accepted()
    signal mainTriggered()

    Layout.fillWidth: true
    implicitHeight: 28
    radius: 8
    color: theme.field

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 9
        anchors.rightMargin: 9
        spacing: 6

        SymbolIcon {
            symbol: "magnifyingglass"
            size: 13
            color: strip.theme.secondaryText
        }
        TextField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            text: strip.text
            placeholderText: strip.placeholder
            placeholderTextColor: strip.theme.tertiaryText
            color: strip.theme.text
            font.pixelSize: 12
            padding: 0
            background: Item {}
            selectByMouse: true
            onTextEdited: strip.edited(text)
            onAccepted: strip.accepted()
            Accessible.name: strip.accessibleName
        }
        IconButton {
            objectName: "clearSearchButton"
            visible: strip.text.length > 0
            theme: strip.theme
            symbol: "xmark.circle.fill"
            help: qsTr("Clear search")
            accessibleName: qsTr("Clear search")
            onClicked: strip.cleared()
        }
        IconButton {
            objectName: "searchMainButton"
            visible: strip.mainSymbol.length > 0
            enabled: strip.mainEnabled
            theme: strip.theme
            symbol: strip.mainSymbol
            help: strip.mainHelp
            accessibleName: strip.mainAccessibleName
            onClicked: strip.mainTriggered()
        }
    }
}
