#pragma once

#include "model/BrewModel.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <memory>
#include <optional>

class AutostartEntry;
class HomebrewActivityWatcher;
class QAction;
class ColorSchemeMonitor;
class QMenu;
class QQuickView;
class QSystemTrayIcon;
class UpdateNotifier;

// The application object: the one model, the tray icon with its menu, the panel window and the
// quit guard. While the desktop has no tray, the panel is an ordinary window whose closing quits
// the app, since nothing else could bring it back; the mode follows the tray as it comes and goes.
class CellarixApp : public QObject {
    Q_OBJECT

public:
    explicit CellarixApp(ModelConfig config, QObject* parent = nullptr);
    ~CellarixApp() override;

    // Adds the tray icon (when a tray exists) and opens the panel, unless `hidden` (the login
    // start), which begins the background checks instead, so that the badge and notifications
    // work before the panel is ever opened.
    void start(bool trayAvailable, bool hidden = false);

    // Instead of start(): loads the panel offscreen and returns every QML error and warning
    // (empty: it loaded cleanly).
    QStringList checkPanel();

    // What the Options menu binds to: "Start at Login" and "Notify About Updates".
    AutostartEntry* startAtLogin() const { return m_startAtLogin.get(); }
    UpdateNotifier* updateNotifier() const { return m_notifier.get(); }

    BrewModel& model() { return *m_model; }
    QQuickView* panel() const { return m_panel.get(); }

    // The tray item's title for a count of waiting updates and the busy state.
    static QString statusTitle(qint64 updateCount, bool busy);
    // The rule of the tray's Upgrade All: ready, not busy, a list with an unpinned entry; a
    // stale one (from a background check) is confirmed by a check before the upgrade.
    static bool canUpgradeAll(const BrewModel& model);

    // The panel header's version text: "Version 1.4.2 (57)", without the build when there is none.
    static QString versionText();

    // The guard of a quit the user asks for (Quit, the tray menu, closing the only window):
    // false (after telling the user) while a command runs and the panel has been shown at least
    // once. A quit then goes through the model's one quit rule.
    bool canQuit();
    // Ends the event loop; only the model's quit rule calls it, once no `brew` of ours runs.
    void exitNow();

    void showPanel();
    // Opens the panel on the Updates tab and checks for outdated packages.
    void checkForUpdates();
    // Follows the desktop's tray as it comes and goes: the item appears (a window-mode panel
    // steps aside into it), or the app falls back to an ordinary window.
    void setTrayAvailable(bool available);
    bool trayMode() const { return m_trayMode; }

public Q_SLOTS:
    void requestQuit();
    // A quit the desktop asks for (a termination signal, the session's end), with nobody there
    // to answer the guard: a running command is stopped as Stop stops it, then the app exits.
    void quitFromSystem(const QString& reason);
    // Shows the panel on the Updates tab and upgrades everything the list offers (checking a
    // stale list first).
    void upgradeAll();
    // A request from a later launch of the app ("open" shows the panel).
    void handleLaunchRequest(const QByteArray& request);
    // Opens a web address in the default browser.
    void openUrl(const QUrl& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void closeTrayPanel();

private:
    void createPanel();
    // The panel's window flags for the current mode.
    void applyPanelMode();
    void createTray();
    // A click on the tray icon at `click` (where the cursor was) opens or closes the panel.
    void togglePanel(QPoint click);
    // Shows the panel; a tray panel opens under `anchor`, the tray icon or the point that
    // was clicked (empty: the icon's geometry when the tray gives it, else the top-right
    // corner of the work area).
    void showPanelAt(QRect anchor);
    // Puts the tray panel under its anchor and keeps it within the work area of that screen.
    void placePanel();
    // The window of a desktop without a tray: as tall as the content, at most the screen's
    // work area, and resizable from there.
    void sizeWindow();
    void panelContentShown();
    // The application icon in the form that matches the panel's look (the dark icon for a dark
    // look; System follows the desktop's preference).
    void applyAppearance();
    void refreshTray();
    void watchDesktop();
    // The one way out: the model stops whatever `brew` runs (the command, a background check),
    // starts nothing more and exits once every one of them has ended, so that none is left
    // running on its own.
    void stopAndQuit();

    std::unique_ptr<BrewModel> m_model;
    std::unique_ptr<QQuickView> m_panel;
    // The desktop's light/dark preference, handed to the panel as `systemIsDark`.
    std::unique_ptr<ColorSchemeMonitor> m_colorScheme;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QAction* m_upgradeAllAction = nullptr;
    std::unique_ptr<AutostartEntry> m_startAtLogin;
    std::unique_ptr<UpdateNotifier> m_notifier;
    std::unique_ptr<HomebrewActivityWatcher> m_activity;
    // QML errors and warnings, collected only while checkPanel() runs.
    std::optional<QStringList> m_qmlProblems;
    // Empty until the panel's content is shown for the first time.
    QPointer<BrewModel> m_delegateModel;
    bool m_trayMode = false;
    // What the open tray panel hangs from (see showPanelAt()).
    QRect m_anchor;
};
