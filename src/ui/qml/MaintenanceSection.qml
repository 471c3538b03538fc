pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The Maintenance tab: the tiles of the maintenance catalogue in a scrolling two-column grid,
// and the Brewfile row.
ColumnLayout {
    id: section
    objectName: "maintenanceSection"

    required property BrewModel model
    property theme theme
    required property ShortcutKeys keys
    readonly property bool canStart: model.session.canRun

    spacing: 10

    ScrollView {
        id: scroller
        objectName: "maintenanceScroll"
        Layout.fillWidth: true
        Layout.preferredHeight: 287
        // On a short screen the grid gives up height first (it scrolls); the Brewfile row stays.
        Layout.fillHeight: true
        Layout.minimumHeight: 67
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        contentWidth: availableWidth

        GridLayout {
            width: scroller.availableWidth - 12
            columns: 2
            rowSpacing: 10
            columnSpacing: 10

            Repeater {
                model: section.model.tools.actions
                delegate: ActionTile {
                    required property var record
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    Layout.preferredWidth: 10
                    brewAction: record
                    theme: section.theme
                    enabled: section.canStart
                    shortcutText: section.keys.has(record.command)
                                  ? section.keys.text(record.command) : ""
                    onClicked: section.model.tools.perform(record)
                }
            }
        }
    }

    BrewfileRow {
        model: section.model
        theme: section.theme
        keys: section.keys
        enabled: section.canStart
    }
}
