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

    // The most the panel may be tall: the height of the screen's work area where it opens (the
    // application sets it). Taller content gives up height in the tab area first (each view
    // shortens its own list), then in the console output (down to a few lines), then in the
    // download rows (down to two); what is still too tall scrolls as a whole. So Stop, the
    // command input and the footer stay on screen whatever bars and downloads show.
    property real maximumHeight: Infinity
    readonly property real designOutputHeight: 140
    readonly property real minimumOutputHeight: 48
    readonly property int designDownloadRows: 5
    readonly property int minimumDownloadRows: 2
    // Everything but the tab area and the console output, padding and spacing included: the
    // regions' own heights, none of which depends on what the panel gives the two.
    readonly property real fixedHeight: heightOfRegions(true)
    // The download rows that fit beside everything else at its least. Reckoned without the rows
    // themselves, so that the number does not feed back into the height it is taken from.
    readonly property int downloadRows: {
        const room = maximumHeight - heightOfRegions(false) - tabContent.minimumHeight
                     - minimumOutputHeight
        return Math.max(minimumDownloadRows,
                        Math.min(designDownloadRows, consoleSection.downloads.rowsThatFit(room)))
    }
    // The panel's height with every region at its own height.
    readonly property real naturalHeight: fixedHeight + tabContent.implicitHeight
                                          + designOutputHeight
    // What the two give up to the panel's height (more room, in a window, goes to the tab area).
    readonly property real tabAreaHeight: Math.max(tabContent.minimumHeight,
                                                   height - fixedHeight - designOutputHeight)
    readonly property real outputHeight: Math.max(minimumOutputHeight,
                                                  Math.min(designOutputHeight,
                                                           height - fixedHeight - tabAreaHeight))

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
            session.currentJob.answer(false)
            return true
        }
        if (content.consoleSection.passwordShown) {
            session.currentJob.cancelPassword()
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

    // The height of every region but the tab area and the console output, with or without the
    // download rows.
    function heightOfRegions(withDownloadRows) {
        let sum = 40
        let shown = 0
        for (let i = 0; i < content.children.length; ++i) {
            const child = content.children[i]
            if (!child.visible)
                continue
            ++shown
            if (child === tabContent)
                continue
            sum += child !== consoleSection ? child.implicitHeight
                   : withDownloadRows ? consoleSection.heightWithoutOutput
                   : consoleSection.heightWithoutOutputOrDownloadRows
        }
        return sum + Math.max(0, shown - 1) * content.spacing
    }

    // Every tooltip of the panel is the one shared tooltip, drawn in its palette: it takes the
    // theme's colours, so that it is not a white box in the dark appearances.
    function applyToolTipColours() {
        const tip = ToolTip.toolTip
        tip.palette.toolTipBase = theme.surface
        tip.palette.toolTipText = theme.text
        tip.palette.dark = theme.fieldBorder
    }
    onThemeChanged: applyToolTipColours()
    Component.onCompleted: applyToolTipColours()

    width: 550
    implicitWidth: 550
    implicitHeight: Math.min(naturalHeight, maximumHeight)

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

    Flickable {
        id: scroller
        objectName: "panelScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 40
        // Only a panel taller than the screen scrolls; otherwise it leaves the wheel alone. A
        // panel not sized yet (0 tall while it is created) does not: its bar would be shown and
        // then fade out, drawing frames for the first 0.65 s after the panel appears.
        interactive: height > 0 && contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
    }

    ColumnLayout {
        id: content
        // Inside the scroller, which moves it only when the panel is taller than the screen.
        parent: scroller.contentItem
        x: 20
        y: 20
        width: dashboard.width - 40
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
                    { tag: BrewModel.Maintenance, name: "Maintenance", title: qsTr("Maintenance") },
                    { tag: BrewModel.Installed, name: "Installed", title: qsTr("Installed") },
                    { tag: BrewModel.Updates, name: "Updates",
                      title: dashboard.model.updates.updatesLoaded
                             ? qsTr("Updates (%1)").arg(dashboard.model.updates.outdated.count)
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
            id: tabContent
            Layout.fillWidth: true
            Layout.preferredHeight: dashboard.tabAreaHeight
            model: dashboard.model
            theme: dashboard.theme
            keys: keys
            onOpenUrlRequested: (address) => dashboard.openUrlRequested(address)
        }

        ConsoleSection {
            id: consoleSection
            outputHeight: dashboard.outputHeight
            downloadRows: dashboard.downloadRows
            model: dashboard.model
            theme: dashboard.theme
            keys: keys
        }

        DashboardFooter {
            objectName: "footer"
            Layout.fillWidth: true
            model: dashboard.model
            theme: dashboard.theme
            trayMode: dashboard.trayMode
        }
    }
}
