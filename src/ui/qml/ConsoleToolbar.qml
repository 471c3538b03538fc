import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// Copy, Clear, Follow and Stop under the console.
RowLayout {
    id: toolbar

    required property BrewModel model
    property theme theme
    required property ShortcutKeys keys
    readonly property var session: model.session
    // The command running now or the last one to end; null before the first.
    readonly property BrewJob job: session.currentJob

    readonly property alias copyButton: copy
    readonly property alias clearButton: clear
    readonly property alias stopButton: stop

    spacing: 12

    PanelButton {
        id: copy
        objectName: "copyButton"
        theme: toolbar.theme
        text: qsTr("Copy")
        symbol: "doc.on.doc"
        enabled: !toolbar.session.lines.empty || toolbar.session.downloads.count > 0
        help: qsTr("Copy visible output · %1").arg(toolbar.keys.text("copy"))
        onClicked: toolbar.session.copy()
    }
    PanelButton {
        id: clear
        objectName: "clearButton"
        theme: toolbar.theme
        text: qsTr("Clear")
        symbol: "trash"
        enabled: !toolbar.session.lines.empty
        help: qsTr("Clear console · %1").arg(toolbar.keys.text("clear"))
        onClicked: toolbar.session.clear()
    }
    CheckBox {
        id: follow
        objectName: "followCheckBox"
        text: qsTr("Follow")
        checked: toolbar.session.follow
        onToggled: toolbar.session.follow = checked
        focusPolicy: Qt.TabFocus
        font.pixelSize: 11
        padding: 0
        spacing: 5
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 700
        ToolTip.text: qsTr("Scroll to new output automatically")
        Accessible.name: qsTr("Follow")
        Accessible.description: ToolTip.text
        indicator: Rectangle {
            x: follow.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 14
            implicitHeight: 14
            radius: 3
            color: follow.checked ? toolbar.theme.accent : toolbar.theme.surface
            border.width: follow.checked ? 0 : 1
            border.color: toolbar.theme.fieldBorder
            Text {
                anchors.centerIn: parent
                visible: follow.checked
                text: "✓"
                font.pixelSize: 11
                font.bold: true
                color: "white"
            }
        }
        contentItem: Text {
            leftPadding: follow.indicator.width + follow.spacing
            text: follow.text
            font: follow.font
            color: toolbar.theme.text
            verticalAlignment: Text.AlignVCenter
        }
    }
    Item { Layout.fillWidth: true }
    PanelButton {
        id: stop
        objectName: "stopButton"
        theme: toolbar.theme
        text: toolbar.job?.stopping ? qsTr("Stopping") : qsTr("Stop")
        symbol: "stop.fill"
        destructive: true
        enabled: toolbar.session.busy && toolbar.session.ready && !(toolbar.job?.stopping ?? false)
        help: qsTr("Stop the running command · %1").arg(toolbar.keys.text("stop"))
        onClicked: toolbar.session.stop()
    }
}
