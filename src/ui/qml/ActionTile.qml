import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// One maintenance action: icon, title, detail and the command it runs, on a rounded surface
// that is clickable as a whole.
Button {
    id: tile

    required property var brewAction
    property theme theme
    // "Ctrl+U" when the action has a shortcut, else "".
    property string shortcutText

    // Actions of the prompt kind put their command into the console input for an argument
    // (BrewAction::Kind::Prompt, compared by its value: 1).
    readonly property bool asksArgument: brewAction.kind === 1
    // The table keeps the English texts; they are translated where they are shown.
    readonly property string title: qsTranslate("BrewAction", brewAction.title)
    readonly property string detail: qsTranslate("BrewAction", brewAction.detail)

    objectName: "tile_" + brewAction.command
    // 67 points as designed, every tile alike: the detail keeps to one line (cut at its end,
    // whole in the tooltip), and the three lines fit between slightly narrower top and bottom
    // margins, since the desktop's fonts are taller than the ones the tile was drawn for.
    implicitHeight: 67
    leftPadding: 11
    rightPadding: 11
    topPadding: 8
    bottomPadding: 8
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    opacity: enabled ? 1.0 : 0.55

    ToolTip.visible: hovered
    ToolTip.delay: 700
    ToolTip.text: detail + "\n" + brewAction.commandLabel
                  + (shortcutText.length > 0 ? " · " + shortcutText : "")
    Accessible.name: (asksArgument ? qsTr("%1. %2. Type the argument in the console %3")
                                   : qsTr("%1. %2. Run %3"))
                     .arg(title).arg(detail).arg(brewAction.commandLabel)
    Accessible.description: ToolTip.text
    // Qt 6.4's Controls button does nothing on a screen reader's Press action; it clicks here.
    Accessible.onPressAction: if (enabled) clicked()

    background: Rectangle {
        radius: 12
        color: tile.down ? Qt.darker(tile.theme.surface, 1.06) : tile.theme.surface
        border.width: 1
        border.color: tile.hovered && tile.enabled ? tile.theme.accent : tile.theme.surfaceBorder
    }

    contentItem: RowLayout {
        spacing: 10
        Item {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 25
            implicitHeight: 25
            SymbolIcon {
                anchors.centerIn: parent
                symbol: tile.brewAction.icon
                color: tile.theme.accent
                size: 19
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: tile.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: tile.theme.text
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: tile.detail
                font.pixelSize: 11
                objectName: "tileDetail"
                color: tile.theme.secondaryText
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: tile.brewAction.commandLabel
                font.family: "monospace"
                font.pixelSize: 10
                color: tile.theme.tertiaryText
                elide: Text.ElideRight
            }
        }
    }
}
