pragma ComponentBehavior: Bound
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
    // The stored preference as an AppearanceMode value; -1 for one that is no mode.
    readonly property int mode: Themes.appearanceMode(model.appearance)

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
            text: qsTr("Appearance")
            font.pixelSize: 11
            font.weight: Font.Medium
            color: row.theme.secondaryText
        }
    }

    ComboBox {
        id: picker
        objectName: "appearancePicker"
        model: Themes.appearanceModes
        currentIndex: Array.from(Themes.appearanceModes).indexOf(row.mode)
        displayText: Themes.appearanceTitle(row.mode)
        onActivated: (index) => row.model.appearance =
                     Themes.storedAppearance(Themes.appearanceModes[index])
        focusPolicy: Qt.TabFocus
        font.pixelSize: 11
        // Wide enough for the longest mode name.
        Layout.preferredWidth: 128
        Accessible.name: qsTr("App appearance")
        leftPadding: 8
        rightPadding: indicator.width + 4
        topPadding: 2
        bottomPadding: 2
        background: Rectangle {
            implicitHeight: 22
            radius: 5
            color: row.theme.surface
            border.width: 1
            border.color: row.theme.fieldBorder
        }
        delegate: ItemDelegate {
            id: choice
            required property int modelData
            required property int index
            width: picker.width
            text: Themes.appearanceTitle(modelData)
            font: picker.font
            highlighted: picker.highlightedIndex === index
            contentItem: Text {
                text: choice.text
                font: choice.font
                color: row.theme.text
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: choice.highlighted ? Qt.rgba(row.theme.accent.r, row.theme.accent.g,
                                                    row.theme.accent.b, 0.2)
                                          : "transparent"
            }
        }
        popup.background: Rectangle {
            radius: 5
            color: row.theme.surface
            border.width: 1
            border.color: row.theme.fieldBorder
        }
        indicator: Text {
            x: picker.width - width - 8
            anchors.verticalCenter: parent.verticalCenter
            text: "▾"
            font.pixelSize: 11
            color: row.theme.secondaryText
        }
        contentItem: Text {
            text: picker.displayText
            font: picker.font
            color: row.theme.text
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    Item { Layout.fillWidth: true }
}
