pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// The Options menu of the header: the self-update, Keyboard Shortcuts…, Retry Homebrew
// Detection and Homebrew's documentation.
Menu {
    id: menu
    objectName: "optionsMenu"

    required property BrewModel model
    property theme theme
    // The login item and the update notifications; their toggles show only when given.
    property AutostartEntry startAtLogin: null
    property UpdateNotifier notifier: null
    readonly property var updater: model.appUpdate

    signal shortcutsWindowRequested()
    signal documentationRequested()

    font.pixelSize: 12
    // The login item may have been changed by another program since the last look.
    onAboutToShow: if (startAtLogin !== null) startAtLogin.refresh()
    topPadding: 4
    bottomPadding: 4

    background: Rectangle {
        implicitWidth: 230
        radius: 6
        color: menu.theme.surface
        border.width: 1
        border.color: menu.theme.fieldBorder
    }

    // An entry in the panel's colours; a hidden entry takes no room.
    component ActionItem: MenuItem {
        id: item
        readonly property var colours: menu.theme
        // A line of information wraps at the menu's width rather than being cut.
        property bool wraps: false
        height: visible ? implicitHeight : 0
        leftPadding: 12
        rightPadding: 12
        font.pixelSize: 12
        contentItem: Text {
            text: item.text
            font: item.font
            color: item.colours ? (item.enabled ? item.colours.text : item.colours.tertiaryText)
                                : "black"
            verticalAlignment: Text.AlignVCenter
            wrapMode: item.wraps ? Text.Wrap : Text.NoWrap
            elide: item.wraps ? Text.ElideNone : Text.ElideRight
        }
        background: Rectangle {
            implicitWidth: 230
            implicitHeight: item.visible ? 26 : 0
            x: 4
            width: item.width - 8
            radius: 4
            color: item.highlighted && item.enabled && item.colours
                   ? Qt.rgba(item.colours.accent.r, item.colours.accent.g, item.colours.accent.b, 0.2)
                   : "transparent"
        }
    }
    // A line that only informs (not clickable).
    component InfoItem: ActionItem {
        enabled: false
        wraps: true
        // As wide as the menu, never wider: the text wraps instead.
        implicitWidth: 230
        topPadding: 5
        bottomPadding: 5
    }

    InfoItem {
        objectName: "menuInstallProgress"
        visible: menu.updater.installingUpdate
        text: menu.updater.installMenuText
    }
    ActionItem {
        objectName: "menuInstallUpdate"
        visible: menu.updater.offersUpdate
        text: qsTr("Update to %1").arg(menu.updater.latestAppVersion)
        onTriggered: menu.updater.installUpdate()
    }
    ActionItem {
        objectName: "menuReleaseNotes"
        visible: menu.updater.offersUpdate
        text: qsTr("View Release Notes…")
        onTriggered: menu.updater.openAppReleasePage()
    }
    ActionItem {
        objectName: "menuCheckForUpdates"
        visible: !menu.updater.installingUpdate && !menu.updater.offersUpdate
        enabled: !menu.updater.checkingAppUpdate
        text: menu.updater.checkingAppUpdate ? qsTr("Checking for Cellarix Updates…")
                                               : qsTr("Check for Cellarix Updates…")
        onTriggered: menu.updater.checkForAppUpdate(true)
    }
    InfoItem {
        objectName: "menuUpdateStatus"
        visible: menu.updater.appUpdateStatus.length > 0
        text: menu.updater.appUpdateStatus
    }
    MenuSeparator {
        contentItem: Rectangle {
            implicitHeight: 1
            color: menu.theme.fieldBorder
        }
    }
    ActionItem {
        objectName: "menuStartAtLogin"
        visible: menu.startAtLogin !== null
        readonly property bool on: menu.startAtLogin !== null && menu.startAtLogin.enabled
        Accessible.checkable: true
        Accessible.checked: on
        text: (on ? "✓ " : "") + qsTr("Start at Login")
        Accessible.name: qsTr("Start at Login")
        onTriggered: menu.startAtLogin.enabled = !menu.startAtLogin.enabled
    }
    ActionItem {
        objectName: "menuNotifyUpdates"
        visible: menu.notifier !== null
        readonly property bool on: menu.notifier !== null && menu.notifier.enabled
        Accessible.checkable: true
        Accessible.checked: on
        text: (on ? "✓ " : "") + qsTr("Notify About Updates")
        Accessible.name: qsTr("Notify About Updates")
        onTriggered: menu.notifier.enabled = !menu.notifier.enabled
    }
    ActionItem {
        objectName: "menuShortcuts"
        text: qsTr("Keyboard Shortcuts…")
        onTriggered: menu.shortcutsWindowRequested()
    }
    ActionItem {
        objectName: "menuRetryDetection"
        text: qsTr("Retry Homebrew Detection")
        enabled: !menu.model.session.busy
        onTriggered: menu.model.prepare()
    }
    ActionItem {
        objectName: "menuDocumentation"
        text: qsTr("Homebrew Documentation")
        onTriggered: menu.documentationRequested()
    }
}
