#pragma once

#include <QAccessibleObject>
#include <QString>

class QQuickItem;

// What a screen reader gets for a Qt Quick text input that hides what is typed (echo mode
// Password or PasswordEchoOnEdit): password text with a name.
//
// Qt Quick's own element cannot give both in Qt 6.4. The desktop bridge reads a field as
// password text only from the passwordEdit state, and Qt Quick's Accessible attached object
// returns an empty name whenever that state is set, whatever `Accessible.name` says. A field a
// screen reader announces as "password text" without saying which password cannot be filled in
// by a blind user.
//
// So the factory serves these fields (and only those Qt Quick made accessible) with this
// element. Its name is the attached `Accessible.name` when Qt gives it, otherwise the field's
// placeholder text, which is the label the field shows. Its value is the field's display text
// (the mask characters): what was typed never reaches the bus.
class PasswordFieldAccessible : public QAccessibleObject,
                                public QAccessibleTextInterface,
                                public QAccessibleActionInterface {
public:
    explicit PasswordFieldAccessible(QQuickItem* field);

    // For QAccessible::installFactory: the element for a password-echo text input, nullptr for
    // anything else (which Qt Quick then serves as before).
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    // True when `object` is a Qt Quick text input that currently hides what is typed.
    static bool hidesInput(const QObject* object);

    // QAccessibleInterface
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface, over the display text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleActionInterface: the one action, giving the field the keyboard.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QQuickItem* field() const;
    QString displayText() const;
};
