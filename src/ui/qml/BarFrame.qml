import QtQuick
import QtQuick.Layouts
import Cellarix.Ui

// The common form of the console section's bars: a tinted strip across the section's full
// width, content in one row with 10 pt spacing and padding, read by screen readers as one
// element named `accessibleLabel`. Children go into the row.
Rectangle {
    id: frame

    property theme theme
    property color tint
    property real tintOpacity: 0.10
    property string symbol
    property color symbolColor
    property string accessibleLabel
    default property alias content: row.data

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 20
    color: Qt.rgba(tint.r, tint.g, tint.b, tintOpacity)

    Accessible.role: Accessible.Grouping
    Accessible.name: accessibleLabel

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        SymbolIcon {
            Layout.alignment: Qt.AlignVCenter
            symbol: frame.symbol
            color: frame.symbolColor
            size: 15
        }
    }
}
