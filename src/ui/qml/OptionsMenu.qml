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
    readonly property var updater: model.appUpdate
    readonly property int percent: Math.floor(updater.updateInstallProgress * 100)
    readonly property bool offersUpdate: !updater.installingUpdate && updater.appUpdateAvailable
                                         && updater.latestAppVersion.length > 0

    signal shortcutsWindowRequested()
    signal documentationRequested()

    font.pixelSize: 12

    // A line that only informs (not clickable).
    component InfoItem: MenuItem {
        enabled: false
        height: visible ? implicitHeight : 0
    }
    component ActionItem: MenuItem {
        height: visible ? implicitHeight : 0
    }

    InfoItem {
        objectName: "menuInstallProgress"
        visible: menu.updater.installingUpdate
        text: menu.updater.updateInstallStage.length > 0
              ? menu.updater.updateInstallStage + " " + menu.percent + "%" : "Updating…"
    }
    ActionItem {
        objectName: "menuInstallUpdate"
        visible: menu.offersUpdate
        text: "Update to " + menu.updater.latestAppVersion
        onTriggered: menu.updater.installUpdate()
    }
    ActionItem {
        objectName: "menuReleaseNotes"
        visible: menu.offersUpdate
        text: "View Release Notes…"
        onTriggered: menu.updater.openAppReleasePage()
    }
    ActionItem {
        objectName: "menuCheckForUpdates"
        visible: !menu.updater.installingUpdate && !menu.offersUpdate
        enabled: !menu.updater.checkingAppUpdate
        text: menu.updater.checkingAppUpdate ? "Checking for Updates…" : "Check for Updates…"
        onTriggered: menu.updater.checkForAppUpdate(true)
    }
    InfoItem {
        objectName: "menuUpdateStatus"
        visible: menu.updater.appUpdateStatus.length > 0
        text: menu.updater.appUpdateStatus
    }
    MenuSeparator {}
    ActionItem {
        objectName: "menuShortcuts"
        text: "Keyboard Shortcuts…"
        onTriggered: menu.shortcutsWindowRequested()
    }
    ActionItem {
        objectName: "menuRetryDetection"
        text: "Retry Homebrew Detection"
        enabled: !menu.model.session.busy
        onTriggered: menu.model.prepare()
    }
    ActionItem {
        objectName: "menuDocumentation"
        text: "Homebrew Documentation"
        onTriggered: menu.documentationRequested()
    }
}
