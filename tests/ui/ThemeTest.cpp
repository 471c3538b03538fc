/*
 * Checks the appearance modes and their colours at three levels: AppearanceMode as a value, Theme
 * with its native and papery instances, and Themes, which takes stored strings and plain ints and
 * is what QML calls. Slots come in pairs: a slot ending in _data fills a table, and Qt Test runs
 * the slot of the same name once per row, so column names and types must agree with the QFETCH
 * lines. Single colours built from decimals are compared as 8-bit text, while whole themes are
 * compared with Theme's own equality. The tests keep no state between them, so they can run in any
 * order or alone.
 */
#include "ui/Theme.h"
#include "QuickHarness.h"
#include "ui/AppearanceMode.h"
#include "ui/Themes.h"

#include <QGuiApplication>
#include <QTest>

// Lets the enum travel in a QVariant, which addColumn and QFETCH need. The macro specialises a Qt
// template, so it has to stay outside any namespace and before the first use.
Q_DECLARE_METATYPE(AppearanceMode::Case)

namespace {

// Components run from 0 to 1, as the expected colours are written. The casts to float make the
// narrowing from qreal explicit.
QColor rgb(qreal red, qreal green, qreal blue, qreal opacity = 1.0) {
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

// Sets four roles for all colour groups; every other role keeps what a default QPalette has. A
// test that looks at a further role must add it here, or it would depend on the machine's palette.
QPalette desktopPalette(QColor window, QColor windowText, QColor base, QColor placeholder) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    return palette;
}

// Colours compared as 8-bit components plus alpha, the precision a screen shows.
QString components(const QColor& color) {
    // The light papery background 0.957, 0.925, 0.847 becomes "244,236,216,255". QColor keeps 16
    // bits per component, so its own == can tell apart two colours that look the same; this text
    // does not. Alpha is included because several border colours differ only in opacity.
    return QStringLiteral("%1,%2,%3,%4")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

// Appearance modes and the four themes with their exact colours.
class ThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The optional scheme is carried as an int, since System has none to put in the table. Dark
    // and Papery Dark share the scheme 1 but differ in the last two columns, which shows that
    // isDarkPaper() is not just another way to ask for a dark scheme.
    void modes_data() {
        QTest::addColumn<AppearanceMode::Case>("mode");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("scheme"); // -1 none, 0 light, 1 dark
        QTest::addColumn<bool>("papery");
        QTest::addColumn<bool>("darkPaper");
        using C = AppearanceMode::Case;
        QTest::newRow("system") << C::System << "System" << -1 << false << false;
        QTest::newRow("light") << C::Light << "Light" << 0 << false << false;
        QTest::newRow("dark") << C::Dark << "Dark" << 1 << false << false;
        QTest::newRow("paperyLight") << C::PaperyLight << "Papery Light" << 0 << true << false;
        QTest::newRow("paperyDark") << C::PaperyDark << "Papery Dark" << 1 << true << true;
    }
    void modes() {
        QFETCH(AppearanceMode::Case, mode);
        QFETCH(QString, raw);
        QFETCH(int, scheme);
        QFETCH(bool, papery);
        QFETCH(bool, darkPaper);
        const AppearanceMode value(mode);
        QCOMPARE(value.rawValue(), raw);
        QCOMPARE(value.id(), raw);
        QCOMPARE(value.label(), raw);
        const std::optional<ColorScheme> underlying = value.underlyingScheme();
        // -1 must match an empty optional and 0 or 1 a filled one. The optional is read only after
        // this, when it holds a value.
        QCOMPARE(underlying.has_value(), scheme >= 0);
        if (underlying)
            QCOMPARE(*underlying == ColorScheme::Dark, scheme == 1);
        QCOMPARE(value.isPapery(), papery);
        QCOMPARE(value.isDarkPaper(), darkPaper);
        // Both constructors give the mode back from its raw value.
        QCOMPARE(AppearanceMode::fromRawValue(raw), std::optional<AppearanceMode>(value));
        // The constructor from a string never reports failure: unknown text gives System there, as
        // unknownStrings checks. That is why fromRawValue is checked as well, which can return
        // nothing.
        QCOMPARE(AppearanceMode(raw), value);
    }

    void allCasesInPickerOrder() {
        QStringList raws;
        for (const AppearanceMode& mode : AppearanceMode::allCases())
            raws.append(mode.rawValue());
        // The extra parentheses keep the commas inside the braces from being taken as further
        // macro arguments.
        QCOMPARE(raws, (QStringList{"System", "Light", "Dark", "Papery Light", "Papery Dark"}));
        // The picker's modes in the same order; each is stored as its raw value, which names it
        // again.
        const QList<int> modes = Themes().appearanceModes();
        // Goes by the enum's own int values instead of literal numbers, so renumbering the cases
        // does not break the test but reordering the picker does.
        QCOMPARE(modes, (QList<int>{
                            int(AppearanceMode::Case::System), int(AppearanceMode::Case::Light),
                            int(AppearanceMode::Case::Dark), int(AppearanceMode::Case::PaperyLight),
                            int(AppearanceMode::Case::PaperyDark)}));
        // Both lists were just compared with five entries each, and a failed QCOMPARE leaves the
        // slot, so raws[i] is in range for each i.
        for (qsizetype i = 0; i < modes.size(); ++i) {
            QCOMPARE(Themes().storedAppearance(modes[i]), raws[i]);
            QCOMPARE(Themes().appearanceMode(raws[i]), modes[i]);
            // Without a translation the picker shows the raw values themselves.
            QCOMPARE(Themes().appearanceTitle(modes[i]), raws[i]);
        }
        // A value that is no mode has no stored text and no title.
        QCOMPARE(Themes().storedAppearance(-1), QString());
        // With five modes this asks for the title of 5, one past the last index. It relies on no
        // case having 5 as its int value.
        QCOMPARE(Themes().appearanceTitle(modes.size()), QString());
    }

    // Matching is exact, without trimming or folding of case. Each string is close to a real raw
    // value, so a more lenient parser would fail at least one row.
    void unknownStrings_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("trailing space") << "Dark ";
        QTest::newRow("lower case") << "dark";
        QTest::newRow("empty") << "";
        QTest::newRow("camel case id") << "paperyDark";
        QTest::newRow("leading space") << " Light";
    }
    void unknownStrings() {
        QFETCH(QString, stored);
        // The two ways in differ on purpose here: fromRawValue lets the caller see that the text
        // is unknown, while the constructor hides it behind System.
        QVERIFY(!AppearanceMode::fromRawValue(stored).has_value());
        QCOMPARE(AppearanceMode(stored).value(), AppearanceMode::Case::System);
        // The picker shows no selection, and the panel follows the desktop.
        Themes themes;
        QCOMPARE(themes.appearanceMode(stored), -1);
        // The -1 from appearanceMode can be passed straight on: it yields an empty title, so a
        // caller needs no check in between.
        QCOMPARE(themes.appearanceTitle(themes.appearanceMode(stored)), QString());
        // Unknown text counts as System, so isDark simply returns the desktop's own state, given
        // as the second argument.
        QCOMPARE(themes.isDark(stored, true), true);
        QCOMPARE(themes.isDark(stored, false), false);
        QCOMPARE(themes.resolve(stored, true), Theme::native(true));
    }

    // One row per colour, so a failure names the theme and the field. The field column holds the
    // property's name as text and is looked up at run time; a misspelt name fails in the index
    // check instead of at compile time.
    void paperyThemes_data() {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QColor>("expected");
        const Theme& l = Theme::paperyLight();
        const Theme& d = Theme::paperyDark();
        // The borders of a theme share one line colour and differ only in opacity, for instance
        // 0.55 around a surface and 0.5 around a field in the light theme.
        const QColor lightLine = rgb(0.804, 0.741, 0.620);
        const QColor darkLine = rgb(0.878, 0.831, 0.729);
        // Takes the colour by value, so setting the alpha leaves lightLine and darkLine as they
        // are for the next row.
        const auto at = [](QColor c, qreal a) {
            c.setAlphaF(float(a));
            return c;
        };
        QTest::newRow("light background") << l << "background" << rgb(0.957, 0.925, 0.847);
        QTest::newRow("light surface") << l << "surface" << rgb(0.980, 0.961, 0.902);
        QTest::newRow("light surfaceBorder") << l << "surfaceBorder" << at(lightLine, 0.55);
        QTest::newRow("light field") << l << "field" << rgb(0.933, 0.898, 0.812);
        QTest::newRow("light fieldBorder") << l << "fieldBorder" << at(lightLine, 0.5);
        QTest::newRow("light text") << l << "text" << rgb(0.227, 0.192, 0.157);
        QTest::newRow("light secondaryText") << l << "secondaryText" << rgb(0.376, 0.329, 0.271);
        QTest::newRow("light tertiaryText") << l << "tertiaryText" << rgb(0.510, 0.451, 0.376);
        QTest::newRow("light accent") << l << "accent" << rgb(0.776, 0.486, 0.149);
        QTest::newRow("light console") << l << "consoleBackground" << rgb(0.988, 0.973, 0.929);
        QTest::newRow("light consoleBorder") << l << "consoleBorder" << at(lightLine, 0.6);
        QTest::newRow("light warning") << l << "warning" << rgb(0.702, 0.373, 0.086);
        QTest::newRow("dark background") << d << "background" << rgb(0.149, 0.133, 0.110);
        QTest::newRow("dark surface") << d << "surface" << rgb(0.188, 0.165, 0.133);
        QTest::newRow("dark surfaceBorder") << d << "surfaceBorder" << at(darkLine, 0.12);
        QTest::newRow("dark field") << d << "field" << rgb(0.220, 0.196, 0.157);
        QTest::newRow("dark fieldBorder") << d << "fieldBorder" << at(darkLine, 0.14);
        QTest::newRow("dark text") << d << "text" << rgb(0.925, 0.890, 0.816);
        QTest::newRow("dark secondaryText") << d << "secondaryText" << rgb(0.741, 0.702, 0.627);
        QTest::newRow("dark tertiaryText") << d << "tertiaryText" << rgb(0.573, 0.537, 0.471);
        QTest::newRow("dark accent") << d << "accent" << rgb(0.878, 0.584, 0.184);
        QTest::newRow("dark console") << d << "consoleBackground" << rgb(0.114, 0.102, 0.082);
        QTest::newRow("dark consoleBorder") << d << "consoleBorder" << at(darkLine, 0.15);
        QTest::newRow("dark warning") << d << "warning" << rgb(0.902, 0.588, 0.302);
    }
    void paperyThemes() {
        QFETCH(Theme, theme);
        QFETCH(QString, field);
        QFETCH(QColor, expected);
        // Read through the gadget's properties, as QML reads them.
        const int index = Theme::staticMetaObject.indexOfProperty(field.toLatin1().constData());
        QVERIFY(index >= 0);
        // Theme is a plain value and no QObject, so the property is read from the address of the
        // local copy.
        const QColor actual =
            Theme::staticMetaObject.property(index).readOnGadget(&theme).value<QColor>();
        QCOMPARE(components(actual), components(expected));
    }

    void paperyFlags() {
        QCOMPARE(Theme::paperyLight().usesMaterial, false);
        QCOMPARE(Theme::paperyDark().usesMaterial, false);
        // The dark paper carries slightly more grain than the light one, 0.06 against 0.05.
        QCOMPARE(Theme::paperyLight().grainOpacity, 0.05);
        QCOMPARE(Theme::paperyDark().grainOpacity, 0.06);
        // Built once and shared.
        QCOMPARE(&Theme::paperyLight(), &Theme::paperyLight());
        // Without material the panel takes the background colour. The native theme is the other
        // case: its background is transparent and panelColor() gives the material.
        QCOMPARE(Theme::paperyLight().panelColor(), Theme::paperyLight().background);
    }

    // Each palette has the scheme that its row asks for. That matters, because native() uses a
    // given palette only then; for a palette of the other scheme it turns to the built-in one, as
    // a later test checks.
    void nativeThemeFromTheDesktopPalette_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << false
                               << desktopPalette(QColor(0xe8, 0xe8, 0xe7), QColor(0x20, 0x20, 0x20),
                                                 QColor(0xfd, 0xfd, 0xfc),
                                                 QColor(0x70, 0x70, 0x70));
        QTest::newRow("dark") << true
                              << desktopPalette(QColor(0x31, 0x36, 0x3b), QColor(0xfc, 0xfc, 0xfc),
                                                QColor(0x1b, 0x1e, 0x20), QColor(0xa0, 0xa0, 0xa0));
    }
    void nativeThemeFromTheDesktopPalette() {
        QFETCH(bool, dark);
        QFETCH(QPalette, palette);
        const QColor primary = palette.color(QPalette::WindowText);
        // Returns the text form and not the colour, so the comparisons below can use it directly.
        // All these shades are the window text colour at a given opacity.
        const auto at = [&](qreal a) {
            QColor c = primary;
            c.setAlphaF(float(a));
            return components(c);
        };
        const Theme theme = Theme::native(dark, palette);
        QCOMPARE(theme.usesMaterial, true);
        // Fully transparent, so the window colour has to come from the material, which the next
        // two lines check.
        QCOMPARE(theme.background.alpha(), 0);
        QCOMPARE(theme.material, palette.color(QPalette::Window));
        QCOMPARE(theme.panelColor(), palette.color(QPalette::Window));
        QCOMPARE(theme.surface, palette.color(QPalette::Base));
        QCOMPARE(theme.consoleBackground, palette.color(QPalette::Base));
        QCOMPARE(theme.text, primary);
        QCOMPARE(theme.secondaryText, palette.color(QPalette::PlaceholderText));
        QCOMPARE(components(theme.surfaceBorder), at(0.07));
        QCOMPARE(components(theme.field), at(0.05));
        QCOMPARE(components(theme.fieldBorder), at(0.07));
        // Of the shades made from the text colour only this one depends on the scheme: 0.35 when
        // dark, 0.40 when light.
        QCOMPARE(components(theme.tertiaryText), at(dark ? 0.35 : 0.40));
        QCOMPARE(components(theme.consoleBorder), at(0.10));
        // The accent does not come from the palette and is the same in both schemes. The warning
        // colour below is fixed too, but has one value for each.
        QCOMPARE(components(theme.accent), components(rgb(0.878, 0.584, 0.184)));
        QCOMPARE(components(theme.warning), dark ? components(rgb(1.000, 0.624, 0.235))
                                                 : components(rgb(0.700, 0.365, 0.000)));
        QCOMPARE(theme.grainOpacity, 0.0);
    }

    // Dark forced on a light desktop (and the reverse) never gives dark text on a dark panel.
    void nativeThemeOfTheOtherSchemeUsesTheBuiltInPalette_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark on a light desktop") << true;
        QTest::newRow("light on a dark desktop") << false;
    }
    void nativeThemeOfTheOtherSchemeUsesTheBuiltInPalette() {
        QFETCH(bool, dark);
        // Passes a palette of the opposite scheme: for dark = true the desktop is light.
        const QPalette desktop = Theme::fallbackPalette(!dark);
        const Theme theme = Theme::native(dark, desktop);
        QCOMPARE(Theme::paletteIsDark(Theme::fallbackPalette(dark)), dark);
        // The desktop palette must leave no trace: the result equals the one made from the
        // built-in palette of the requested scheme.
        QCOMPARE(theme, Theme::native(dark, Theme::fallbackPalette(dark)));
        // Checks the contrast itself, apart from exact colours. For dark the panel is below 0.5
        // lightness and the text above it; for light both comparisons must be false.
        QCOMPARE(theme.material.lightnessF() < 0.5, dark);
        QCOMPARE(theme.text.lightnessF() > 0.5, dark);
    }

    // Only System follows systemIsDark. The light, dark and papery rows are each set against the
    // opposite desktop, so a resolver that looked at the desktop would fail. The last row is
    // unknown text, which counts as System and so gives the light theme despite its wording.
    void resolve_data() {
        QTest::addColumn<QString>("appearance");
        QTest::addColumn<bool>("systemIsDark");
        QTest::addColumn<Theme>("expected");
        QTest::newRow("system, light desktop") << "System" << false << Theme::native(false);
        QTest::newRow("system, dark desktop") << "System" << true << Theme::native(true);
        QTest::newRow("light on a dark desktop") << "Light" << true << Theme::native(false);
        QTest::newRow("dark on a light desktop") << "Dark" << false << Theme::native(true);
        QTest::newRow("papery light, dark desktop")
            << "Papery Light" << true << Theme::paperyLight();
        QTest::newRow("papery dark, light desktop")
            << "Papery Dark" << false << Theme::paperyDark();
        QTest::newRow("Dark with a trailing space") << "Dark " << false << Theme::native(false);
    }
    void resolve() {
        QFETCH(QString, appearance);
        QFETCH(bool, systemIsDark);
        QFETCH(Theme, expected);
        // The same table goes through the typed call and through the string call that QML uses, so
        // the two cannot drift apart.
        QCOMPARE(Theme::resolve(AppearanceMode(appearance), systemIsDark), expected);
        QCOMPARE(Themes().resolve(appearance, systemIsDark), expected);
    }

    // A default-constructed Theme has to carry real colours, since that is what a Theme declared
    // without a source holds.
    void defaultThemeIsNativeLight() { QCOMPARE(Theme(), Theme::native(false)); }

    // Views declare `property theme theme`; one left unset holds the native light theme.
    void qmlReadsTheThemeValueType() {
        QuickHarness harness;
        const QString error = harness.load(R"qml(
            import QtQuick
            import Cellarix.Ui
            Item {
                implicitWidth: 10
                implicitHeight: 10
                property theme unset
                property theme papery: Themes.resolve("Papery Dark", false)
                readonly property color accent: papery.accent
                readonly property real grain: papery.grainOpacity
                readonly property color panel: papery.panelColor
            }
        )qml");
        // load() returns an error text that is empty on success. It is checked before root() is
        // used, so a QML mistake shows its message.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QObject* root = harness.root();
        QCOMPARE(root->property("unset").value<Theme>(), Theme::native(false));
        QCOMPARE(root->property("papery").value<Theme>(), Theme::paperyDark());
        // Compared as packed 8-bit values, after the colour has passed through a QML binding and a
        // color property. QML reads panelColor without a call, while C++ calls it as a method.
        QCOMPARE(root->property("accent").value<QColor>().rgba(),
                 Theme::paperyDark().accent.rgba());
        QCOMPARE(root->property("grain").toReal(), 0.06);
        QCOMPARE(root->property("panel").value<QColor>().rgba(),
                 Theme::paperyDark().background.rgba());
    }

    // The plain Light and Dark rows are given the opposite desktop, so the symbol must come from
    // the mode. Both papery modes share one symbol, whichever scheme they have.
    void appearanceSymbol_data() {
        QTest::addColumn<QString>("appearance");
        QTest::addColumn<bool>("systemIsDark");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("system light") << "System" << false << "sun.max.fill";
        QTest::newRow("system dark") << "System" << true << "moon.fill";
        QTest::newRow("light") << "Light" << true << "sun.max.fill";
        QTest::newRow("dark") << "Dark" << false << "moon.fill";
        QTest::newRow("papery light") << "Papery Light" << false << "doc.plaintext";
        QTest::newRow("papery dark") << "Papery Dark" << true << "doc.plaintext";
    }
    void appearanceSymbol() {
        QFETCH(QString, appearance);
        QFETCH(bool, systemIsDark);
        QFETCH(QString, symbol);
        QCOMPARE(Themes().appearanceSymbol(appearance, systemIsDark), symbol);
    }
};

// The class has Q_OBJECT but lives in a .cpp file, so its generated meta-object code is included
// after it; without that the program would not link.
QTEST_MAIN(ThemeTest)
#include "ThemeTest.moc"
