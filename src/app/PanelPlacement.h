#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the tray panel opens on a screen, worked out from what the desktop says about the tray
// icon. The panel hangs below the icon (or stands above it when the tray is at the bottom of
// the screen), centred on it and kept inside the screen's work area; when nothing is known of
// the icon, it opens at the work area's top-right corner, where trays usually sit.
class PanelPlacement {
public:
    // `area` is the work area of the screen the panel opens on; `anchor` the tray icon's
    // rectangle, or the point that was clicked as a 1×1 rectangle, or an empty rectangle when
    // neither is known.
    PanelPlacement(QRect area, QRect anchor);

    // The most the panel may be tall: the whole work area.
    int maximumHeight() const { return m_area.height(); }
    // The panel's top-left corner for a panel of `size` (its height at most maximumHeight()).
    QPoint position(QSize size) const;

private:
    QRect m_area;
    QRect m_anchor;
};
