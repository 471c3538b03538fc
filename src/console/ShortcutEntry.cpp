/*
 * Puts the modifier names before the key's text in a fixed order, whatever order the flags were
 * combined in; the platform's form is chosen at compile time.
 */
#include "console/ShortcutEntry.h"

QString ShortcutEntry::portableText() const {
    // Qt's own order of modifier names in key-sequence text.
    QString text;
    if (modifiers.testFlag(Qt::ControlModifier))
        text += QStringLiteral("Ctrl+");
    if (modifiers.testFlag(Qt::AltModifier))
        text += QStringLiteral("Alt+");
    if (modifiers.testFlag(Qt::ShiftModifier))
        text += QStringLiteral("Shift+");
    if (modifiers.testFlag(Qt::MetaModifier))
        text += QStringLiteral("Meta+");
    // The key supplies its own upper-case text, so 'u' ends as "U".
    return text + key.text();
}

QString ShortcutEntry::nativeText() const {
#ifdef Q_OS_MACOS
    return display;
#else
    return portableText();
#endif
}
