#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>
#include <QStringView>

class QQmlEngine;

// Serves "image://icon/<symbol>?color=<hex>" (hex as rrggbb or aarrggbb, no "#"): the symbol's
// SVG drawn at the requested size (24 × 24 pixels when none is asked) and tinted with the
// colour, so one monochrome icon set serves every theme. An unmapped symbol gives an empty
// image, never a crash. SymbolIcon.qml builds these addresses.
class IconImageProvider : public QQuickImageProvider {
public:
    IconImageProvider();

    // The provider id used in image addresses.
    static constexpr const char* providerId = "icon";
    // Registers a provider under `providerId`; the engine owns it.
    static void install(QQmlEngine& engine);

    // The symbol drawn into a transparent image of `pixelSize` and tinted with `color` (every
    // opaque pixel of the artwork takes the colour, its coverage kept). Null when the symbol
    // is not mapped or its SVG does not load.
    static QImage render(QStringView symbol, QSize pixelSize, const QColor& color);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
