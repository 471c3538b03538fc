#pragma once

#include "ui/Theme.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The appearance modes as views compare them: `AppearanceMode.PaperyDark`.
namespace AppearanceModeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(AppearanceMode)
QML_NAMED_ELEMENT(AppearanceMode)
} // namespace AppearanceModeForeign

// The theme and appearance rules as QML sees them: `Themes.resolve(model.appearance, dark)`.
// Stateless; every answer is computed from its arguments. The model keeps the stored preference
// text as it is (a value from another version included); the picker works in modes.
class Themes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<int> appearanceModes READ appearanceModes CONSTANT)

public:
    using QObject::QObject;

    // The five modes (AppearanceMode::Case values) in picker order.
    QList<int> appearanceModes() const;

    // The theme for a stored appearance string (unknown strings count as System).
    Q_INVOKABLE Theme resolve(const QString& appearance, bool systemIsDark) const;
    Q_INVOKABLE Theme native(bool dark) const { return Theme::native(dark); }
    Q_INVOKABLE Theme paperyLight() const { return Theme::paperyLight(); }
    Q_INVOKABLE Theme paperyDark() const { return Theme::paperyDark(); }
    // The mode a stored appearance names, or -1 for a string that is not exactly one of the
    // five raw values (the picker then shows no selection).
    Q_INVOKABLE int appearanceMode(const QString& appearance) const;
    // The preference text stored for a mode; empty for a value that is no mode.
    Q_INVOKABLE QString storedAppearance(int mode) const;
    // The name the picker shows for a mode (in the user's language); empty for a value that is
    // no mode.
    Q_INVOKABLE QString appearanceTitle(int mode) const;
    // Whether the panel's scheme is dark for a stored appearance and the desktop's preference.
    Q_INVOKABLE bool isDark(const QString& appearance, bool systemIsDark) const;
    // The symbol beside the appearance picker: a moon or a sun for the native modes, a page
    // for the papery ones.
    Q_INVOKABLE QString appearanceSymbol(const QString& appearance, bool systemIsDark) const;
};
