import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// Logo, name, tagline, version and self-update badge; the Options menu, Close and Quit.
RowLayout {
    id: header

    required property BrewModel model
    property theme theme
    property bool dark: false
    property string versionText
    property QtObject startAtLogin: null
    property QtObject notifier: null
    required property ShortcutKeys keys

    readonly property alias closeButton: close
    readonly property alias quitButton: quit
    readonly property alias optionsMenu: menu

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
        source: header.dark ? "qrc:/brand/AppIconDark.png" : "qrc:/brand/AppIconLight.png"
        sourceSize: Qt.size(108, 108)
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
            text: "Cellarix"
            font.pixelSize: 22
            font.weight: Font.DemiBold
            color: header.theme.text
        }
        Text {
            Layout.fillWidth: true
            text: "Homebrew from your menu bar."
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
            Accessible.name: "App " + header.versionText
        }
        UpdateBadge {
            model: header.model
            theme: header.theme
        }
    }

    PanelButton {
        id: options
        objectName: "optionsButton"
        Layout.alignment: Qt.AlignVCenter
        theme: header.theme
        text: "Options"
        symbol: "ellipsis.circle"
        help: "Cellarix options"
        Accessible.role: Accessible.ButtonMenu
        onClicked: menu.opened ? menu.close() : menu.popup(options, 0, options.height + 2)

        OptionsMenu {
            id: menu
            model: header.model
            theme: header.theme
            startAtLogin: header.startAtLogin
            notifier: header.notifier
            onShortcutsWindowRequested: header.shortcutsWindowRequested()
            onDocumentationRequested: header.documentationRequested()
        }
    }
    PanelButton {
        id: close
        objectName: "closeButton"
        Layout.alignment: Qt.AlignVCenter
        theme: header.theme
        text: "Close"
        symbol: "xmark.circle"
        help: "Close this panel; Cellarix stays in the menu bar"
        Accessible.name: "Close panel"
        onClicked: header.closeRequested()
    }
    PanelButton {
        id: quit
        objectName: "quitButton"
        Layout.alignment: Qt.AlignVCenter
        theme: header.theme
        text: "Quit"
        symbol: "power"
        destructive: true
        enabled: !header.model.session.busy
        help: header.model.session.busy ? "Stop the running command before quitting"
                                        : "Quit Cellarix"
        Accessible.name: "Quit Cellarix"
        onClicked: header.quitRequested()
    }
}
