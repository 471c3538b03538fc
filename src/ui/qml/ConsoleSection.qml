import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The console: title row, output, live downloads, the bars that wait for an answer, the command
// input and the toolbar, on the console background inside a rounded border.
Rectangle {
    id: section
    objectName: "consoleSection"

    required property BrewModel model
    property theme theme
    required property ShortcutKeys keys
    readonly property var session: model.session
    // The command running now or the last one to end; null before the first.
    readonly property BrewJob job: session.currentJob

    // Which bars show. The recovery, restore and confirmation bars wait while a command runs;
    // the question and password bars belong to the running command and show whatever the state.
    readonly property bool promptShown: job?.awaitingAnswer ?? false
    readonly property bool passwordShown: job?.awaitingPassword ?? false
    readonly property bool recoveryShown: session.hasRecovery && !session.busy
    readonly property bool restoreShown: model.tools.brewfileRestoreCandidate.length > 0
                                         && !session.busy
    readonly property bool confirmShown: model.commandLine.consoleCommandCandidate.length > 0
                                         && !session.busy
    readonly property alias toolbar: toolbar
    // What each bar is made with.
    readonly property var barProperties: ({
        model: Qt.binding(() => section.model),
        theme: Qt.binding(() => section.theme)
    })
    // The output's height: 140 points as designed, less on a short screen (the panel decides).
    property real outputHeight: 140
    // Download rows shown before the list scrolls: 5 as designed, fewer on a short screen.
    property int downloadRows: 5
    readonly property alias downloads: downloads
    // The section's height without the output: its other rows as they are now, each with its
    // margins. Summed from the rows themselves, so that it does not depend on the output.
    readonly property real heightWithoutOutput: heightOfRows(true)
    // The same without the download rows, which the panel fits into the room this leaves.
    readonly property real heightWithoutOutputOrDownloadRows: heightOfRows(false)

    function heightOfRows(withDownloadRows) {
        let sum = 0
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i]
            if (child === output || !child.visible)
                continue
            sum += child === downloads && !withDownloadRows ? downloads.heightWithoutRows
                                                            : child.implicitHeight
        }
        return sum + 2 * 12 + 2 * 10 // the title row's and the toolbar's margins
    }

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight
    radius: 12
    color: theme.consoleBackground

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        ConsoleTitleRow {
            Layout.fillWidth: true
            Layout.margins: 12
            model: section.model
            theme: section.theme
        }
        Divider { lineColor: section.theme.consoleBorder }
        ConsoleOutput {
            id: output
            objectName: "console"
            Layout.fillWidth: true
            implicitHeight: section.outputHeight
            lines: section.session.lines
            terminal: section.session
            follow: section.session.follow
            theme: section.theme
        }
        Divider { lineColor: section.theme.consoleBorder }

        LiveDownloads {
            id: downloads
            visible: section.session.downloads.count > 0
            maximumShownRows: section.downloadRows
            downloads: section.session.downloads
            theme: section.theme
        }
        Divider {
            visible: section.session.downloads.count > 0
            lineColor: section.theme.consoleBorder
        }
        // The bars below but the password's are made when they first show (`LazyLoader`).
        LazyLoader {
            Layout.fillWidth: true
            visible: shown
            shown: section.promptShown
            file: Qt.resolvedUrl("PromptBar.qml")
            properties: section.barProperties
        }
        Divider {
            visible: section.promptShown
            lineColor: section.theme.consoleBorder
        }
        // Made at start, unlike the bars around it: the accessibility tree keeps its field
        // (hidden) from the start, so a screen reader finds it where it will be.
        PasswordPromptBar {
            visible: section.passwordShown
            model: section.model
            theme: section.theme
        }
        Divider {
            visible: section.passwordShown
            lineColor: section.theme.consoleBorder
        }
        LazyLoader {
            Layout.fillWidth: true
            visible: shown
            shown: section.recoveryShown
            file: Qt.resolvedUrl("RecoveryBar.qml")
            properties: section.barProperties
        }
        Divider {
            visible: section.recoveryShown
            lineColor: section.theme.consoleBorder
        }
        LazyLoader {
            Layout.fillWidth: true
            visible: shown
            shown: section.restoreShown
            file: Qt.resolvedUrl("RestoreBar.qml")
            properties: section.barProperties
        }
        Divider {
            visible: section.restoreShown
            lineColor: section.theme.consoleBorder
        }
        LazyLoader {
            Layout.fillWidth: true
            visible: shown
            shown: section.confirmShown
            file: Qt.resolvedUrl("ConfirmCommandBar.qml")
            properties: section.barProperties
        }
        Divider {
            visible: section.confirmShown
            lineColor: section.theme.consoleBorder
        }
        BrewInputBar {
            model: section.model
            theme: section.theme
        }
        Divider { lineColor: section.theme.consoleBorder }
        ConsoleToolbar {
            id: toolbar
            Layout.fillWidth: true
            Layout.margins: 10
            model: section.model
            theme: section.theme
            keys: section.keys
        }
    }

    // The border is drawn over the rows so that the bars' tinted strips stay inside it.
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: section.theme.consoleBorder
        Accessible.ignored: true
    }
}
