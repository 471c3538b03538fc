#include "ui/Themes.h"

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
