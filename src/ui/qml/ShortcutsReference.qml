pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The content of the keyboard shortcuts window: a header, then each group of shortcuts under its
// upper-case heading, one row per shortcut with its key combination on a key cap. The colours
// are those of the appearance the window was last shown with.
Rectangle {
    id: reference
    objectName: "shortcutsReference"

    // Set each time the window is shown, and only then.
    property string appearance
    property bool systemIsDark: false
    // [{heading, entries: [shortcutEntry]}], in the window's group order.
    property var groups: []
    readonly property theme theme: Themes.resolve(appearance, systemIsDark)

    implicitWidth: 360
    implicitHeight: 460
    color: theme.panelColor

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10
            SymbolIcon {
                symbol: "keyboard"
                color: reference.theme.accent
                size: 18
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "shortcutsTitle"
                    text: qsTr("Keyboard Shortcuts")
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: reference.theme.text
                }
                Text {
                    text: qsTr("Active while this panel is open.")
                    font.pixelSize: 10
                    color: reference.theme.secondaryText
                }
            }
        }
        Divider {
            lineColor: reference.theme.surfaceBorder
        }
        ScrollView {
            id: scroll
            objectName: "shortcutsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 14

                Repeater {
                    model: reference.groups
                    delegate: ColumnLayout {
                        id: section
                        required property var modelData
                        required property int index
                        objectName: "shortcutSection"
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: section.index === 0 ? 16 : 0
                        Layout.bottomMargin: section.index === reference.groups.length - 1 ? 16 : 0
                        spacing: 6

                        Text {
                            objectName: "shortcutHeading"
                            text: section.modelData.heading
                            font.pixelSize: 10
                            font.bold: true
                            color: reference.theme.secondaryText
                        }
                        Repeater {
                            model: section.modelData.entries
                            delegate: RowLayout {
                                id: row
                                required property shortcutEntry modelData
                                objectName: "shortcutRow"
                                Layout.fillWidth: true
                                Accessible.role: Accessible.StaticText
                                Accessible.name: qsTranslate("KeyboardShortcuts", row.modelData.title) + ": "
                                                 + row.modelData.nativeText

                                Text {
                                    Layout.fillWidth: true
                                    text: qsTranslate("KeyboardShortcuts", row.modelData.title)
                                    font.pixelSize: 12
                                    color: reference.theme.text
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                                // The key cap, in the desktop's own notation ("Ctrl+Shift+R").
                                Rectangle {
                                    implicitWidth: keyText.implicitWidth + 16
                                    implicitHeight: keyText.implicitHeight + 6
                                    radius: 6
                                    color: reference.theme.surface
                                    border.width: 1
                                    border.color: reference.theme.surfaceBorder
                                    Text {
                                        id: keyText
                                        objectName: "shortcutKeyCap"
                                        anchors.centerIn: parent
                                        text: row.modelData.nativeText
                                        font.pixelSize: 11
                                        font.weight: Font.DemiBold
                                        color: reference.theme.text
                                        Accessible.ignored: true
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
