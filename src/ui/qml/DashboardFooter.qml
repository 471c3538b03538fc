import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// Where Homebrew is, when the last command started, how it ended and how long it took; Retry
// when Homebrew was not found; and the panel's two reminders and the licence line.
RowLayout {
    id: footer

    required property BrewModel model
    property theme theme
    // A tray panel may close while a command runs; the only window may not (closing quits).
    property bool trayMode: true
    readonly property var session: model.session
    // The command running now or the last one to end; null before the first.
    readonly property var job: session.currentJob
    readonly property bool hasStarted: job !== null
    readonly property bool hasFinished: job !== null && !isNaN(job.ended.getTime())
    // Advanced once a second while a command runs, so the counter counts up.
    property date now: new Date()

    spacing: 8

    Timer {
        objectName: "elapsedTimer"
        interval: 1000
        repeat: true
        running: footer.hasStarted && !footer.hasFinished
        triggeredOnStart: true
        onTriggered: footer.now = new Date()
    }

    // Whole seconds from `from` to `to`, truncated toward zero.
    function seconds(from, to) {
        return Math.trunc((to.getTime() - from.getTime()) / 1000)
    }
    function clock(totalSeconds) {
        const s = Math.max(0, totalSeconds)
        const minutes = Math.floor(s / 60)
        const rest = s % 60
        return minutes + ":" + (rest < 10 ? "0" : "") + rest
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        spacing: 3

        Text {
            objectName: "brewPathLabel"
            Layout.fillWidth: true
            text: footer.session.brewPath.length > 0 ? footer.session.brewPath
                  : footer.session.homebrewMissing ? qsTr("Homebrew not found")
                  : qsTr("Looking for Homebrew…")
            font.family: "monospace"
            font.pixelSize: 10
            color: footer.theme.secondaryText
            elide: Text.ElideMiddle
        }
        Text {
            objectName: "timingLabel"
            visible: footer.hasStarted
            text: {
                if (!footer.hasStarted)
                    return ""
                let line = qsTr("Started %1").arg(
                        footer.job.started.toLocaleTimeString(Qt.locale(), Locale.ShortFormat))
                if (footer.job.hasExitCode)
                    line += " · " + qsTr("Exit %1").arg(footer.job.exitCode)
                if (footer.hasFinished)
                    line += " · " + qsTr("%1s").arg(
                                footer.seconds(footer.job.started, footer.job.ended))
                else
                    line += " · " + footer.clock(footer.seconds(footer.job.started, footer.now))
                return line
            }
            font.pixelSize: 10
            color: footer.theme.secondaryText
        }
    }

    PanelButton {
        objectName: "footerRetryButton"
        Layout.alignment: Qt.AlignVCenter
        visible: footer.session.canRetry
        theme: footer.theme
        text: qsTr("Retry")
        help: qsTr("Look for Homebrew again")
        onClicked: footer.model.prepare()
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        spacing: 2
        Text {
            objectName: "footerHint"
            Layout.alignment: Qt.AlignRight
            text: !footer.session.busy ? qsTr("One command at a time")
                  : footer.trayMode ? qsTr("Safe to close this panel")
                  : qsTr("Stop the command before closing")
            font.pixelSize: 10
            color: footer.theme.secondaryText
        }
        Text {
            objectName: "licenceLabel"
            Layout.alignment: Qt.AlignRight
            text: qsTr("MIT License · Not affiliated with the Homebrew project")
            font.pixelSize: 9
            color: footer.theme.tertiaryText
        }
    }
}
