#pragma once

class QWindow;

// Desktop hints for the tray panel's window: it belongs to the tray icon, so the taskbar and the
// pager must not list it as one of the app's windows.
class PanelWindowHints {
public:
    // Asks the window manager to leave the window out of the taskbar and the pager. Call it
    // before every show: window managers drop these states when a window is hidden. Desktops
    // without such states (or without X11) are left alone; there Qt::Tool is the hint.
    static void keepOffTaskbar(QWindow& window);
};
