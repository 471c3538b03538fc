import QtQuick
import Cellarix.Ui

// The command field of the brew input: a borderless HistoryTextField that reports Return, the
// arrow keys and every user edit, shows `text` whenever the owner changes it (history, clearing)
// and takes the keyboard focus once each time `requestFocus` is raised.
HistoryTextField {
    id: field

    // The owner's idea of the content; user edits are reported through `edited`.
    property string commandText
    // One-shot: the owner raises it, the field takes the focus and reports `focusRequestHandled`
    // so that the owner can lower it.
    property bool requestFocus: false
    property string placeholder
    property bool isEnabled: true
    property color textColor: palette.text

    signal submitted()
    signal edited(string text)
    signal focusRequestHandled()

    // After the render that saw the request: focus, caret at the end with nothing selected,
    // then lower the flag. A field that is not in a window keeps the focus where it is but still
    // lowers the flag.
    function takeFocus() {
        if (!requestFocus)
            return
        if (Window.window !== null && visible) {
            forceActiveFocus()
            if (activeFocus) {
                cursorPosition = length
                deselect()
            }
        }
        focusRequestHandled()
    }

    placeholderText: placeholder
    enabled: isEnabled
    color: textColor
    font.family: "monospace"
    font.pixelSize: 11
    background: Item {}
    leftPadding: 0
    rightPadding: 0

    onCommandTextChanged: if (text !== commandText) text = commandText
    onTextEdited: if (text !== commandText) edited(text)
    onAccepted: submitted()
    onRequestFocusChanged: if (requestFocus) focusLater.restart()
    Component.onCompleted: {
        text = commandText
        if (requestFocus)
            focusLater.restart()
    }

    // Takes the request once the current event and its bindings are done.
    Timer {
        id: focusLater
        interval: 0
        onTriggered: field.takeFocus()
    }
}
