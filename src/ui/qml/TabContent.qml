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
    implicitHeight: shown === BrewModel.Installed ? installedPage.viewHeight
                                                  : shown === BrewModel.Updates ? updatesPage.viewHeight
                                                                                : maintenancePage.viewHeight
    // Enough for the view's controls and a row or two of its list.
    readonly property real minimumHeight: Math.min(implicitHeight, 150)
    clip: true

    // A tab's page. Its view is made the first time the tab is shown and kept afterwards, with
    // its filter, mode and scroll position: the panel opens without the tabs not looked at yet,
    // which are most of its items, and without their types.
    component Page: Item {
        id: page
        required property int tag
        required property int shown
        required property url view
        required property var properties
        // The package views ask for a homepage to be opened.
        signal openUrlRequested(url address)
        readonly property bool current: shown === tag
        readonly property real viewHeight: loader.implicitHeight
        anchors.fill: parent
        opacity: current ? 1 : 0
        visible: opacity > 0
        enabled: current
        Behavior on opacity {
            NumberAnimation {
                duration: 220
                easing.type: Easing.InOutQuad
            }
        }
        LazyLoader {
            id: loader
            anchors.fill: parent
            shown: page.current
            file: page.view
            properties: page.properties
        }
        // The maintenance view has no such signal.
        Connections {
            target: loader.item
            ignoreUnknownSignals: true
            function onOpenUrlRequested(address) {
                page.openUrlRequested(address)
            }
        }
    }

    Page {
        id: maintenancePage
        objectName: "maintenancePage"
        tag: BrewModel.Maintenance
        shown: content.shown
        view: Qt.resolvedUrl("MaintenanceSection.qml")
        properties: ({
            model: Qt.binding(() => content.model),
            theme: Qt.binding(() => content.theme),
            keys: Qt.binding(() => content.keys)
        })
    }
    Page {
        id: installedPage
        objectName: "installedPage"
        tag: BrewModel.Installed
        shown: content.shown
        view: Qt.resolvedUrl("InstalledView.qml")
        onOpenUrlRequested: (address) => content.openUrlRequested(address)
        properties: ({
            model: Qt.binding(() => content.model),
            theme: Qt.binding(() => content.theme)
        })
    }
    Page {
        id: updatesPage
        objectName: "updatesPage"
        tag: BrewModel.Updates
        shown: content.shown
        view: Qt.resolvedUrl("UpdatesView.qml")
        onOpenUrlRequested: (address) => content.openUrlRequested(address)
        properties: ({
            model: Qt.binding(() => content.model),
            theme: Qt.binding(() => content.theme),
            keys: Qt.binding(() => content.keys)
        })
    }
}
