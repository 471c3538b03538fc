#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

// The images that identify the app: the application icon in its light and dark forms (also
// the panel's logo) and the tray glyph, with a red dot when package updates wait. The artwork
// is compiled in from resources/brand (":/brand/<name>.png"); a missing or broken resource
// never stops the program.
namespace BrandImages {

// Where the brand PNGs are looked up.
inline constexpr const char* resourceFolder = ":/brand/";
// The glyph's size in points; the tray scales it for its own panel height.
inline constexpr int glyphPoints = 18;
// The badge: the red dot over the glyph's top-right corner.
QRectF badgeRect();
QColor badgeColor();

// The PNG `name` from `folder`, or a blank 48 x 48 image when it is missing or undecodable.
QImage load(const QString& name, const QString& folder = QLatin1String(resourceFolder));

// "AppIconLight-108" and "AppIconDark-108", each loaded once: 108 pixels, the panel's logo at
// scale 2, are enough for a window icon, and decoding the 512-pixel renders at start cost more
// than the rest of the header.
const QImage& lightIcon();
const QImage& darkIcon();
const QImage& icon(bool dark);

// The glyph's shape, black on transparent, at 1x and 2x: "MenuBarTemplate" and
// "MenuBarTemplate@2x" from `folder`; when the first is missing or broken, the symbol
// "cup.and.saucer.fill". Loaded once for the standard folder.
struct GlyphShapes {
    QImage normal;
    QImage doubled; // null when there is no @2x image
    bool fallback = false;
};
GlyphShapes glyphShapes(const QString& folder = QLatin1String(resourceFolder));

// A tray panel has no fixed colour on Linux and Qt's tray does not recolour template images,
// so the glyph is drawn in `ink` with a thin halo of the opposite lightness: it stays
// legible on light and dark panels alike.
QImage drawGlyph(const QImage& shape, const QColor& ink, bool badge);

// The tray icon: the plain glyph when `count` < 1 or a command is `running`, else the glyph
// with the red dot. Drawn in `ink` (by default the desktop palette's window text colour).
QIcon menuBarBadged(qint64 count, bool running);
QIcon menuBarBadged(qint64 count, bool running, const QColor& ink,
                    const GlyphShapes& shapes = glyphShapes());

// The tray glyph's names in the icon theme: the symbolic icons installed in hicolor, the
// application id + "-symbolic", or + "-updates-symbolic" with the badge.
QString trayIconName(bool badge);

// The tray icon as the tray should get it: by name from the icon theme where the symbolic
// glyph is installed (trays that take icon names recolour it for their own panel, light or
// dark, and keep the badge red), else the glyph drawn here in `ink` (menuBarBadged).
QIcon trayIcon(qint64 count, bool running, const QColor& ink);

// The ink for the drawn glyph: light on a dark desktop, the palette's text colour otherwise.
QColor glyphInk(bool desktopIsDark);

} // namespace BrandImages
