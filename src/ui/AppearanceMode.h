#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The light or dark scheme a mode forces on the panel; no value means "follow the desktop".
enum class ColorScheme { Light, Dark };

// One of the five appearance modes the user picks in the panel. Needs only Qt Core, so the
// model can hold one without knowing about views.
class AppearanceMode {
    Q_GADGET

public:
    // In picker order. Views compare these (`AppearanceMode.PaperyDark`); the stored preference
    // is the raw value.
    enum class Case { System, Light, Dark, PaperyLight, PaperyDark };
    Q_ENUM(Case)

    constexpr AppearanceMode(Case value) : m_case(value) {}
    // The lenient form: any string that is not exactly one of the five raw values is `System`
    // (a value stored by another version must never break the panel).
    explicit AppearanceMode(QStringView string);

    // The strict form: nothing unless `rawValue` is exactly (case and spaces included) one of
    // the five raw values.
    static std::optional<AppearanceMode> fromRawValue(QStringView rawValue);
    // The five modes in picker order.
    static const QList<AppearanceMode>& allCases();

    Case value() const { return m_case; }
    // The stored preference text, e.g. "Papery Dark".
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString label() const { return rawValue(); }
    std::optional<ColorScheme> underlyingScheme() const;
    bool isPapery() const { return m_case == Case::PaperyLight || m_case == Case::PaperyDark; }
    bool isDarkPaper() const { return m_case == Case::PaperyDark; }
    // Whether the panel and the application icon look dark: the mode's own scheme, or the
    // desktop's preference for System (a paper mode's scheme is its paper's).
    bool looksDark(bool systemIsDark) const;

    bool operator==(const AppearanceMode&) const = default;

private:
    Case m_case;
};
