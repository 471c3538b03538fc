#pragma once

#include "console/ShortcutKey.h"

#include <QObject>
#include <QString>

// One keyboard shortcut of the panel; identity is `id` (for maintenance actions the action's
// command).
struct ShortcutEntry {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString display MEMBER display)
    Q_PROPERTY(QString group MEMBER group)
    Q_PROPERTY(QString portableText READ portableText)
    Q_PROPERTY(QString nativeText READ nativeText)

public:
    QString id;
    QString title;
    ShortcutKey key;
    // Qt::ControlModifier stands for the platform's command key (Ctrl here, Command on macOS).
    Qt::KeyboardModifiers modifiers;
    QString display; // with the glyphs ⌘, ⇧ and ⌫
    QString group;   // section of the shortcuts reference window

    // Qt's portable key-sequence text, e.g. "Ctrl+Shift+U"; what a binding is given.
    QString portableText() const;
    // The combination as this platform writes it: "Ctrl+Shift+U" here, `display` on macOS.
    QString nativeText() const;

    bool operator==(const ShortcutEntry&) const = default;
};
