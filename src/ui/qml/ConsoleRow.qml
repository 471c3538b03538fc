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

    text: line
    readOnly: true
    selectByMouse: false
    activeFocusOnPress: false
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    font.family: "monospace"
    font.pixelSize: 11
    color: theme.text
    selectionColor: theme.accent
    leftPadding: 12
    rightPadding: 12
    Accessible.ignored: true

    function showSelection() {
        if (selectedTo > selectedFrom)
            select(selectedFrom, selectedTo)
        else
            deselect()
    }
    onTextChanged: showSelection()
    onSelectedFromChanged: showSelection()
    onSelectedToChanged: showSelection()
    Component.onCompleted: showSelection()
}
