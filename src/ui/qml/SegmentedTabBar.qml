pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// The panel's small tab strip: text buttons on a rounded field, with a raised pill behind the
// selected one that springs to a newly chosen tab. The bar holds no state of its own: it shows
// `selection` and asks for a change through `activated(tag)`, so the owner keeps its binding:
//   SegmentedTabBar {
//       theme: panel.theme
//       tabs: [{ tag: BrewModel.Maintenance, name: "Maintenance", title: qsTr("Maintenance") },
//              { tag: BrewModel.Installed, name: "Installed", title: qsTr("Installed") }]
//       selection: model.selectedTab
//       onActivated: (tag) => model.selectedTab = tag
//   }
// A selection that matches no tab shows no pill and no highlighted tab.
Rectangle {
    id: bar
    objectName: "segmentedTabBar"

    // The selected tab's tag: a string or an enumeration value, compared with `===`.
    property var selection
    property theme theme
    // The tabs in order, each { tag, title } and an optional `name`; `tag` is the identity the
    // selection holds, the button is called "tab_" + `name` (the tag when there is no name).
    property var tabs: []

    // Clicking a tab (the selected one too) asks for its tag.
    signal activated(var tag)

    readonly property int selectedIndex: {
        for (let i = 0; i < tabs.length; ++i) {
            if (tabs[i].tag === selection)
                return i
        }
        return -1
    }
    readonly property Item selectedButton: selectedIndex >= 0 && selectedIndex < buttons.count
                                           ? buttons.itemAt(selectedIndex) : null

    // The pill moves like a spring with a response of 0.32 s and a damping fraction of 0.86.
    // For a unit mass, a spring of response r and damping fraction z has the stiffness
    // (2*pi/r)^2 and the damping coefficient 4*pi*z/r. SpringAnimation integrates in fixed
    // 16 ms steps and adds `spring * distance - damping * velocity` to the velocity once per
    // step, so its `spring` and `damping` are those continuous coefficients times the step:
    // spring = (2*pi/0.32)^2 * 0.016 = 6.17 and damping = 4*pi*0.86/0.32 * 0.016 = 0.54.
    readonly property real springResponse: 0.32
    readonly property real springDampingFraction: 0.86
    readonly property real springStep: 0.016
    readonly property real springStiffness: Math.pow(2 * Math.PI / springResponse, 2) * springStep
    readonly property real springDamping: 4 * Math.PI * springDampingFraction / springResponse
                                          * springStep

    // The tab the pill stands on, -1 while it is hidden.
    property int pillIndex: -1

    // Puts the pill behind the selected tab: sliding when it moves from one tab to another,
    // at once when it appears or the tab only changed size.
    function placePill() {
        const button = selectedButton
        if (!button) {
            pill.visible = false
            pillIndex = -1
            return
        }
        const slide = pillIndex >= 0 && pillIndex !== selectedIndex
        slideX.enabled = slide
        slideWidth.enabled = slide
        pill.x = row.x + button.x
        pill.y = row.y + button.y
        pill.width = button.width
        pill.height = button.height
        pill.visible = true
        pillIndex = selectedIndex
    }

    onSelectedButtonChanged: placePill()

    implicitWidth: row.implicitWidth + 2 * row.x
    implicitHeight: row.implicitHeight + 2 * row.y
    width: implicitWidth
    height: implicitHeight
    radius: 10
    color: theme.field
    border.width: 1
    border.color: theme.fieldBorder

    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("Section")

    Item {
        id: pill
        objectName: "selectedPill"
        visible: false

        Behavior on x {
            id: slideX
            SpringAnimation {
                spring: bar.springStiffness
                damping: bar.springDamping
                epsilon: 0.25
            }
        }
        Behavior on width {
            id: slideWidth
            SpringAnimation {
                spring: bar.springStiffness
                damping: bar.springDamping
                epsilon: 0.25
            }
        }

        // Shadow: black at 14 %, 1 pt down, softened by a wider, fainter edge (the software
        // renderer has no blur).
        Rectangle {
            x: -0.75
            y: 0.25
            width: parent.width + 1.5
            height: parent.height + 1.5
            radius: 7.75
            color: Qt.rgba(0, 0, 0, 0.06)
        }
        Rectangle {
            y: 1
            width: parent.width
            height: parent.height
            radius: 7
            color: Qt.rgba(0, 0, 0, 0.10)
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: bar.theme.surface
            border.width: 1
            border.color: bar.theme.surfaceBorder
        }
    }

    Row {
        id: row
        x: 4
        y: 4
        spacing: 4

        Repeater {
            id: buttons
            model: bar.tabs

            // A TabButton, so that screen readers are told a page tab: a Button's own role
            // replaces any other role given to it once accessibility comes on.
            delegate: TabButton {
                id: tab

                required property var modelData
                required property int index
                readonly property bool isSelected: tab.index === bar.selectedIndex

                objectName: "tab_" + (tab.modelData.name ?? tab.modelData.tag)
                text: tab.modelData.title
                // The selection is the bar's; a click only reports it.
                checkable: false
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                font.pixelSize: 12
                font.weight: Font.DemiBold

                contentItem: Text {
                    text: tab.text
                    font: tab.font
                    color: tab.isSelected ? bar.theme.text : bar.theme.secondaryText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    maximumLineCount: 1
                }
                background: Item {}
                // Only the tab's rounded rectangle (radius 7) takes clicks.
                containmentMask: QtObject {
                    function contains(point: point): bool {
                        const r = 7
                        const cx = Math.min(Math.max(point.x, r), tab.width - r)
                        const cy = Math.min(Math.max(point.y, r), tab.height - r)
                        return point.x >= 0 && point.y >= 0 && point.x <= tab.width
                               && point.y <= tab.height
                               && (point.x - cx) * (point.x - cx) + (point.y - cy) * (point.y - cy)
                                  <= r * r
                    }
                }

                onClicked: bar.activated(tab.modelData.tag)
                onXChanged: if (tab.isSelected) bar.placePill()
                onWidthChanged: if (tab.isSelected) bar.placePill()

                ToolTip.visible: hovered
                ToolTip.delay: 700
                ToolTip.text: qsTr("Show %1").arg(tab.modelData.title)

                Accessible.role: Accessible.PageTab
                Accessible.name: tab.modelData.title
                // A page tab has no press action of its own; a screen reader's press selects it.
                Accessible.onPressAction: bar.activated(tab.modelData.tag)
                Accessible.description: qsTr("Show %1").arg(tab.modelData.title)
                Accessible.selectable: true
                Accessible.selected: tab.isSelected
            }
        }
    }
}
