import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// The panel's small button: an optional symbol and a label on a bordered face. `prominent`
// fills the face with the tint (the confirming button of a bar); `destructive` marks a button
// that ends or changes something (red label, or a red face when also prominent). `help` is the
// tooltip and the accessible description.
Button {
    id: control

    property theme theme
    property string symbol
    property real symbolSize: 11
    property bool prominent: false
    property bool destructive: false
    property string help
    // A plain (borderless) button sets its own icon colour.
    property color labelColorOverride: "transparent"

    readonly property color destructiveColor: Qt.rgba(0.85, 0.2, 0.17, 1)
    readonly property color faceColor: prominent ? (destructive ? destructiveColor : theme.accent)
                                                 : theme.surface
    readonly property color labelColor: labelColorOverride.a > 0 ? labelColorOverride
                                        : prominent ? "white"
                                        : (destructive ? destructiveColor : theme.text)

    font.pixelSize: 11
    leftPadding: 8
    rightPadding: 8
    topPadding: 3
    bottomPadding: 3
    hoverEnabled: true
    // Clicking keeps the keyboard where it was (the command input), as the desktop's panels do.
    focusPolicy: Qt.TabFocus
    opacity: enabled ? 1 : 0.45

    ToolTip.visible: hovered && help.length > 0
    ToolTip.delay: 700
    ToolTip.text: help

    Accessible.name: text
    Accessible.description: help
    // Qt 6.4's Controls button does nothing on a screen reader's Press action; it clicks here.
    Accessible.onPressAction: if (enabled) clicked()

    contentItem: Row {
        spacing: 4
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol.length > 0
            symbol: control.symbol
            size: control.symbolSize
            color: control.labelColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.text.length > 0
            text: control.text
            font: control.font
            color: control.labelColor
        }
    }

    background: Rectangle {
        implicitHeight: 22
        radius: 5
        color: control.down ? Qt.darker(control.faceColor, 1.12)
                            : (control.hovered ? Qt.lighter(control.faceColor, 1.04)
                                               : control.faceColor)
        border.width: control.prominent ? 0 : 1
        border.color: control.theme.fieldBorder
    }
}
