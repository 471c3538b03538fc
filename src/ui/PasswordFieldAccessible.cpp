#include "ui/PasswordFieldAccessible.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// QQuickTextInput::EchoMode values that hide the text.
constexpr int echoPassword = 2;
constexpr int echoPasswordWhileEditing = 3;

// Qt Quick's Accessible attached object of `item` (a child of it), nullptr when it has none.
QObject* attachedOf(const QObject* item) {
    const QObjectList& children = item->children();
    for (QObject* child : children) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

// Follows a text input that showed its text when its element was first asked for. With a
// screen reader running that is usual: Qt Quick asks as soon as `Accessible.name` creates the
// attached object, which may come before the field's own echo mode is set. Once the field hides
// its text, the element Qt Quick made is dropped, so the next request reaches the factory.
class EchoModeWatcher : public QObject {
    Q_OBJECT

public:
    explicit EchoModeWatcher(QObject* field) : QObject(field) {
        const QMetaObject* type = field->metaObject();
        const int index = type->indexOfProperty("echoMode");
        if (index < 0 || !type->property(index).hasNotifySignal())
            return;
        QObject::connect(field, type->property(index).notifySignal(), this,
                         metaObject()->method(metaObject()->indexOfSlot("echoModeChanged()")));
    }

    // Watches `field` unless something does already.
    static void watch(QObject* field) {
        if (field->findChild<EchoModeWatcher*>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
            new EchoModeWatcher(field);
    }

public Q_SLOTS:
    void echoModeChanged() {
        QObject* field = parent();
        if (!PasswordFieldAccessible::hidesInput(field))
            return;
        QAccessibleInterface* current = QAccessible::queryAccessibleInterface(field);
        if (current != nullptr && dynamic_cast<PasswordFieldAccessible*>(current) == nullptr)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
};

} // namespace

PasswordFieldAccessible::PasswordFieldAccessible(QQuickItem* field) : QAccessibleObject(field) {}

QAccessibleInterface* PasswordFieldAccessible::factory(const QString& className, QObject* object) {
    // Asked once per class of the object, most derived first; Qt Quick answers only at
    // QQuickItem, so answering at the text input's class comes first.
    if (className != QLatin1String("QQuickTextInput"))
        return nullptr;
    // Qt Quick makes an item accessible by giving it the attached object; an item without one
    // is not in the tree, and must not be put there from here.
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr || attachedOf(item) == nullptr)
        return nullptr;
    if (!hidesInput(item)) {
        EchoModeWatcher::watch(item);
        return nullptr;
    }
    return new PasswordFieldAccessible(item);
}

bool PasswordFieldAccessible::hidesInput(const QObject* object) {
    if (object == nullptr || !object->inherits("QQuickTextInput"))
        return false;
    const int mode = object->property("echoMode").toInt();
    return mode == echoPassword || mode == echoPasswordWhileEditing;
}

QQuickItem* PasswordFieldAccessible::field() const {
    return static_cast<QQuickItem*>(object());
}

QString PasswordFieldAccessible::displayText() const {
    return field()->property("displayText").toString();
}

QWindow* PasswordFieldAccessible::window() const {
    return field()->window();
}

QAccessibleInterface* PasswordFieldAccessible::parent() const {
    // The nearest ancestor that is in the tree; the window stands for its content item.
    QQuickWindow* window = field()->window();
    for (QQuickItem* item = field()->parentItem(); item != nullptr; item = item->parentItem()) {
        if (window != nullptr && item == window->contentItem())
            return QAccessible::queryAccessibleInterface(window);
        if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(item))
            return found;
    }
    return nullptr;
}

QAccessibleInterface* PasswordFieldAccessible::child(int) const {
    return nullptr;
}

int PasswordFieldAccessible::childCount() const {
    return 0;
}

int PasswordFieldAccessible::indexOfChild(const QAccessibleInterface*) const {
    return -1;
}

QAccessibleInterface* PasswordFieldAccessible::childAt(int, int) const {
    return nullptr;
}

QString PasswordFieldAccessible::text(QAccessible::Text kind) const {
    const QObject* own = attachedOf(object());
    switch (kind) {
    case QAccessible::Name: {
        const QString name = own ? own->property("name").toString() : QString();
        return name.isEmpty() ? field()->property("placeholderText").toString() : name;
    }
    case QAccessible::Description: {
        // Qt Quick Controls describe a field by its placeholder, which is the name here.
        const QString description = own ? own->property("description").toString() : QString();
        return description == text(QAccessible::Name) ? QString() : description;
    }
    case QAccessible::Value:
        return displayText();
    default:
        return {};
    }
}

QRect PasswordFieldAccessible::rect() const {
    QQuickItem* item = field();
    if (item->window() == nullptr || !item->isVisible())
        return {};
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return {item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
}

QAccessible::Role PasswordFieldAccessible::role() const {
    return QAccessible::EditableText;
}

QAccessible::State PasswordFieldAccessible::state() const {
    QQuickItem* item = field();
    QAccessible::State state;
    state.passwordEdit = hidesInput(item);
    state.readOnly = item->property("readOnly").toBool();
    state.editable = !state.readOnly;
    state.focusable = true;
    state.focused = item->hasActiveFocus();
    state.disabled = !item->isEnabled();
    state.invisible = item->window() == nullptr || !item->window()->isVisible() ||
                      !item->isVisible() || qFuzzyIsNull(item->opacity());
    return state;
}

void* PasswordFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface*>(this);
    default:
        return nullptr;
    }
}

void PasswordFieldAccessible::selection(int selectionIndex, int* startOffset,
                                        int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = field()->property("selectionStart").toInt();
        *endOffset = field()->property("selectionEnd").toInt();
    }
}

int PasswordFieldAccessible::selectionCount() const {
    return field()->property("selectionStart").toInt() != field()->property("selectionEnd").toInt()
               ? 1
               : 0;
}

void PasswordFieldAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void PasswordFieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        QMetaObject::invokeMethod(field(), "deselect");
}

void PasswordFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        QMetaObject::invokeMethod(field(), "select", Q_ARG(int, startOffset),
                                  Q_ARG(int, endOffset));
}

int PasswordFieldAccessible::cursorPosition() const {
    return field()->property("cursorPosition").toInt();
}

void PasswordFieldAccessible::setCursorPosition(int position) {
    field()->setProperty("cursorPosition", position);
}

QString PasswordFieldAccessible::text(int startOffset, int endOffset) const {
    return displayText().mid(startOffset, endOffset - startOffset);
}

int PasswordFieldAccessible::characterCount() const {
    return int(displayText().size());
}

QRect PasswordFieldAccessible::characterRect(int offset) const {
    QQuickItem* item = field();
    QRectF local;
    if (item->window() == nullptr ||
        !QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, local),
                                   Q_ARG(int, offset)))
        return {};
    const QRectF scene = item->mapRectToScene(local);
    return {item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
}

int PasswordFieldAccessible::offsetAtPoint(const QPoint&) const {
    // Qt Quick offers this only to JavaScript; -1 is "not known" to the bridge.
    return -1;
}

void PasswordFieldAccessible::scrollToSubstring(int, int) {}

QString PasswordFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QStringList PasswordFieldAccessible::actionNames() const {
    if (!field()->isEnabled())
        return {};
    return {QAccessibleActionInterface::setFocusAction()};
}

void PasswordFieldAccessible::doAction(const QString& actionName) {
    if (actionName == QAccessibleActionInterface::setFocusAction() && field()->isEnabled())
        field()->forceActiveFocus(Qt::OtherFocusReason);
}

QStringList PasswordFieldAccessible::keyBindingsForAction(const QString&) const {
    return {};
}

#include "PasswordFieldAccessible.moc"
