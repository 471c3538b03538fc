/*
 * Turns an appearance mode into a complete set of colours. Calls to resolve() go either to
 * native(), which derives most colours from a desktop palette, or to one of two fixed papery
 * tables. native() keeps the desktop palette only if paletteIsDark() agrees with the requested
 * brightness, and otherwise works from fallbackPalette(). Native themes pair a transparent
 * background with a material colour, while papery themes pair an opaque background with a
 * transparent material and some grain.
 */
#include "ui/Theme.h"

#include <QGuiApplication>

namespace {

QColor rgb(qreal red, qreal green, qreal blue, qreal opacity = 1.0) {
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

// Scales the alpha the colour already has instead of replacing it: a text colour at alpha 0.5 with
// opacity 0.1 ends at 0.05.
QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

Theme::Theme() : Theme(native(false)) {}

// Only the System mode looks at systemIsDark. The papery tables are copied on return, so a caller
// can't alter the shared ones.
Theme Theme::resolve(AppearanceMode mode, bool systemIsDark) {
    switch (mode.value()) {
    case AppearanceMode::Case::System:
        return native(systemIsDark);
    case AppearanceMode::Case::Light:
        return native(false);
    case AppearanceMode::Case::Dark:
        return native(true);
    case AppearanceMode::Case::PaperyLight:
        return paperyLight();
    case AppearanceMode::Case::PaperyDark:
        return paperyDark();
    }
    // Every case above returns, so a new mode needs its own case: getting here is undefined
    // behaviour.
    Q_UNREACHABLE();
}

Theme Theme::native(bool dark) {
    return native(dark, QGuiApplication::palette());
}

Theme Theme::native(bool dark, const QPalette& desktop) {
    // The requested brightness wins over the desktop: asking for dark on a light desktop uses the
    // dark fallback for all palette colours, so light and dark parts never mix.
    const QPalette palette = paletteIsDark(desktop) == dark ? desktop : fallbackPalette(dark);
    // The platform's adaptive label colours: the palette's window text, and its placeholder
    // text (the desktop's dimmed text) for secondary labels.
    const QColor primary = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor secondary = palette.color(QPalette::Active, QPalette::PlaceholderText);
    // Control background and text background both map to the palette's Base: the colour of
    // lists, fields and text views.
    const QColor base = palette.color(QPalette::Active, QPalette::Base);

    // The Blank tag is needed here: the default constructor itself calls native(), so a plain
    // Theme would recurse without end.
    Theme theme{Blank{}};
    theme.usesMaterial = true;
    theme.background = rgb(0, 0, 0, 0);
    theme.surface = base;
    theme.surfaceBorder = withOpacity(primary, 0.07);
    theme.field = withOpacity(primary, 0.05);
    theme.fieldBorder = withOpacity(primary, 0.07);
    theme.text = primary;
    theme.secondaryText = secondary;
    theme.tertiaryText = withOpacity(primary, dark ? 0.35 : 0.40);
    theme.accent = rgb(0.878, 0.584, 0.184);
    theme.consoleBackground = base;
    theme.consoleBorder = withOpacity(primary, 0.10);
    theme.warning = dark ? rgb(1.000, 0.624, 0.235) : rgb(0.700, 0.365, 0.000);
    theme.grainOpacity = 0;
    theme.material = palette.color(QPalette::Active, QPalette::Window);
    return theme;
}

const Theme& Theme::paperyLight() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Theme theme = [] {
        const QColor line(rgb(0.804, 0.741, 0.620));
        Theme t{Blank{}};
        t.usesMaterial = false;
        t.background = rgb(0.957, 0.925, 0.847);
        t.surface = rgb(0.980, 0.961, 0.902);
        t.surfaceBorder = withOpacity(line, 0.55);
        t.field = rgb(0.933, 0.898, 0.812);
        t.fieldBorder = withOpacity(line, 0.5);
        t.text = rgb(0.227, 0.192, 0.157);
        t.secondaryText = rgb(0.376, 0.329, 0.271);
        t.tertiaryText = rgb(0.510, 0.451, 0.376);
        t.accent = rgb(0.776, 0.486, 0.149);
        t.consoleBackground = rgb(0.988, 0.973, 0.929);
        t.consoleBorder = withOpacity(line, 0.6);
        t.warning = rgb(0.702, 0.373, 0.086);
        t.grainOpacity = 0.05;
        t.material = rgb(0, 0, 0, 0);
        return t;
    }();
    return theme;
}

const Theme& Theme::paperyDark() {
    static const Theme theme = [] {
        const QColor line(rgb(0.878, 0.831, 0.729));
        Theme t{Blank{}};
        t.usesMaterial = false;
        t.background = rgb(0.149, 0.133, 0.110);
        t.surface = rgb(0.188, 0.165, 0.133);
        t.surfaceBorder = withOpacity(line, 0.12);
        t.field = rgb(0.220, 0.196, 0.157);
        t.fieldBorder = withOpacity(line, 0.14);
        t.text = rgb(0.925, 0.890, 0.816);
        t.secondaryText = rgb(0.741, 0.702, 0.627);
        t.tertiaryText = rgb(0.573, 0.537, 0.471);
        t.accent = rgb(0.878, 0.584, 0.184);
        t.consoleBackground = rgb(0.114, 0.102, 0.082);
        t.consoleBorder = withOpacity(line, 0.15);
        t.warning = rgb(0.902, 0.588, 0.302);
        t.grainOpacity = 0.06;
        t.material = rgb(0, 0, 0, 0);
        return t;
    }();
    return theme;
}

bool Theme::paletteIsDark(const QPalette& palette) {
    // Lightness is the mean of the largest and smallest channel, and exactly 0.5 counts as light.
    // The fallback windows fall on their proper sides: about 0.17 for dark, 0.94 for light.
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

QPalette Theme::fallbackPalette(bool dark) {
    QPalette palette;
    const QColor window = dark ? QColor(0x2a, 0x2a, 0x2c) : QColor(0xef, 0xef, 0xef);
    const QColor text = dark ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x1d, 0x1d, 0x1f);
    const QColor base = dark ? QColor(0x1e, 0x1e, 0x20) : QColor(0xff, 0xff, 0xff);
    QColor placeholder = text;
    placeholder.setAlphaF(dark ? 0.55f : 0.5f);
    // The Disabled group keeps its default colours; native() reads only Active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    return palette;
}
