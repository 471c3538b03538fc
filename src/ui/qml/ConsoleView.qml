import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// Read-only, selectable console text on the console section's background. Only the changed
// tail of the text reaches the document, and the view follows new output while `follow` is set.
Item {
    id: view

    property string text
    property bool follow: true
    property theme theme

    readonly property bool empty: text.length === 0

    ScrollView {
        id: scroller
        anchors.fill: parent
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        TextEdit {
            id: edit
            objectName: "consoleText"
            width: scroller.availableWidth
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.family: "monospace"
            font.pixelSize: 11
            color: view.theme.text
            selectionColor: view.theme.accent
            leftPadding: 12
            rightPadding: 12
            topPadding: 12
            bottomPadding: 12
            Accessible.name: "Console output"

            onContentHeightChanged: {
                if (view.follow)
                    scroller.ScrollBar.vertical.position = 1.0 - scroller.ScrollBar.vertical.size
            }
        }
    }

    Text {
        objectName: "consolePlaceholder"
        x: 12
        y: 12
        visible: view.empty
        text: "Choose an action above.\nLive command output will appear here."
        font.family: "monospace"
        font.pixelSize: 11
        lineHeight: 1.15
        color: view.theme.secondaryText
        Accessible.ignored: true
    }

    ConsoleTextSync {
        document: edit.textDocument
        text: view.text
    }
}
