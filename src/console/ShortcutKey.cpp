#include "console/ShortcutKey.h"

Qt::Key ShortcutKey::keyEquivalent() const {
    if (kind == Kind::Backspace)
        return Qt::Key_Backspace;
    // Qt numbers the keys of printable Latin-1 characters by their upper-case code point.
    return Qt::Key(character.toUpper().unicode());
}

QString ShortcutKey::text() const {
    if (kind == Kind::Backspace)
        return QStringLiteral("Backspace");
    return QString(character.toUpper());
}
