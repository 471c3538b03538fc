pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The files the running command downloads: a header counting finished files and one row per
// file with its status, name, progress bar and byte count. Rows are the list model's rows: an
// update of an entry changes its row in place (no row is rebuilt while a download progresses).
// An upgrade of many packages downloads hundreds of files: a few rows show and the rest
// scroll under the header, which keeps counting them all.
Rectangle {
    id: view
    objectName: "liveDownloads"

    required property DownloadListModel downloads
    property theme theme
    // The desktop's usual green for a finished download.
    readonly property color doneColor: "#34c759"
    // Rows shown before the list scrolls; on a short screen the panel asks for fewer.
    property int maximumShownRows: 5
    readonly property int shownRows: Math.min(downloads.count, maximumShownRows)
    // Every row is one line of the name's font.
    readonly property int rowHeight: Math.max(14, Math.ceil(rowFont.height))
    // The list's height less its rows: the header, the gap under it and the margins, the same
    // whatever number of rows shows. The panel picks the rows from the room left beside it.
    readonly property real heightWithoutRows: headerRow.implicitHeight + column.spacing + 20

    // How many rows fit in `room` points.
    function rowsThatFit(room) {
        return Math.floor((room + rowColumn.spacing) / (rowHeight + rowColumn.spacing))
    }

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 20
    color: Qt.rgba(theme.accent.r, theme.accent.g, theme.accent.b, 0.08)
    Accessible.role: Accessible.List
    Accessible.name: header.text

    FontMetrics {
        id: rowFont
        font.family: "monospace"
        font.pixelSize: 10
        font.weight: Font.Medium
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 7

        RowLayout {
            id: headerRow
            Layout.fillWidth: true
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
                Layout.minimumWidth: 0
                text: qsTr("Downloading %n item(s)", "", view.downloads.count)
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: view.theme.text
                elide: Text.ElideRight
            }
            // Fixed-width digits, so that the counter does not jitter as it counts.
            Text {
                objectName: "downloadsDone"
                text: qsTr("%1/%2 done").arg(view.downloads.doneCount).arg(view.downloads.count)
                font.family: "monospace"
                font.pixelSize: 10
                font.weight: Font.Medium
                color: view.theme.secondaryText
            }
        }

        Flickable {
            id: rowScroller
            objectName: "downloadScroller"
            readonly property bool scrolls: contentHeight > height

            Layout.fillWidth: true
            implicitHeight: view.shownRows > 0
                            ? view.shownRows * view.rowHeight + (view.shownRows - 1) * rowColumn.spacing
                            : 0
            contentWidth: width
            contentHeight: rowColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                objectName: "downloadScrollBar"
                policy: rowScroller.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: rowColumn
                // Room for the scroll bar when there is one.
                width: rowScroller.width - (rowScroller.scrolls ? 12 : 0)
                spacing: 7

                Repeater {
                    id: rows
                    objectName: "downloadRows"
                    model: view.downloads
                    delegate: RowLayout {
                        id: entryRow
                        objectName: "downloadRow"
                        required property downloadEntry record
                        readonly property color barColor: entryRow.record.done ? view.doneColor
                                                                               : view.theme.accent

                        Layout.fillWidth: true
                        // Every row as tall as the list reckons with, so that exactly the first rows show.
                        Layout.preferredHeight: view.rowHeight
                        Layout.minimumHeight: view.rowHeight
                        Layout.maximumHeight: view.rowHeight
                        spacing: 8
                        Accessible.role: Accessible.ListItem
                        Accessible.name: (entryRow.record.done ? qsTr("%1. Downloaded. %2.")
                                                               : qsTr("%1. Downloading. %2."))
                                         .arg(entryRow.record.name).arg(entryRow.record.byteSummary)

                        Item {
                            Layout.preferredWidth: 14
                            Layout.minimumWidth: 14
                            Layout.maximumWidth: 14
                            implicitHeight: 11
                            SymbolIcon {
                                objectName: "downloadStatusIcon"
                                anchors.centerIn: parent
                                symbol: entryRow.record.done ? "checkmark.circle.fill" : "arrow.down.circle"
                                color: entryRow.barColor
                                size: 11
                            }
                        }
                        Text {
                            objectName: "downloadName"
                            Layout.preferredWidth: 150
                            Layout.minimumWidth: 150
                            Layout.maximumWidth: 150
                            text: entryRow.record.name
                            font.family: "monospace"
                            font.pixelSize: 10 // 10.5 pt; pixel sizes are whole numbers
                            font.weight: Font.Medium
                            color: view.theme.text
                            elide: Text.ElideMiddle
                            Accessible.ignored: true
                            HoverHandler { id: nameHover }
                            ToolTip.visible: nameHover.hovered
                            ToolTip.delay: 700
                            ToolTip.text: entryRow.record.name
                        }
                        // The capsule bar: a faint track the full width, the fill from the left.
                        Rectangle {
                            objectName: "downloadTrack"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            implicitHeight: 5
                            radius: height / 2
                            color: Qt.rgba(entryRow.barColor.r, entryRow.barColor.g, entryRow.barColor.b,
                                           0.18)
                            Rectangle {
                                objectName: "downloadFill"
                                width: Math.max(0, parent.width * entryRow.record.fraction)
                                height: parent.height
                                radius: height / 2
                                color: entryRow.barColor
                            }
                        }
                        Text {
                            objectName: "downloadBytes"
                            Layout.preferredWidth: 130
                            Layout.minimumWidth: 130
                            Layout.maximumWidth: 130
                            horizontalAlignment: Text.AlignRight
                            text: entryRow.record.byteSummary
                            font.family: "monospace"
                            font.pixelSize: 10
                            color: view.theme.secondaryText
                            elide: Text.ElideLeft
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
