import QtQuick
import QtQuick.Layouts
import Cellarix.Ui

// Logo, name, tagline, version and self-update badge; the Options menu, Close and Quit.
RowLayout {
    id: header

    required property BrewModel model
    property theme theme
    property bool dark: false
    property string versionText
    property AutostartEntry startAtLogin: null
    property UpdateNotifier notifier: null
    // A tray panel hides on Close; the only window quits, and not while a command runs.
    property bool trayMode: true
    required property ShortcutKeys keys

    readonly property alias closeButton: close
    readonly property alias quitButton: quit

    signal closeRequested()
    signal quitRequested()
    signal shortcutsWindowRequested()
    signal documentationRequested()

    spacing: 12

    Image {
        objectName: "logo"
        Layout.preferredWidth: 54
        Layout.preferredHeight: 54
        Layout.alignment: Qt.AlignVCenter
        // Rendered at this size: decoding the 512-pixel icon here cost a tenth of the panel's start.
        source: header.dark ? "qrc:/brand/AppIconDark-108.png" : "qrc:/brand/AppIconLight-108.png"
        sourceSize.width: 108
        sourceSize.height: 108
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        Accessible.ignored: true
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        spacing: 3

        Text {
            text: qsTr("Cellarix")
            font.pixelSize: 22
            font.weight: Font.DemiBold
            color: header.theme.text
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Homebrew from your menu bar.")
            font.pixelSize: 13
            color: header.theme.secondaryText
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "versionLabel"
            text: header.versionText
            font.pixelSize: 10
            font.weight: Font.Medium
            color: header.theme.tertiaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("App %1").arg(header.versionText)
        }
        // The self-update capsule, made the first time a release is offered or installs: most
        // starts of the panel never show it.
        LazyLoader {
            readonly property var updater: header.model.appUpdate
            visible: shown
            shown: updater.installingUpdate || updater.offersUpdate
            file: Qt.resolvedUrl("UpdateBadge.qml")
            properties: ({
                model: Qt.binding(() => header.model),
                theme: Qt.binding(() => header.theme)
            })
        }
    }

    PanelButton {
        id: options
        objectName: "optionsButton"
        Layout.alignment: Qt.AlignVCenter
        theme: header.theme
        text: qsTr("Options")
        symbol: "ellipsis.circle"
        help: qsTr("Cellarix options")
        Accessible.role: Accessible.ButtonMenu
        onClicked: {
            menu.active = true
            const shown = menu.item
            shown.opened ? shown.close() : shown.popup(options, 0, options.height + 2)
        }

        // Made when first opened and kept: most starts of the panel never open it.
        Loader {
            id: menu
            active: false
            // The Loader makes the menu in its own context, so the component cannot be bound
            // to this file's and the linter cannot see that `header` is this row.
            // qmllint disable unqualified
            sourceComponent: OptionsMenu {
                model: header.model
                theme: header.theme
                startAtLogin: header.startAtLogin
                notifier: header.notifier
                onShortcutsWindowRequested: header.shortcutsWindowRequested()
                onDocumentationRequested: header.documentationRequested()
            }
            // qmllint enable unqualified
        }
    }
    PanelButton {
        id: close
        objectName: "closeButton"
        Layout.alignment: Qt.AlignVCenter
        theme: header.theme
        text: qsTr("Close")
        symbol: "xmark.circle"
        help: header.trayMode ? qsTr("Close this panel; Cellarix stays in the menu bar")
                              : header.model.session.busy
                                ? qsTr("Stop the running command before closing Cellarix")
                                : qsTr("Close the window and quit Cellarix")
        Accessible.name: qsTr("Close panel")
        onClicked: header.closeRequested()
    }
    PanelButton {
        id: quit
        objectName: "quitButton"
        Layout.alignment: Qt.AlignVCenter
        theme: header.theme
        text: qsTr("Quit")
        symbol: "power"
        destructive: true
        enabled: !header.model.session.busy
        help: header.model.session.busy ? qsTr("Stop the running command before quitting")
                                        : qsTr("Quit Cellarix")
        Accessible.name: qsTr("Quit Cellarix")
        onClicked: header.quitRequested()
    }
}
