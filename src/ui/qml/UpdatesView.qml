pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The Updates tab: the outdated packages of the last check, a filter by name, Check and
// Refresh definitions, Upgrade All and one Upgrade per package. The first check runs when the
// tab is first shown once Homebrew is found.
Item {
    id: view
    objectName: "updatesView"

    required property BrewModel model
    property theme theme
    // The key bindings, for the shortcuts the help texts name.
    required property ShortcutKeys keys

    readonly property Updates updates: model.updates
    readonly property CommandSession session: model.session
    readonly property bool canRun: session.canRun
    readonly property color errorColor: Qt.rgba(0.85, 0.2, 0.17, 1)

    signal openUrlRequested(url address)

    // The interface font, for the lines of a row that are not monospaced.
    FontMetrics {
        id: uiFont
    }

    function loadIfShown() {
        if (visible)
            updates.loadUpdatesIfNeeded()
    }
    onVisibleChanged: loadIfShown()
    Connections {
        target: view.session
        function onReadyChanged() {
            view.loadIfShown()
        }
    }
    Component.onCompleted: loadIfShown()

    implicitHeight: 270

    ColumnLayout {
        anchors.fill: parent
        spacing: 9

        RowLayout {
            objectName: "updatesCommandRow"
            Layout.fillWidth: true
            spacing: 8
            enabled: view.canRun

            SearchStrip {
                objectName: "updatesSearch"
                theme: view.theme
                spacing: 6
                opacity: enabled ? 1 : 0.55
                text: view.updates.filterText
                placeholder: qsTr("Search updates")
                accessibleName: qsTr("Search updates")
                onEdited: (text) => view.updates.filterText = text
                onCleared: view.updates.filterText = ""
            }
            PanelButton {
                objectName: "checkButton"
                theme: view.theme
                text: qsTr("Check")
                help: qsTr("Check current Homebrew definitions · %1").arg(view.keys.text("check"))
                onClicked: view.updates.checkUpdates(false)
            }
            PanelButton {
                objectName: "refreshDefinitionsButton"
                theme: view.theme
                text: qsTr("Refresh definitions")
                help: qsTr("Fetch current definitions, then check for updates · %1")
                      .arg(view.keys.text("refreshdef"))
                onClicked: view.updates.refreshDefinitions()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "updatesSummary"
                Layout.fillWidth: true
                // No count before the first check: "0 available" would be news it is not.
                text: view.updates.updatesLoaded
                      ? qsTr("%n available", "", view.updates.outdated.count) + " · "
                        + qsTr("%n pinned", "", view.updates.pinnedCount)
                      : qsTr("Not checked yet")
                font.pixelSize: 11
                color: view.theme.secondaryText
            }
            PanelButton {
                objectName: "upgradeAllButton"
                theme: view.theme
                text: qsTr("Upgrade All")
                enabled: view.updates.canUpgradeAll
                onClicked: view.updates.upgradeAll()
            }
        }

        Text {
            objectName: "updatesError"
            visible: text.length > 0
            Layout.fillWidth: true
            text: view.updates.updatesError
            font.pixelSize: 11
            color: view.errorColor
            wrapMode: Text.Wrap
        }
        // Homebrew's outdated list silently leaves out an untrusted tap's packages, as its
        // installed list does: the same line names the tap here once the installed list has
        // found it, so a missing update is never a silent one.
        Text {
            objectName: "updatesUntrustedTaps"
            visible: text.length > 0
            Layout.fillWidth: true
            text: view.model.inventory.untrustedTapNotice
            font.pixelSize: 11
            color: view.theme.warning
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "updatesStale"
            visible: view.updates.updatesStale
            Layout.fillWidth: true
            text: qsTr("Results may be stale. Check again before upgrading.")
            font.pixelSize: 11
            color: view.theme.warning
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "updatesChecked"
            Layout.fillWidth: true
            text: isNaN(view.updates.updatesChecked.getTime())
                  ? qsTr("Checks Homebrew formulae and casks")
                  : qsTr("Checked %1 · Standard Homebrew update rules")
                    .arg(view.updates.updatesChecked.toLocaleTimeString(Qt.locale(),
                                                                        Locale.ShortFormat))
            font.pixelSize: 10
            color: view.theme.secondaryText
        }

        // Above the rows: the checking indicator, or the green block for an empty list.
        ListIndicator {
            objectName: "updatesLoading"
            visible: view.updates.checkingUpdates
            Layout.fillWidth: true
            theme: view.theme
            padding: 20
            text: qsTr("Checking Homebrew…")
        }
        ListNotice {
            objectName: "noUpdates"
            visible: !view.updates.checkingUpdates && view.updates.updatesLoaded
                     && view.updates.outdated.count === 0
            Layout.fillWidth: true
            padding: 18
            spacing: 6
            symbol: "checkmark.circle"
            symbolColor: "#34a853"
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("No updates in current definitions")
                font.pixelSize: 11
                color: view.theme.text
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Use Refresh definitions to fetch the newest package data.")
                font.pixelSize: 10
                color: view.theme.secondaryText
                wrapMode: Text.Wrap
            }
        }

        ListView {
            id: list
            objectName: "updatesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 7
            reuseItems: true
            // Rows show no highlight: an invisible one would still slide toward the current row
            // after rows come and go, redrawing the list for seconds over thousands of rows.
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            model: view.updates.filteredOutdated
            ScrollBar.vertical: ScrollBar {}

            delegate: PackageRow {
                id: row
                required property packageUpdate record
                // Qt 6.4's linter does not resolve the enums of a registered gadget (PackageKind), which the
                // engine does: the comparison is checked by the view tests instead.
                // qmllint disable unqualified
                readonly property bool isCask: record.packageKind === PackageKind.App
                // qmllint enable unqualified

                objectName: "updateRow_" + record.id
                width: ListView.view.width - 12
                model: view.model
                theme: view.theme
                active: view.visible && view.enabled
                lineSpacing: 4
                symbol: isCask ? "app.badge" : "shippingbox.fill"
                packageName: record.displayName
                detail: Array.from(record.installedVersions).join(", ") + " → " + record.currentVersion
                detailLine.font.family: "monospace"
                detailLine.font.pixelSize: 11
                detailLine.color: view.theme.accent
                meta: record.pinned ? qsTr("%1 · Pinned").arg(record.kindTitle) : record.kindTitle
                metaLine.font.family: uiFont.font.family
                infoId: record.id
                onOpenUrlRequested: (address) => view.openUrlRequested(address)

                trailing: PanelButton {
                    objectName: "upgradeButton"
                    theme: view.theme
                    text: qsTr("Upgrade")
                    enabled: view.canRun && !row.record.pinned && row.record.valid
                             && !view.updates.updatesStale
                    Accessible.name: qsTr("Upgrade %1 to %2").arg(row.record.displayName)
                                                             .arg(row.record.currentVersion)
                    onClicked: view.updates.upgrade(row.record.id)
                }
            }
        }
    }
}
