import QtQuick
import QtQuick.Layouts

// The thin line between the console section's rows.
Rectangle {
    property color lineColor
    Layout.fillWidth: true
    implicitHeight: 1
    color: lineColor
    Accessible.ignored: true
}
