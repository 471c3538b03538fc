import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// One package in a list: its symbol, three lines (name, detail, meta text; a list may restyle
// them through `detailLine` and `metaLine`), the details button with its popover and the
// trailing control of the list (`trailing`). Drawn as a card; `help` is the row's tooltip.
Rectangle {
    id: row

    required property BrewModel model
    property theme theme
    property string symbol
    property string packageName
    property string infoId
    property string help
    // Whether the row's view is on screen (only then does its popover open).
    property bool active: true
    property string detail
    property string meta
    property alias lineSpacing: lines.spacing
    readonly property alias detailLine: detailText
    readonly property alias metaLine: metaText
    property alias trailing: trailingSlot.data
    readonly property alias detailsButton: details

    signal openUrlRequested(url address)

    implicitHeight: content.implicitHeight + 20
    radius: 9

    // Screen readers meet the row as one list item named after its package; its buttons are
    // reached inside it.
    Accessible.role: Accessible.ListItem
    Accessible.name: packageName
    Accessible.description: help
    color: theme.surface
    border.width: 1
    border.color: theme.surfaceBorder

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && help.length > 0 && !details.hovered
    ToolTip.delay: 900
    ToolTip.text: help

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        Item {
            implicitWidth: 28
            implicitHeight: 28
            SymbolIcon {
                objectName: "rowSymbol"
                anchors.centerIn: parent
                symbol: row.symbol
                size: 19
                color: row.theme.accent
            }
        }
        ColumnLayout {
            id: lines
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 3
            Text {
                objectName: "rowName"
                Layout.fillWidth: true
                text: row.packageName
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: row.theme.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: detailText
                objectName: "rowDetail"
                Layout.fillWidth: true
                text: row.detail
                font.pixelSize: 10
                color: row.theme.secondaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: metaText
                objectName: "rowMeta"
                Layout.fillWidth: true
                text: row.meta
                font.family: "monospace"
                font.pixelSize: 10
                color: row.theme.secondaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        DetailsButton {
            id: details
            row: row
            model: row.model
            theme: row.theme
            infoId: row.infoId
            packageName: row.packageName
            active: row.active
            onOpenUrlRequested: (address) => row.openUrlRequested(address)
        }
        // At least as wide as the widest of the usual trailing controls ("Installed", "Install",
        // "Uninstall"), its control at the right: the details buttons of rows with different
        // controls stand in one column.
        RowLayout {
            id: trailingSlot
            objectName: "trailingSlot"
            Layout.minimumWidth: 72
            layoutDirection: Qt.RightToLeft
            spacing: 6
        }
    }

}
