import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// The self-update capsule under the version: progress while an update installs, an
// "Update to …" button when a newer release waits. The header shows it only then.
Item {
    id: badge

    required property BrewModel model
    property theme theme
    readonly property var updater: model.appUpdate
    readonly property color tint: theme.accent

    implicitWidth: updater.installingUpdate ? progress.implicitWidth : button.implicitWidth
    implicitHeight: updater.installingUpdate ? progress.implicitHeight : button.implicitHeight

    Rectangle {
        id: progress
        objectName: "updateProgressBadge"
        visible: badge.updater.installingUpdate
        implicitWidth: progressRow.implicitWidth + 14
        implicitHeight: progressRow.implicitHeight + 4
        radius: height / 2
        color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, 0.15)
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Updating Cellarix, %1 percent").arg(badge.updater.installPercent)

        Row {
            id: progressRow
            anchors.centerIn: parent
            spacing: 4
            BusySpinner {
                anchors.verticalCenter: parent.verticalCenter
                running: progress.visible
                implicitWidth: 10
                implicitHeight: 10
                Accessible.ignored: true
                color: badge.tint
            }
            Text {
                objectName: "updateProgressText"
                anchors.verticalCenter: parent.verticalCenter
                text: badge.updater.installBadgeText
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: badge.tint
                Accessible.ignored: true
            }
        }
    }

    Button {
        id: button
        objectName: "updateBadgeButton"
        visible: badge.updater.offersUpdate
        leftPadding: 7
        rightPadding: 7
        topPadding: 2
        bottomPadding: 2
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        text: qsTr("Update to %1").arg(badge.updater.latestAppVersion)
        font.pixelSize: 10
        font.weight: Font.DemiBold
        onClicked: badge.updater.installUpdate()
        ToolTip.visible: hovered
        ToolTip.delay: 700
        ToolTip.text: qsTr("Download and install Cellarix %1, then relaunch")
                      .arg(badge.updater.latestAppVersion)
        Accessible.name: qsTr("Update to Cellarix %1. Downloads, installs, and relaunches.")
                         .arg(badge.updater.latestAppVersion)
        Accessible.description: ToolTip.text
        contentItem: Row {
            spacing: 4
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "arrow.down.circle.fill"
                color: badge.tint
                size: 9
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: badge.tint
            }
        }
        background: Rectangle {
            radius: height / 2
            color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, button.down ? 0.25 : 0.15)
        }
    }
}
