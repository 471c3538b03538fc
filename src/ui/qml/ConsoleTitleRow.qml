import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The console section's first row: the current job's command, a spinner while it runs, the
// status dot (orange busy, red failed or Homebrew not found, green otherwise) and the status
// line.
RowLayout {
    id: row

    required property BrewModel model
    property theme theme
    readonly property var session: model.session
    // The command running now or the last one to end; null before the first.
    readonly property var job: session.currentJob

    spacing: 8

    SymbolIcon {
        symbol: "terminal"
        color: row.theme.text
        size: 13
    }
    Text {
        objectName: "commandLabel"
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        text: row.job ? row.job.command : qsTr("Console")
        font.family: "monospace"
        font.pixelSize: 12
        font.weight: Font.Medium
        color: row.theme.text
        elide: Text.ElideMiddle
        maximumLineCount: 1
        HoverHandler { id: commandHover }
        ToolTip.visible: commandHover.hovered && truncated
        ToolTip.delay: 700
        ToolTip.text: row.job ? row.job.command : qsTr("Console")
    }
    BusySpinner {
        objectName: "busySpinner"
        visible: row.session.busy
        running: visible
        implicitWidth: 14
        implicitHeight: 14
        Accessible.name: qsTr("Running")
        color: row.theme.text
    }
    Rectangle {
        objectName: "statusDot"
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: row.session.busy ? "#f0950f"
             : (row.session.failed || row.session.homebrewMissing) ? "#e0412f" : "#34a853"
        Accessible.ignored: true
    }
    Text {
        objectName: "statusLabel"
        text: row.session.status
        font.pixelSize: 11
        font.weight: Font.Medium
        color: row.theme.text
    }
}
