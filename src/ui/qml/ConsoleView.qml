import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// Read-only console text. Only the changed tail of the text reaches the document, and the view
// follows new output while `follow` is set.
Rectangle {
    id: view

    property string text
    property bool follow: true

    color: Qt.darker(palette.base, 1.02)
    border.color: palette.mid
    radius: 6

    ScrollView {
        id: scroller
        anchors.fill: parent
        anchors.margins: 1
        clip: true

        TextEdit {
            id: edit
            objectName: "consoleText"
            width: scroller.availableWidth
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.family: "monospace"
            font.pixelSize: 12
            color: palette.text
            leftPadding: 8
            rightPadding: 8
            topPadding: 6
            bottomPadding: 6

            onContentHeightChanged: {
                if (view.follow)
                    scroller.ScrollBar.vertical.position = 1.0 - scroller.ScrollBar.vertical.size
            }
        }
    }

    Label {
        anchors.centerIn: parent
        visible: view.text.length === 0
        text: "Output of Homebrew commands appears here."
        color: palette.placeholderText
    }

    ConsoleTextSync {
        document: edit.textDocument
        text: view.text
    }
}
