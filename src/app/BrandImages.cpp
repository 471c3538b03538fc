#include "app/BrandImages.h"

#include "ui/IconImageProvider.h"

#include "BuildSettings.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {

constexpr int blankSide = 48;

// The glyph at a scale: the shape tinted, on a canvas of glyphPoints * scale pixels.
QPixmap glyphPixmap(const QImage& shape, int scale, const QColor& ink, bool badge) {
    const int side = BrandImages::glyphPoints * scale;
    QImage sized = shape.size() == QSize(side, side)
                       ? shape
                       : shape.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Left at a pixel ratio of 1: QIcon then offers each size as its own entry, which is how
    // trays pick the one that fits their panel.
    return QPixmap::fromImage(BrandImages::drawGlyph(sized, ink, badge));
}

// `shape` with every pixel in `color`, its coverage times the colour's opacity (for an opaque
// colour the same as source-atop compositing).
QImage tinted(const QImage& shape, const QColor& color) {
    QImage image = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace

namespace BrandImages {

QRectF badgeRect() {
    // x 11, y 11, 7 x 7 measured from the bottom-left corner: the top-right corner.
    return QRectF(11, glyphPoints - 11 - 7, 7, 7);
}

QColor badgeColor() {
    return QColor::fromRgbF(1.0f, 0.231f, 0.188f);
}

QImage load(const QString& name, const QString& folder) {
    QImage image(folder + name + QStringLiteral(".png"));
    if (image.isNull()) {
        image = QImage(blankSide, blankSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return image;
}

const QImage& lightIcon() {
    static const QImage image = load(QStringLiteral("AppIconLight-108"));
    return image;
}

const QImage& darkIcon() {
    static const QImage image = load(QStringLiteral("AppIconDark-108"));
    return image;
}

const QImage& icon(bool dark) {
    return dark ? darkIcon() : lightIcon();
}

GlyphShapes glyphShapes(const QString& folder) {
    const auto build = [&folder] {
        GlyphShapes shapes;
        shapes.normal = QImage(folder + QStringLiteral("MenuBarTemplate.png"));
        if (shapes.normal.isNull()) {
            shapes.fallback = true;
            shapes.normal = IconImageProvider::render(u"cup.and.saucer.fill",
                                                      QSize(glyphPoints, glyphPoints), Qt::black);
            shapes.doubled = IconImageProvider::render(
                u"cup.and.saucer.fill", QSize(2 * glyphPoints, 2 * glyphPoints), Qt::black);
            return shapes;
        }
        // A missing or broken high-resolution variant is simply left out.
        shapes.doubled = QImage(folder + QStringLiteral("MenuBarTemplate@2x.png"));
        // Qt reads "@2x" in a file name as a pixel ratio of 2; these are plain pixel grids.
        shapes.doubled.setDevicePixelRatio(1);
        return shapes;
    };
    if (folder != QLatin1String(resourceFolder))
        return build();
    static const GlyphShapes standard = build();
    return standard;
}

QImage drawGlyph(const QImage& shape, const QColor& ink, bool badge) {
    QImage canvas(shape.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The halo: the shape spread by one pixel each way in the opposite lightness.
    QColor haloColor = ink.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
    haloColor.setAlphaF(0.6f);
    QImage halo(shape.size(), QImage::Format_ARGB32_Premultiplied);
    halo.fill(Qt::transparent);
    {
        QPainter spread(&halo);
        const QImage solid = tinted(shape, Qt::black);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                spread.drawImage(QPoint(dx, dy), solid);
    }
    painter.drawImage(0, 0, tinted(halo, haloColor));
    painter.drawImage(0, 0, tinted(shape, ink));
    if (badge) {
        const qreal scale = qreal(shape.width()) / glyphPoints;
        const QRectF dot = badgeRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(badgeColor());
        painter.drawEllipse(QRectF(dot.topLeft() * scale, dot.size() * scale));
    }
    return canvas;
}

QIcon menuBarBadged(qint64 count, bool running) {
    return menuBarBadged(count, running, QGuiApplication::palette().color(QPalette::WindowText));
}

QIcon menuBarBadged(qint64 count, bool running, const QColor& ink, const GlyphShapes& shapes) {
    const bool badge = count >= 1 && !running;
    QIcon icon;
    icon.addPixmap(glyphPixmap(shapes.normal, 1, ink, badge));
    if (!shapes.doubled.isNull())
        icon.addPixmap(glyphPixmap(shapes.doubled, 2, ink, badge));
    else
        icon.addPixmap(glyphPixmap(shapes.normal, 2, ink, badge));
    return icon;
}

QString trayIconName(bool badge) {
    return QString::fromUtf8(BuildSettings::appId) +
           (badge ? QStringLiteral("-updates-symbolic") : QStringLiteral("-symbolic"));
}

QIcon trayIcon(qint64 count, bool running, const QColor& ink) {
    const bool badge = count >= 1 && !running;
    const QString name = trayIconName(badge);
    // Only an icon the theme really has: a by-name icon without one would reach the tray as a
    // name it cannot resolve.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return menuBarBadged(count, running, ink);
}

QColor glyphInk(bool desktopIsDark) {
    return desktopIsDark ? QColor(0xf2, 0xf2, 0xf2)
                         : QGuiApplication::palette().color(QPalette::WindowText);
}

} // namespace BrandImages
