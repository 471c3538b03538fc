import QtQuick
import Cellarix.Ui

// One console line, wrapped at the view width, with its part of the console's selection.
TextEdit {
    id: row

    required property string line
    required property int selectedFrom
    required property int selectedTo
    property theme theme

    readonly property int lineLength: line.length

    readOnly: true
    selectByMouse: false
    activeFocusOnPress: false
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    color: theme.text
    selectionColor: theme.accent
    Accessible.ignored: true

    // The text is set here, not bound, so that the selection is applied after it: setting the
    // text clears a TextEdit's selection.
    function showLine() {
        row.text = row.line
        row.showSelection()
    }
    function showSelection() {
        if (row.selectedTo > row.selectedFrom)
            row.select(row.selectedFrom, row.selectedTo)
        else
            row.deselect()
    }
    onLineChanged: row.showLine()
    onSelectedFromChanged: row.showSelection()
    onSelectedToChanged: row.showSelection()
    Component.onCompleted: row.showLine()
}
