import QtQuick
import QtQuick.Layouts
import Cellarix.Ui

// The Installed tab: the installed packages (filter, details, uninstall) or, in its second mode,
// a Homebrew search with details and install. The mode is the model's `installedTabMode`.
Item {
    id: view
    objectName: "installedView"

    required property BrewModel model
    property theme theme
    readonly property bool searchMode: model.inventory.installedTabMode === Inventory.Search

    signal openUrlRequested(url address)

    // The inventory is read the first time the installed mode is on screen once Homebrew is
    // found, and never again by itself.
    function loadIfShown() {
        if (visible && !searchMode)
            model.inventory.loadInstalledIfNeeded()
    }
    onVisibleChanged: loadIfShown()
    onSearchModeChanged: loadIfShown()
    Connections {
        target: view.model.session
        function onReadyChanged() {
            view.loadIfShown()
        }
    }
    Component.onCompleted: loadIfShown()

    implicitHeight: 300

    ColumnLayout {
        anchors.fill: parent
        spacing: 9

        SegmentedTabBar {
            objectName: "installedModeBar"
            theme: view.theme
            selection: view.model.inventory.installedTabMode
            tabs: [
                { tag: Inventory.Installed, name: "Installed", title: qsTr("Installed") },
                { tag: Inventory.Search, name: "Search", title: qsTr("Search & Install") }
            ]
            onActivated: (tag) => view.model.inventory.installedTabMode = tag
            Accessible.name: qsTr("Installed tab mode")
        }
        InstalledModeView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !view.searchMode
            model: view.model
            theme: view.theme
            onOpenUrlRequested: (address) => view.openUrlRequested(address)
        }
        SearchModeView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.searchMode
            model: view.model
            theme: view.theme
            onOpenUrlRequested: (address) => view.openUrlRequested(address)
        }
    }
}
