import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// "Appearance" with a sun, moon or page, and the picker of the five modes. A stored value that
// is none of them selects nothing.
RowLayout {
    id: row

    required property BrewModel model
    property theme theme
    property bool systemIsDark: false

    spacing: 10

    Row {
        spacing: 5
        Accessible.ignored: true
        SymbolIcon {
            objectName: "appearanceSymbol"
            anchors.verticalCenter: parent.verticalCenter
            symbol: Themes.appearanceSymbol(row.model.appearance, row.systemIsDark)
            color: row.theme.secondaryText
            size: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Appearance"
            font.pixelSize: 11
            font.weight: Font.Medium
            color: row.theme.secondaryText
        }
    }

    ComboBox {
        id: picker
        objectName: "appearancePicker"
        model: Themes.appearanceModes
        currentIndex: Themes.appearanceIndex(row.model.appearance)
        displayText: currentIndex < 0 ? "" : currentText
        onActivated: (index) => row.model.appearance = Themes.appearanceModes[index]
        focusPolicy: Qt.TabFocus
        font.pixelSize: 11
        implicitContentWidthPolicy: ComboBox.WidestText
        Accessible.name: "App appearance"
        leftPadding: 8
        topPadding: 2
        bottomPadding: 2
        background: Rectangle {
            implicitHeight: 22
            radius: 5
            color: row.theme.surface
            border.width: 1
            border.color: row.theme.fieldBorder
        }
        contentItem: Text {
            leftPadding: 0
            rightPadding: picker.indicator.width + 4
            text: picker.displayText
            font: picker.font
            color: row.theme.text
            verticalAlignment: Text.AlignVCenter
        }
    }

    Item { Layout.fillWidth: true }
}
