pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// Read-only console text on the console section's background. Only the rows in view are laid
// out: an update costs what changed and what shows, not the size of the console. The selection
// belongs to the lines (it runs across rows and survives new output); drag, Shift+click or
// Shift+arrows select, Ctrl+A selects all and the desktop's copy key or the context menu copies.
// While `follow` is set every update scrolls to the end.
Item {
    id: view

    property ConsoleLines lines
    property bool follow: true
    property theme theme
    // Told how many columns of the console font a line holds, so that commands format their
    // lines (downloads, progress bars, tables) to what shows without wrapping.
    property CommandSession terminal: null

    // The console font, for the rows and for the width the terminal is told.
    readonly property font consoleFont: metrics.font
    // The width a row's text has: the view less the rows' paddings.
    readonly property real textWidth: Math.max(0, list.width - 2 * rowPadding)
    readonly property int rowPadding: 12

    readonly property bool empty: !lines || lines.empty
    readonly property alias list: list

    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.readOnly: true
    Accessible.name: qsTr("Console output")

    // Every update: the lines, `follow` or the theme changed.
    function followEnd() {
        if (follow && !empty)
            list.positionViewAtEnd()
    }
    function reportWidth() {
        if (terminal && textWidth > 0)
            terminal.setConsoleWidth(textWidth, metrics.advanceWidth("0"))
    }
    onTextWidthChanged: reportWidth()
    onTerminalChanged: reportWidth()
    Component.onCompleted: reportWidth()

    FontMetrics {
        id: metrics
        font.family: "monospace"
        font.pixelSize: 11
    }

    onFollowChanged: followEnd()
    onThemeChanged: followEnd()
    onHeightChanged: followEnd()
    onWidthChanged: followEnd()
    Connections {
        target: view.lines as QtObject
        function onUpdated() { view.followEnd() }
    }

    // The row and offset under (x, y) of the view, clamped to the text.
    function positionAt(x, y) {
        const cy = list.contentY + Math.max(0, Math.min(y, list.height - 1))
        let row = list.indexAt(x, cy)
        let atEnd = false
        if (row < 0) {
            // The inset above the first row or below the last one.
            row = list.indexAt(x, cy + 12)
            if (row < 0) {
                row = list.indexAt(x, cy - 12)
                atEnd = true
            }
        }
        if (row < 0)
            return { row: y < 0 ? 0 : list.count - 1, column: y < 0 ? 0 : 1e9 }
        const item = list.itemAtIndex(row)
        if (!item)
            return { row: row, column: 0 }
        if (atEnd)
            return { row: row, column: item.lineLength }
        if (cy < item.y)
            return { row: row, column: 0 }
        return { row: row, column: item.positionAt(x - item.x, cy - item.y) }
    }

    // While a drag leaves the view, the text scrolls along.
    function scrollAlong(y) {
        const top = list.originY - list.topMargin
        const bottom = list.originY + list.contentHeight + list.bottomMargin - list.height
        if (y < 0)
            list.contentY = Math.max(top, list.contentY + y)
        else if (y > list.height)
            list.contentY = Math.max(top, Math.min(bottom, list.contentY + y - list.height))
    }

    Keys.onPressed: (event) => {
        if (!view.lines)
            return
        if (event.matches(StandardKey.Copy)) {
            view.lines.copySelection()
        } else if (event.matches(StandardKey.SelectAll)) {
            view.lines.selectAll()
        } else if (event.modifiers & Qt.ShiftModifier) {
            switch (event.key) {
            case Qt.Key_Left: view.lines.extendBy(0, -1); break
            case Qt.Key_Right: view.lines.extendBy(0, 1); break
            case Qt.Key_Up: view.lines.extendBy(-1, 0); break
            case Qt.Key_Down: view.lines.extendBy(1, 0); break
            case Qt.Key_Home: view.lines.extendToLineEdge(false); break
            case Qt.Key_End: view.lines.extendToLineEdge(true); break
            default: return
            }
        } else {
            return
        }
        event.accepted = true
    }
    // The panel's own keys (Escape, the copy-output key) stay theirs; the text keys are ours
    // while the console has the focus.
    Keys.onShortcutOverride: (event) => {
        event.accepted = event.matches(StandardKey.Copy) || event.matches(StandardKey.SelectAll)
    }

    ListView {
        id: list
        objectName: "consoleList"
        anchors.fill: parent
        clip: true
        model: view.lines
        reuseItems: true
        // Rows show no highlight: an invisible one would still slide toward the current row
        // after rows come and go, redrawing the list for seconds over thousands of rows.
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 12
        bottomMargin: 12
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: ConsoleRow {
            width: list.width
            theme: view.theme
            font: view.consoleFont
            leftPadding: view.rowPadding
            rightPadding: view.rowPadding
        }

        MouseArea {
            id: area
            // On the list itself (not its content) so that it covers the view and the wheel
            // still scrolls the list.
            parent: list
            anchors.fill: parent
            anchors.rightMargin: 12
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            preventStealing: true
            cursorShape: Qt.IBeamCursor
            onPressed: (mouse) => {
                view.forceActiveFocus(Qt.MouseFocusReason)
                if (!view.lines)
                    return
                if (mouse.button === Qt.RightButton) {
                    menu.popup(area, mouse.x, mouse.y)
                    return
                }
                const p = view.positionAt(mouse.x, mouse.y)
                if (mouse.modifiers & Qt.ShiftModifier)
                    view.lines.extendTo(p.row, p.column)
                else
                    view.lines.select(p.row, p.column, p.row, p.column)
            }
            onPositionChanged: (mouse) => {
                if (!view.lines || !(area.pressedButtons & Qt.LeftButton))
                    return
                view.scrollAlong(mouse.y)
                const p = view.positionAt(mouse.x, mouse.y)
                view.lines.extendTo(p.row, p.column)
            }
        }
    }

    Menu {
        id: menu
        objectName: "consoleMenu"
        MenuItem {
            objectName: "consoleMenuCopy"
            text: qsTr("Copy")
            enabled: view.lines !== null && view.lines.hasSelection
            onTriggered: view.lines.copySelection()
        }
        MenuItem {
            objectName: "consoleMenuSelectAll"
            text: qsTr("Select All")
            enabled: !view.empty
            onTriggered: view.lines.selectAll()
        }
    }

    Text {
        objectName: "consolePlaceholder"
        x: 12
        y: 12
        visible: view.empty
        text: qsTr("Choose an action above.\nLive command output will appear here.")
        font: view.consoleFont
        lineHeight: 1.15
        color: view.theme.secondaryText
        Accessible.ignored: true
    }
}
