#include "app/BrandImages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace {

// A bottle-rack glyph: three arches over a floor line, in the panel's text colour so that it
// contrasts with light and dark trays alike.
QPixmap glyph(int size, bool badge) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    const qreal unit = size / 22.0;
    QPen pen(ink, 1.8 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    for (int i = 0; i < 3; ++i) {
        const qreal left = (2.5 + i * 6.0) * unit;
        QPainterPath arch;
        arch.moveTo(left, 18 * unit);
        arch.lineTo(left, 10 * unit);
        arch.arcTo(QRectF(left, 7 * unit, 5 * unit, 6 * unit), 180, -180);
        arch.lineTo(left + 5 * unit, 18 * unit);
        painter.drawPath(arch);
    }
    painter.drawLine(QPointF(1.5 * unit, 19.5 * unit), QPointF(20.5 * unit, 19.5 * unit));
    if (badge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE0, 0x3A, 0x2F));
        painter.drawEllipse(QPointF(17.5 * unit, 4.5 * unit), 4 * unit, 4 * unit);
    }
    return pixmap;
}

} // namespace

namespace BrandImages {

QIcon menuBarBadged(qint64 count, bool running) {
    const bool badge = count > 0 && !running;
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 44, 64})
        icon.addPixmap(glyph(size, badge));
    return icon;
}

} // namespace BrandImages
