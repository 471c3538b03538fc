import QtQuick
import QtQuick.Layouts
import Cellarix.Ui

// A centred symbol with lines below it, in place of a list's rows: the empty states and the
// idle prompt of the package views. The lines (and a button) are given as children.
Item {
    id: notice

    property string symbol
    property color symbolColor
    property real padding: 25
    property alias spacing: column.spacing
    default property alias lines: column.data

    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: notice.padding
        anchors.rightMargin: notice.padding
        spacing: 8

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            symbol: notice.symbol
            size: 22
            color: notice.symbolColor
        }
    }
}
