import QtQuick
import QtQuick.Layouts
import Cellarix.Ui

// A spinning indicator with a label, shown at the top of a list while it is being read.
Item {
    id: indicator

    property theme theme
    property string text
    property real padding: 30

    implicitWidth: row.implicitWidth + 2 * padding
    implicitHeight: row.implicitHeight + 2 * padding

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 8
        BusySpinner {
            running: indicator.visible
            implicitWidth: 16
            implicitHeight: 16
            Accessible.ignored: true
            color: indicator.theme.secondaryText
        }
        Text {
            text: indicator.text
            font.pixelSize: 11
            color: indicator.theme.secondaryText
        }
    }
}
