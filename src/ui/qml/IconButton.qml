import QtQuick
import Cellarix.Ui

// A plain (borderless) button showing only a symbol: clear, refresh, search and details buttons.
// `accessibleName` is what screen readers hear, `help` the tooltip.
PanelButton {
    id: control

    property string accessibleName

    text: ""
    symbolSize: 13
    leftPadding: 2
    rightPadding: 2
    topPadding: 2
    bottomPadding: 2
    labelColorOverride: theme.secondaryText
    background: Item {
        implicitWidth: 18
        implicitHeight: 18
    }
    Accessible.name: control.accessibleName
}
