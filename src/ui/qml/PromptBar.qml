import QtQuick
import Cellarix.Ui

// Homebrew asks a yes/no question of the running command. Return answers Yes and Escape No
// (the panel routes both keys here while the bar shows).
BarFrame {
    id: bar
    objectName: "promptBar"

    required property BrewModel model
    // The command that asks; null before the first command.
    readonly property BrewJob job: model.session.currentJob

    tint: theme.accent
    symbol: "questionmark.circle.fill"
    symbolColor: theme.accent
    accessibleLabel: qsTr("%1. Press Yes to proceed or No to abort.").arg(job?.question ?? "")

    Text {
        objectName: "promptText"
        width: parent.width
        text: bar.job?.question ?? ""
        font.family: "monospace"
        font.pixelSize: 11
        font.weight: Font.Medium
        color: bar.theme.text
        // Whole: the question is at the end of what Homebrew printed ("[y/n]"), and a cut would
        // take it away. Broken between words, and inside one only when it is wider than the bar.
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
    actions: [
        PanelButton {
            objectName: "noButton"
            theme: bar.theme
            text: qsTr("No")
            help: qsTr("Send “n” — abort the command")
            onClicked: bar.job?.answer(false)
        },
        PanelButton {
            objectName: "yesButton"
            theme: bar.theme
            text: qsTr("Yes")
            prominent: true
            help: qsTr("Send “y” — proceed")
            onClicked: bar.job?.answer(true)
        }
    ]
}
