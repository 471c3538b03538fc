import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The files the running command downloads: a header counting finished files and one row per
// file with its progress bar and byte count.
Rectangle {
    id: view
    objectName: "liveDownloads"

    required property var downloads
    property theme theme
    readonly property color doneColor: "#34a853"
    // Bumped by every row change, so that the finished count is counted again.
    property int revision: 0
    readonly property int doneCount: {
        revision
        let done = 0
        for (let i = 0; i < downloads.count; ++i) {
            if (downloads.get(i).done)
                ++done
        }
        return done
    }

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 20
    color: Qt.rgba(theme.accent.r, theme.accent.g, theme.accent.b, 0.08)
    Accessible.role: Accessible.List
    Accessible.name: header.text

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 7

        RowLayout {
            spacing: 8
            SymbolIcon {
                symbol: "arrow.down.circle.fill"
                color: view.theme.accent
                size: 12
            }
            Text {
                id: header
                objectName: "downloadsHeader"
                Layout.fillWidth: true
                text: view.downloads.count === 1 ? "Downloading 1 item"
                                                 : "Downloading " + view.downloads.count + " items"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: view.theme.text
            }
            Text {
                objectName: "downloadsDone"
                text: view.doneCount + "/" + view.downloads.count + " done"
                font.pixelSize: 10
                font.weight: Font.Medium
                color: view.theme.secondaryText
            }
        }

        Repeater {
            id: repeater
            model: view.downloads
            delegate: RowLayout {
                id: entryRow
                required property var record
                Layout.fillWidth: true
                spacing: 8
                onRecordChanged: view.revision++
                Accessible.role: Accessible.ListItem
                Accessible.name: record.name + ". " + (record.done ? "Downloaded" : "Downloading")
                                 + ". " + record.byteSummary + "."

                Item {
                    implicitWidth: 14
                    implicitHeight: 11
                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: entryRow.record.done ? "checkmark.circle.fill" : "arrow.down.circle"
                        color: entryRow.record.done ? view.doneColor : view.theme.accent
                        size: 11
                    }
                }
                Text {
                    Layout.preferredWidth: 150
                    text: entryRow.record.name
                    font.family: "monospace"
                    font.pixelSize: 10 // 10.5 pt: pixel sizes are whole numbers
                    font.weight: Font.Medium
                    color: view.theme.text
                    elide: Text.ElideMiddle
                    HoverHandler { id: nameHover }
                    ToolTip.visible: nameHover.hovered
                    ToolTip.delay: 700
                    ToolTip.text: entryRow.record.name
                }
                Rectangle {
                    readonly property color barColor: entryRow.record.done ? view.doneColor
                                                                          : view.theme.accent
                    Layout.fillWidth: true
                    implicitHeight: 5
                    radius: 2.5
                    color: Qt.rgba(barColor.r, barColor.g, barColor.b, 0.18)
                    Rectangle {
                        width: Math.max(0, parent.width * entryRow.record.fraction)
                        height: parent.height
                        radius: 2.5
                        color: parent.barColor
                    }
                }
                Text {
                    Layout.preferredWidth: 130
                    horizontalAlignment: Text.AlignRight
                    text: entryRow.record.byteSummary
                    font.family: "monospace"
                    font.pixelSize: 10
                    color: view.theme.secondaryText
                    elide: Text.ElideLeft
                }
            }
        }
    }
}
