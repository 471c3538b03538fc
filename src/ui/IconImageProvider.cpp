/*
 * Answers image requests by splitting the id into symbol and colour, completing the size and
 * handing all three to render(). That looks up the SVG, draws it in black on a transparent image
 * and then recolours what was drawn. Failures along the way end in a null image.
 */
#include "ui/IconImageProvider.h"

#include "ui/IconTable.h"

#include <QFile>
#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace {

constexpr int defaultPixels = 24;

} // namespace

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void IconImageProvider::install(QQmlEngine& engine) {
    engine.addImageProvider(QLatin1String(providerId), new IconImageProvider);
}

QImage IconImageProvider::render(QStringView symbol, QSize pixelSize, const QColor& color) {
    const std::optional<QString> path = IconTable::resourcePath(symbol);
    if (!path || pixelSize.isEmpty())
        return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The artwork strokes and fills with "currentColor"; draw it opaque, then tint.
    QByteArray svg = file.readAll();
    svg.replace("currentColor", "#000000");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without this, leftover alpha would be tinted along
    // with the icon.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // SourceIn keeps the alpha already drawn and takes the colour from the fill, so a half-covered
    // edge pixel stays half transparent and empty pixels stay empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    const QString symbol = query < 0 ? id : id.left(query);
    QColor color(Qt::black);
    if (query >= 0) {
        const QString hex = QUrlQuery(id.mid(query + 1)).queryItemValue(QStringLiteral("color"));
        // For "trash?color=ff0000" this parses "#ff0000"; a missing or malformed colour is invalid
        // and leaves black.
        const QColor parsed(QLatin1Char('#') + hex);
        if (parsed.isValid())
            color = parsed;
    }
    QSize pixels = requestedSize;
    // A dimension of zero or less counts as not given: 48 × 0 becomes a 48 × 48 square.
    if (pixels.width() <= 0 && pixels.height() <= 0)
        pixels = QSize(defaultPixels, defaultPixels);
    else if (pixels.width() <= 0)
        pixels.setWidth(pixels.height());
    else if (pixels.height() <= 0)
        pixels.setHeight(pixels.width());
    QImage image = render(symbol, pixels, color);
    if (size)
        *size = image.size();
    return image;
}
