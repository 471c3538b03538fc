/*
 * Shrinks the panel's size to the work area, aims it at the icon and clamps the corner so that the
 * panel stays inside.
 */
#include "app/PanelPlacement.h"

#include <algorithm>

PanelPlacement::PanelPlacement(QRect area, QRect anchor) : m_area(area), m_anchor(anchor) {}

QPoint PanelPlacement::position(QSize size) const {
    const int width = std::min(size.width(), m_area.width());
    const int height = std::min(size.height(), m_area.height());
    const int right = m_area.x() + m_area.width() - width;
    const int bottom = m_area.y() + m_area.height() - height;
    if (!m_anchor.isValid())
        return {right, m_area.y()};

    int x = m_anchor.center().x() - width / 2;
    int y = m_anchor.y() + m_anchor.height();
    // A tray at the bottom of the screen: the panel stands on the icon instead.
    const int roomBelow = m_area.y() + m_area.height() - y;
    const int roomAbove = m_anchor.y() - m_area.y();
    // For a work area of 1920×1080 at 0,0 and an icon at y 1050, 30 high, y is 1080 and roomBelow
    // 0; a 600 high panel moves up to y 450.
    if (roomBelow < height && roomAbove > roomBelow)
        y = m_anchor.y() - height;
    x = std::clamp(x, m_area.x(), std::max(m_area.x(), right));
    y = std::clamp(y, m_area.y(), std::max(m_area.y(), bottom));
    return {x, y};
}
