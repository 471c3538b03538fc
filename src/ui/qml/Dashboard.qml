import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Cellarix.Ui

// The panel's whole content: header, appearance, tabs, the selected tab's content, the console
// section and the footer, in one column 550 points wide. Every value comes from the model and
// every control calls the model; the only state here is what the desktop supplies (its
// light/dark preference) and the requests to the window around it.
FocusScope {
    id: dashboard
    objectName: "dashboard"

    required property BrewModel model
    // The desktop's light/dark preference; the application keeps it current. Without one, the
    // palette's window colour decides.
    property bool systemIsDark: desktopPalette.window.hslLightness < 0.5
    // "Version 1.2.0 (45)", from the application.
    property string versionText: qsTr("Version %1").arg(Qt.application.version.length > 0
                                                        ? Qt.application.version : qsTr("unknown"))

    // The desktop's login item and the update notifications (both have `enabled`); the Options
    // menu offers their toggles when the application hands them over.
    property AutostartEntry startAtLogin: null
    property UpdateNotifier notifier: null
    // Whether the panel belongs to a tray icon (closing hides it) or is the app's only window
    // (closing quits, and is refused while a command runs). The texts say which.
    property bool trayMode: true

    readonly property bool dark: Themes.isDark(model.appearance, systemIsDark)
    readonly property theme theme: Themes.resolve(model.appearance, systemIsDark)
    readonly property var session: model.session

    // The Close button or its shortcut: the window should close.
    signal closeRequested()
    // The Quit button or its shortcut: the application should quit (through its quit guard).
    signal quitRequested()
    // Escape was pressed and no bar was waiting for it: a panel closes, a window stays.
    signal escapeNotConsumed()
    signal shortcutsWindowRequested()
    // An address to open in the default browser: the documentation, a package's homepage.
    signal openUrlRequested(url address)

    // Escape answers the bar that waits for an answer: No to Homebrew's question, Cancel to the
    // password, the restore or the typed command. Returns whether a bar took it.
    function answerEscape() {
        if (content.consoleSection.promptShown) {
            session.answer(false)
            return true
        }
        if (content.consoleSection.passwordShown) {
            session.cancelPassword()
            return true
        }
        if (content.consoleSection.restoreShown) {
            model.tools.cancelRestoreBrewfile()
            return true
        }
        if (content.consoleSection.confirmShown) {
            model.commandLine.cancelConsoleCommand()
            return true
        }
        return false
    }

    width: 550
    implicitWidth: 550
    implicitHeight: content.implicitHeight + 40

    SystemPalette {
        id: desktopPalette
    }

    ShortcutKeys {
        id: keys
        entries: dashboard.model.tools.shortcuts
    }

    // Decorative background: the theme's surface colour, and the grain for the papery themes.
    Rectangle {
        anchors.fill: parent
        color: dashboard.theme.panelColor
        Accessible.ignored: true
    }
    PaperGrain {
        anchors.fill: parent
        visible: !dashboard.theme.usesMaterial && dashboard.theme.grainOpacity > 0
        opacity: dashboard.theme.grainOpacity
    }

    DashboardShortcuts {
        model: dashboard.model
        keys: keys
        header: content.header
        toolbar: content.consoleSection.toolbar
        promptShown: content.consoleSection.promptShown
        onEscapePressed: {
            if (!dashboard.answerEscape())
                dashboard.escapeNotConsumed()
        }
    }

    ColumnLayout {
        id: content
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12

        readonly property alias header: header
        readonly property alias consoleSection: consoleSection

        DashboardHeader {
            id: header
            Layout.fillWidth: true
            model: dashboard.model
            theme: dashboard.theme
            dark: dashboard.dark
            versionText: dashboard.versionText
            startAtLogin: dashboard.startAtLogin
            notifier: dashboard.notifier
            trayMode: dashboard.trayMode
            keys: keys
            onCloseRequested: dashboard.closeRequested()
            onQuitRequested: dashboard.quitRequested()
            onShortcutsWindowRequested: {
                ShortcutsWindowController.show(dashboard.model.appearance, dashboard.systemIsDark)
                dashboard.shortcutsWindowRequested()
            }
            onDocumentationRequested: dashboard.openUrlRequested("https://docs.brew.sh/Manpage")
        }

        AppearanceRow {
            Layout.fillWidth: true
            model: dashboard.model
            theme: dashboard.theme
            systemIsDark: dashboard.systemIsDark
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: tabs.height

            SegmentedTabBar {
                id: tabs
                objectName: "tabBar"
                theme: dashboard.theme
                selection: dashboard.model.selectedTab
                tabs: [
                    { tag: "Maintenance", title: qsTr("Maintenance") },
                    { tag: "Installed", title: qsTr("Installed") },
                    { tag: "Updates", title: dashboard.model.updates.updatesLoaded
                                             ? qsTr("Updates (%1)").arg(dashboard.model.updates.updates.count)
                                             : qsTr("Updates") }
                ]
                onActivated: (tag) => dashboard.model.selectedTab = tag
            }
            ShortcutGroup {
                model: dashboard.model
                keys: keys
            }
        }

        TabContent {
            Layout.fillWidth: true
            model: dashboard.model
            theme: dashboard.theme
            keys: keys
            onOpenUrlRequested: (address) => dashboard.openUrlRequested(address)
        }

        ConsoleSection {
            id: consoleSection
            model: dashboard.model
            theme: dashboard.theme
            keys: keys
        }

        DashboardFooter {
            Layout.fillWidth: true
            model: dashboard.model
            theme: dashboard.theme
            trayMode: dashboard.trayMode
        }
    }
}
