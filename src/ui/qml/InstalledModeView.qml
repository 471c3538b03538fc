pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The installed formulae and casks: the filter, the summary, the uninstall confirmation and the
// list, built lazily row by row.
ColumnLayout {
    id: mode
    objectName: "installedMode"

    required property BrewModel model
    property theme theme

    readonly property Inventory inventory: model.inventory
    readonly property CommandSession session: model.session
    readonly property bool canRun: session.canRun
    readonly property color errorColor: Qt.rgba(0.85, 0.2, 0.17, 1)

    signal openUrlRequested(url address)

    spacing: 9

    SearchStrip {
        objectName: "installedSearch"
        theme: mode.theme
        text: mode.inventory.filterText
        placeholder: qsTr("Search installed apps and formulae")
        accessibleName: qsTr("Search installed packages")
        mainSymbol: "arrow.clockwise"
        mainHelp: qsTr("Refresh installed packages")
        mainAccessibleName: qsTr("Refresh installed packages")
        mainEnabled: mode.canRun
        onEdited: (text) => mode.inventory.filterText = text
        onCleared: mode.inventory.filterText = ""
        onMainTriggered: mode.inventory.refreshInstalled()
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: "installedSummary"
            Layout.fillWidth: true
            // No count before the list was ever loaded: "0 packages" would be news it is not.
            text: mode.inventory.inventoryLoaded
                  ? qsTr("%n package(s) · Homebrew only", "", mode.inventory.filteredPackages.count)
                  : mode.inventory.loadingInventory ? qsTr("Loading installed packages…")
                  : qsTr("Installed list not loaded yet")
            font.pixelSize: 10
            color: mode.theme.secondaryText
        }
        Text {
            objectName: "installedStale"
            visible: mode.inventory.inventoryStale
            text: qsTr("Refresh to verify changes")
            font.pixelSize: 10
            color: mode.theme.warning
        }
    }

    Text {
        objectName: "untrustedTaps"
        visible: text.length > 0
        Layout.fillWidth: true
        text: mode.inventory.untrustedTapNotice
        font.pixelSize: 11
        color: mode.theme.warning
        wrapMode: Text.Wrap
    }

    Text {
        objectName: "installedError"
        visible: text.length > 0
        Layout.fillWidth: true
        text: mode.inventory.inventoryError
        font.pixelSize: 11
        color: mode.errorColor
        wrapMode: Text.Wrap
    }

    ConfirmCard {
        objectName: "uninstallCard"
        visible: mode.inventory.hasUninstallCandidate
        theme: mode.theme
        title: qsTr("Uninstall %1?").arg(mode.inventory.uninstallCandidate.name)
        symbol: "trash"
        body: qsTr("Homebrew will remove this package. Dependency checks remain enabled.")
        command: "brew " + Array.from(mode.inventory.uninstallCandidate.uninstallArguments).join(" ")

        PanelButton {
            objectName: "cancelUninstall"
            theme: mode.theme
            text: qsTr("Cancel")
            onClicked: mode.inventory.clearUninstallCandidate()
        }
        PanelButton {
            objectName: "confirmUninstall"
            theme: mode.theme
            text: qsTr("Confirm Uninstall")
            destructive: true
            enabled: mode.canRun
            onClicked: mode.inventory.uninstall(mode.inventory.uninstallCandidate.id)
        }
    }

    // Above the rows: the reading indicator, or what stands in for an empty list.
    ListIndicator {
        objectName: "installedLoading"
        visible: mode.inventory.loadingInventory
        Layout.fillWidth: true
        theme: mode.theme
        text: qsTr("Reading installed packages…")
    }
    ListNotice {
        objectName: "installedEmpty"
        visible: !mode.inventory.loadingInventory
                 && mode.inventory.filteredPackages.count === 0
        Layout.fillWidth: true
        symbol: "shippingbox"
        symbolColor: mode.theme.secondaryText
        Text {
            objectName: "installedEmptyText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: !mode.inventory.inventoryLoaded
                  ? qsTr("Your installed packages will appear here")
                  : mode.inventory.filterText.length === 0
                    ? qsTr("No Homebrew packages installed")
                    : qsTr("No matching packages")
            font.pixelSize: 11
            color: mode.theme.secondaryText
            wrapMode: Text.Wrap
        }
        PanelButton {
            objectName: "loadInstalled"
            Layout.alignment: Qt.AlignHCenter
            visible: !mode.inventory.inventoryLoaded
            theme: mode.theme
            text: qsTr("Load Installed Packages")
            enabled: mode.canRun
            onClicked: mode.inventory.refreshInstalled()
        }
    }

    ListView {
        id: list
        objectName: "installedList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 7
        reuseItems: true
        // Rows show no highlight: an invisible one would still slide toward the current row
        // after rows come and go, redrawing the list for seconds over thousands of rows.
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        model: mode.inventory.filteredPackages
        ScrollBar.vertical: ScrollBar {}

        delegate: CatalogueRow {
            id: row
            objectName: "installedRow_" + record.id
            width: ListView.view.width - 12
            model: mode.model
            theme: mode.theme
            active: mode.visible && mode.enabled
            onOpenUrlRequested: (address) => mode.openUrlRequested(address)

            trailing: PanelButton {
                objectName: "uninstallButton"
                theme: mode.theme
                text: qsTr("Uninstall")
                destructive: true
                enabled: mode.canRun && row.record.canUninstall
                Accessible.name: qsTr("Uninstall %1").arg(row.record.name)
                onClicked: mode.inventory.requestUninstall(row.record.id)
            }
        }
    }
}
