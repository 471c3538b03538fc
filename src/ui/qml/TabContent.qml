import QtQuick
import Cellarix.Ui

// The selected tab's view: Installed, Updates, or the maintenance section for any other value.
// A change of tab cross-fades the two views over 0.22 s.
Item {
    id: content
    objectName: "tabContent"

    required property BrewModel model
    property theme theme
    required property ShortcutKeys keys
    readonly property int shown: model.selectedTab === BrewModel.Installed
                                 || model.selectedTab === BrewModel.Updates ? model.selectedTab
                                                                            : BrewModel.Maintenance

    // A package's homepage to open in the browser.
    signal openUrlRequested(url address)

    // The area would be as tall as the view it shows (the panel follows); the view fading out
    // is clipped to it. On a short screen the panel gives it less, down to `minimumHeight`:
    // each view then shortens its own scrolling list, so nothing scrolls inside a scroll.
    implicitHeight: shown === BrewModel.Installed ? installed.implicitHeight
                                                  : shown === BrewModel.Updates ? updates.implicitHeight
                                                                                : maintenance.implicitHeight
    // Enough for the view's controls and a row or two of its list.
    readonly property real minimumHeight: Math.min(implicitHeight, 150)
    clip: true

    component Page: Item {
        required property int tag
        required property int shown
        anchors.fill: parent
        opacity: shown === tag ? 1 : 0
        visible: opacity > 0
        enabled: shown === tag
        Behavior on opacity {
            NumberAnimation {
                duration: 220
                easing.type: Easing.InOutQuad
            }
        }
    }

    Page {
        id: maintenancePage
        objectName: "maintenancePage"
        tag: BrewModel.Maintenance
        shown: content.shown
        MaintenanceSection {
            id: maintenance
            anchors.fill: parent
            model: content.model
            theme: content.theme
            keys: content.keys
        }
    }
    Page {
        objectName: "installedPage"
        tag: BrewModel.Installed
        shown: content.shown
        InstalledView {
            id: installed
            anchors.fill: parent
            model: content.model
            theme: content.theme
            onOpenUrlRequested: (address) => content.openUrlRequested(address)
        }
    }
    Page {
        objectName: "updatesPage"
        tag: BrewModel.Updates
        shown: content.shown
        UpdatesView {
            id: updates
            anchors.fill: parent
            model: content.model
            theme: content.theme
            keys: content.keys
            onOpenUrlRequested: (address) => content.openUrlRequested(address)
        }
    }
}
