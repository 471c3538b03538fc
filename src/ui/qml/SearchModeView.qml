pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// Searching Homebrew and installing a result: the query (run with Return), the result count,
// the install confirmation and the results.
ColumnLayout {
    id: mode
    objectName: "searchMode"

    required property BrewModel model
    property theme theme

    readonly property PackageSearch search: model.search
    readonly property CommandSession session: model.session
    readonly property bool canRun: session.canRun
    readonly property color errorColor: Qt.rgba(0.85, 0.2, 0.17, 1)

    signal openUrlRequested(url address)

    spacing: 9

    SearchStrip {
        objectName: "packageSearch"
        theme: mode.theme
        text: mode.search.query
        placeholder: qsTr("Search Homebrew to install (press Return)")
        accessibleName: qsTr("Search Homebrew packages to install")
        mainSymbol: "return"
        mainHelp: qsTr("Search Homebrew")
        mainAccessibleName: qsTr("Run search")
        mainEnabled: mode.canRun
        onEdited: (text) => mode.search.query = text
        onCleared: mode.search.clearSearch()
        onAccepted: mode.search.searchPackages(mode.search.query)
        onMainTriggered: mode.search.searchPackages(mode.search.query)
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: "searchSummary"
            Layout.fillWidth: true
            text: mode.search.searchResults.count === 0
                  ? qsTr("Search formulae and casks, then install")
                  : qsTr("%n result(s)", "", mode.search.searchResults.count)
            font.pixelSize: 10
            color: mode.theme.secondaryText
        }
        Text {
            objectName: "searchStale"
            // "Updating" only while it is; a stale list waiting for its refresh says so.
            visible: mode.model.inventory.inventoryStale || mode.model.inventory.loadingInventory
            text: mode.model.inventory.loadingInventory ? qsTr("Installed list updating…")
                                                        : qsTr("Installed list may be out of date")
            font.pixelSize: 10
            color: mode.theme.warning
        }
    }

    Text {
        objectName: "searchError"
        visible: text.length > 0
        Layout.fillWidth: true
        text: mode.search.searchError
        font.pixelSize: 11
        color: mode.errorColor
        wrapMode: Text.Wrap
    }

    ConfirmCard {
        objectName: "installCard"
        visible: mode.search.hasInstallCandidate
        theme: mode.theme
        title: qsTr("Install %1?").arg(mode.search.installCandidate.name)
        symbol: "arrow.down.circle"
        // Qt 6.4's linter does not resolve the enums of a registered gadget (PackageKind), which the
        // engine does: the comparison is checked by the view tests instead.
        // qmllint disable unqualified
        body: mode.search.installCandidate.packageKind === PackageKind.App
              ? qsTr("Homebrew will download and install this app. Some casks may prompt for your password.")
              : qsTr("Homebrew will download and install this formula and its dependencies.")
        // qmllint enable unqualified
        command: "brew " + Array.from(mode.search.installCandidate.installArguments).join(" ")

        PanelButton {
            objectName: "cancelInstall"
            theme: mode.theme
            text: qsTr("Cancel")
            onClicked: mode.search.clearInstallCandidate()
        }
        PanelButton {
            objectName: "confirmInstall"
            theme: mode.theme
            text: qsTr("Confirm Install")
            enabled: mode.canRun
            onClicked: mode.search.install(mode.search.installCandidate.id)
        }
    }

    // Above the rows: the reading indicator, or what stands in for an empty list.
    ListIndicator {
        objectName: "searchLoading"
        visible: mode.search.searching
        Layout.fillWidth: true
        theme: mode.theme
        text: qsTr("Searching Homebrew…")
    }
    ListNotice {
        objectName: "searchIdle"
        visible: !mode.search.searching && mode.search.searchResults.count === 0
                 && !mode.search.searchPerformed
        Layout.fillWidth: true
        symbol: "magnifyingglass.circle"
        symbolColor: mode.theme.secondaryText
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Find a formula or cask to install")
            font.pixelSize: 11
            color: mode.theme.secondaryText
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Type a name and press Return.")
            font.pixelSize: 10
            color: mode.theme.secondaryText
        }
    }

    ListView {
        id: list
        objectName: "searchList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 7
        reuseItems: true
        // Rows show no highlight: an invisible one would still slide toward the current row
        // after rows come and go, redrawing the list for seconds over thousands of rows.
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        model: mode.search.searchResults
        ScrollBar.vertical: ScrollBar {}

        delegate: CatalogueRow {
            id: row
            objectName: "searchRow_" + record.id
            width: ListView.view.width - 12
            model: mode.model
            theme: mode.theme
            active: mode.visible && mode.enabled
            onOpenUrlRequested: (address) => mode.openUrlRequested(address)

            trailing: [
                RowLayout {
                    objectName: "installedLabel"
                    visible: row.record.installed
                    spacing: 4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("%1 is already installed").arg(row.record.name)
                    SymbolIcon {
                        symbol: "checkmark.circle.fill"
                        size: 11
                        color: mode.theme.accent
                    }
                    Text {
                        text: qsTr("Installed")
                        font.pixelSize: 11
                        color: mode.theme.accent
                        Accessible.ignored: true
                    }
                },
                PanelButton {
                    objectName: "installButton"
                    visible: !row.record.installed
                    theme: mode.theme
                    text: qsTr("Install")
                    enabled: mode.canRun && row.record.valid
                    Accessible.name: qsTr("Install %1").arg(row.record.name)
                    onClicked: mode.search.requestInstall(row.record.id)
                }
            ]
        }
    }
}
