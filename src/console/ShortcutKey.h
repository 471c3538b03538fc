#pragma once

#include <QChar>
#include <QObject>
#include <QString>

// The key of a keyboard shortcut: one typed character (lower case; Shift is a modifier) or the
// Delete (backspace) key.
struct ShortcutKey {
    Q_GADGET
    Q_PROPERTY(QString text READ text)

public:
    enum class Kind { Character, Backspace };
    Q_ENUM(Kind)

    Kind kind = Kind::Character;
    QChar character; // null for Backspace

    static ShortcutKey ofCharacter(QChar character) { return {Kind::Character, character}; }
    static ShortcutKey backspace() { return {Kind::Backspace, QChar()}; }

    // The key to bind, as Qt names it (Qt::Key_U, Qt::Key_Period, Qt::Key_Backspace, ...).
    Qt::Key keyEquivalent() const;
    // The key's name in Qt's portable key-sequence text: "U", ".", "1", "Backspace".
    QString text() const;

    bool operator==(const ShortcutKey&) const = default;
};
