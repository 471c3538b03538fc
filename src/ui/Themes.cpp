#include "ui/Themes.h"

namespace {

// The modes' raw values, marked for translation: the stored value stays English, the picker
// shows the translation.
[[maybe_unused]] const char* const appearanceTitles[] = {
    QT_TRANSLATE_NOOP("Themes", "System"), QT_TRANSLATE_NOOP("Themes", "Light"),
    QT_TRANSLATE_NOOP("Themes", "Dark"), QT_TRANSLATE_NOOP("Themes", "Papery Light"),
    QT_TRANSLATE_NOOP("Themes", "Papery Dark")};

} // namespace

QStringList Themes::appearanceModes() const {
    QStringList modes;
    for (const AppearanceMode& mode : AppearanceMode::allCases())
        modes.append(mode.rawValue());
    return modes;
}

Theme Themes::resolve(const QString& appearance, bool systemIsDark) const {
    return Theme::resolve(AppearanceMode(appearance), systemIsDark);
}

int Themes::appearanceIndex(const QString& appearance) const {
    const std::optional<AppearanceMode> mode = AppearanceMode::fromRawValue(appearance);
    return mode ? int(AppearanceMode::allCases().indexOf(*mode)) : -1;
}

QString Themes::appearanceTitle(const QString& appearance) const {
    if (!AppearanceMode::fromRawValue(appearance))
        return {};
    return tr(appearance.toUtf8().constData());
}

bool Themes::isDark(const QString& appearance, bool systemIsDark) const {
    return AppearanceMode(appearance).looksDark(systemIsDark);
}

QString Themes::appearanceSymbol(const QString& appearance, bool systemIsDark) const {
    const AppearanceMode mode(appearance);
    if (mode.isPapery())
        return QStringLiteral("doc.plaintext");
    return isDark(appearance, systemIsDark) ? QStringLiteral("moon.fill")
                                            : QStringLiteral("sun.max.fill");
}
