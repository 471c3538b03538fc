/*
 * Translates between appearance modes and their stored texts, and derives light or dark from a
 * mode. The strict lookup compares a text with the raw value of each listed mode, and the lenient
 * constructor turns a failed lookup into System. One switch supplies the texts for both
 * directions, so a text that was written is recognised when read back.
 */
#include "ui/AppearanceMode.h"

#include <algorithm>

namespace {

// These texts are the stored preference: after changing one, values saved under the old text read
// as System.
QString rawValueOf(AppearanceMode::Case value) {
    switch (value) {
    case AppearanceMode::Case::System:
        return QStringLiteral("System");
    case AppearanceMode::Case::Light:
        return QStringLiteral("Light");
    case AppearanceMode::Case::Dark:
        return QStringLiteral("Dark");
    case AppearanceMode::Case::PaperyLight:
        return QStringLiteral("Papery Light");
    case AppearanceMode::Case::PaperyDark:
        return QStringLiteral("Papery Dark");
    }
    Q_UNREACHABLE();
}

} // namespace

AppearanceMode::AppearanceMode(QStringView string)
    : m_case(fromRawValue(string).value_or(Case::System).value()) {}

std::optional<AppearanceMode> AppearanceMode::fromRawValue(QStringView rawValue) {
    const QList<AppearanceMode>& modes = allCases();
    const auto found = std::find_if(modes.cbegin(), modes.cend(), [&](const AppearanceMode& mode) {
        return mode.rawValue() == rawValue;
    });
    return found == modes.cend() ? std::nullopt : std::optional<AppearanceMode>(*found);
}

const QList<AppearanceMode>& AppearanceMode::allCases() {
    // The lookup from text searches this list, so a mode left out of it would have its own raw
    // value rejected.
    static const QList<AppearanceMode> modes = {Case::System, Case::Light, Case::Dark,
                                                Case::PaperyLight, Case::PaperyDark};
    return modes;
}

QString AppearanceMode::rawValue() const {
    return rawValueOf(m_case);
}

bool AppearanceMode::looksDark(bool systemIsDark) const {
    const std::optional<ColorScheme> scheme = underlyingScheme();
    // System has no scheme and returns systemIsDark; Papery Light returns false even when
    // systemIsDark is true.
    return scheme ? *scheme == ColorScheme::Dark : systemIsDark;
}

std::optional<ColorScheme> AppearanceMode::underlyingScheme() const {
    switch (m_case) {
    case Case::System:
        return std::nullopt;
    case Case::Light:
    case Case::PaperyLight:
        return ColorScheme::Light;
    case Case::Dark:
    case Case::PaperyDark:
        return ColorScheme::Dark;
    }
    Q_UNREACHABLE();
}
