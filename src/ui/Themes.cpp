/*
 * Answers questions about appearance by turning stored text or a raw mode number into an
 * AppearanceMode and deriving the result from that. Text goes through AppearanceMode itself,
 * numbers through a lookup among the listed modes. No state is kept between calls.
 */
#include "ui/Themes.h"

namespace {

// The modes' raw values, marked for translation: the stored value stays English, the picker
// shows the translation.
[[maybe_unused]] const char* const appearanceTitles[] = {
    QT_TRANSLATE_NOOP("Themes", "System"), QT_TRANSLATE_NOOP("Themes", "Light"),
    QT_TRANSLATE_NOOP("Themes", "Dark"), QT_TRANSLATE_NOOP("Themes", "Papery Light"),
    QT_TRANSLATE_NOOP("Themes", "Papery Dark")};

} // namespace

namespace {

// Searches the known modes rather than casting, so a number from QML that names no mode gives an
// empty result.
std::optional<AppearanceMode> modeOf(int value) {
    for (const AppearanceMode& mode : AppearanceMode::allCases())
        if (int(mode.value()) == value)
            return mode;
    return std::nullopt;
}

} // namespace

QList<int> Themes::appearanceModes() const {
    QList<int> modes;
    for (const AppearanceMode& mode : AppearanceMode::allCases())
        modes.append(int(mode.value()));
    return modes;
}

Theme Themes::resolve(const QString& appearance, bool systemIsDark) const {
    return Theme::resolve(AppearanceMode(appearance), systemIsDark);
}

int Themes::appearanceMode(const QString& appearance) const {
    // fromRawValue() can come back empty, unlike the constructor used by resolve(), so unknown
    // text is reported here instead of counting as System.
    const std::optional<AppearanceMode> mode = AppearanceMode::fromRawValue(appearance);
    return mode ? int(mode->value()) : -1;
}

QString Themes::storedAppearance(int mode) const {
    const std::optional<AppearanceMode> found = modeOf(mode);
    return found ? found->rawValue() : QString();
}

QString Themes::appearanceTitle(int mode) const {
    const std::optional<AppearanceMode> found = modeOf(mode);
    // The raw value is the translation key, so it has to match an entry of appearanceTitles
    // exactly.
    return found ? tr(found->rawValue().toUtf8().constData()) : QString();
}

bool Themes::isDark(const QString& appearance, bool systemIsDark) const {
    return AppearanceMode(appearance).looksDark(systemIsDark);
}

QString Themes::appearanceSymbol(const QString& appearance, bool systemIsDark) const {
    const AppearanceMode mode(appearance);
    // Tested before the scheme, since a papery mode would otherwise get a moon or sun.
    if (mode.isPapery())
        return QStringLiteral("doc.plaintext");
    return isDark(appearance, systemIsDark) ? QStringLiteral("moon.fill")
                                            : QStringLiteral("sun.max.fill");
}
