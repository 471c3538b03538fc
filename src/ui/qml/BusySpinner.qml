pragma ComponentBehavior: Bound
import QtQuick

// A busy indicator that moves in steps: a ring of dots whose brightest dot advances a few times
// a second. A smoothly turning indicator asks for a frame at the display's rate for as long as a
// command runs, and on a machine drawing without a GPU each frame repaints the whole window;
// this one asks for five small repaints a second, and none while it cannot be seen (hidden,
// in a hidden tab or a hidden window).
Item {
    id: spinner

    property bool running: true
    property color color: "#808080"
    // The dot drawn brightest, advanced by the timer.
    property int step: 0
    readonly property int dots: 8
    readonly property bool animating: running && visible && Window.visibility !== Window.Hidden

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.Indicator

    Timer {
        objectName: "spinnerStepTimer"
        interval: 200
        repeat: true
        running: spinner.animating
        onTriggered: spinner.step = (spinner.step + 1) % spinner.dots
    }

    Item {
        anchors.fill: parent
        visible: spinner.running

        Repeater {
            model: spinner.dots
            Rectangle {
                required property int index
                readonly property real angle: 2 * Math.PI * index / spinner.dots
                readonly property real ring: (Math.min(spinner.width, spinner.height) - width) / 2
                width: Math.max(2, Math.min(spinner.width, spinner.height) / 4.5)
                height: width
                radius: width / 2
                x: spinner.width / 2 + ring * Math.sin(angle) - width / 2
                y: spinner.height / 2 - ring * Math.cos(angle) - height / 2
                color: spinner.color
                // The dots behind the brightest one fade, so the ring reads as turning.
                opacity: 1.0 - ((spinner.step - index + spinner.dots) % spinner.dots) * 0.11
            }
        }
    }
}
