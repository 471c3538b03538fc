import QtQuick
import QtQuick.Layouts
import Cellarix.Ui

// The common form of the console section's bars: a tinted strip across the section's full
// width with 10 pt spacing and padding, read by screen readers as one element named
// `accessibleLabel`. The symbol sits at the left, the `actions` (the bar's buttons) at the right,
// and the default children stack top to bottom in the width between them.
//
// The texts get their width from anchors, not from a row layout: a wrapping text's height
// depends on its width, and a layout that asks for the height before it has given the width
// lays the bar out twice (or forever) and draws the second line over whatever follows it.
// Children set `width: parent.width` to wrap or elide at the space they really have.
Rectangle {
    id: frame

    property theme theme
    property color tint
    property real tintOpacity: 0.10
    property string symbol
    property color symbolColor
    property string accessibleLabel
    default property alias content: texts.data
    property alias actions: actionRow.data
    // Space between the stacked texts.
    property alias textSpacing: texts.spacing
    // The width left for the texts (tests and children read it).
    readonly property alias textWidth: texts.width

    Layout.fillWidth: true
    implicitHeight: Math.max(icon.height, texts.implicitHeight, actionRow.implicitHeight) + 20
    color: Qt.rgba(tint.r, tint.g, tint.b, tintOpacity)

    Accessible.role: Accessible.Grouping
    Accessible.name: accessibleLabel

    SymbolIcon {
        id: icon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        symbol: frame.symbol
        color: frame.symbolColor
        size: 15
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: actionRow.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
    }
}
