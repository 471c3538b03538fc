import QtQuick
import QtQuick.Layouts
import Cellarix.Ui

// The selected tab's view: Installed, Updates, or the maintenance section for any other value.
// A change of tab cross-fades the two views over 0.22 s.
Item {
    id: content
    objectName: "tabContent"

    required property BrewModel model
    property theme theme
    required property ShortcutKeys keys
    readonly property string shown: model.selectedTab === "Installed" || model.selectedTab === "Updates"
                                    ? model.selectedTab : "Maintenance"

    implicitHeight: maintenance.implicitHeight

    component Page: Item {
        required property string tag
        anchors.fill: parent
        opacity: content.shown === tag ? 1 : 0
        visible: opacity > 0
        enabled: content.shown === tag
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
        tag: "Maintenance"
        MaintenanceSection {
            id: maintenance
            anchors.left: parent.left
            anchors.right: parent.right
            model: content.model
            theme: content.theme
            keys: content.keys
        }
    }
    Page {
        objectName: "installedPage"
        tag: "Installed"
        PackageListPlaceholder {
            anchors.fill: parent
            rows: content.model.inventory.filteredPackages
            theme: content.theme
            primaryText: (record) => record.name
            secondaryText: (record) => record.version
            emptyText: content.model.inventory.inventoryLoaded ? "Nothing installed."
                                                               : "Installed packages appear here."
            statusText: content.model.inventory.inventoryError
        }
    }
    Page {
        objectName: "updatesPage"
        tag: "Updates"
        PackageListPlaceholder {
            anchors.fill: parent
            rows: content.model.updates.updates
            theme: content.theme
            primaryText: (record) => record.name
            secondaryText: (record) => record.installedVersions.join(", ") + " → "
                                       + record.currentVersion
            emptyText: content.model.updates.updatesLoaded ? "Everything is up to date."
                                                           : "Check for updates with " + content.keys.text("check") + "."
            statusText: content.model.updates.updatesError
        }
    }
}
