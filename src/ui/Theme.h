#pragma once

#include "ui/AppearanceMode.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>

// The colours every view draws with, as one value. Views read the resolved theme from the
// property `theme` handed down from the panel (`property theme theme` in QML).
struct Theme {
    Q_GADGET
    QML_VALUE_TYPE(theme)
    Q_PROPERTY(bool usesMaterial MEMBER usesMaterial)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor surfaceBorder MEMBER surfaceBorder)
    Q_PROPERTY(QColor field MEMBER field)
    Q_PROPERTY(QColor fieldBorder MEMBER fieldBorder)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor secondaryText MEMBER secondaryText)
    Q_PROPERTY(QColor tertiaryText MEMBER tertiaryText)
    Q_PROPERTY(QColor accent MEMBER accent)
    Q_PROPERTY(QColor consoleBackground MEMBER consoleBackground)
    Q_PROPERTY(QColor consoleBorder MEMBER consoleBorder)
    Q_PROPERTY(QColor warning MEMBER warning)
    Q_PROPERTY(qreal grainOpacity MEMBER grainOpacity)
    Q_PROPERTY(QColor material MEMBER material)
    Q_PROPERTY(QColor panelColor READ panelColor)

public:
    // The native light theme: what a view shows when nothing above it set a theme.
    Theme();

    bool usesMaterial = false;
    QColor background;
    QColor surface;
    QColor surfaceBorder;
    QColor field;
    QColor fieldBorder;
    QColor text;
    QColor secondaryText;
    QColor tertiaryText;
    QColor accent;
    QColor consoleBackground;
    QColor consoleBorder;
    QColor warning;
    qreal grainOpacity = 0;
    // How this desktop draws the "translucent material" behind the native themes: there is no
    // portable blur on Linux, so it is the opaque window colour (QPalette::Window) of the
    // scheme. Transparent for the papery themes, which paint `background` instead.
    QColor material;

    // What the panel's background rectangle is filled with.
    QColor panelColor() const { return usesMaterial ? material : background; }

    // The theme of a mode: `systemIsDark` only matters for the System mode.
    static Theme resolve(AppearanceMode mode, bool systemIsDark);
    // The desktop's own colours for a light or dark panel, read from the application palette
    // at each call.
    static Theme native(bool dark);
    // The same from a given palette. When the palette is of the other scheme (the user forced
    // Dark on a light desktop, say) a built-in palette of the asked scheme is used instead, so
    // that text never ends up dark on dark.
    static Theme native(bool dark, const QPalette& palette);
    static const Theme& paperyLight();
    static const Theme& paperyDark();

    // Whether a palette is a dark one: its window colour is darker than mid-grey.
    static bool paletteIsDark(const QPalette& palette);
    // The built-in stand-in palette of a scheme.
    static QPalette fallbackPalette(bool dark);

    bool operator==(const Theme&) const = default;

private:
    struct Blank {};
    explicit Theme(Blank) {}
};
