#include "ui/PasswordFieldAccessible.h"
#include "QuickHarness.h"

#include <QAccessible>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// A password field as the panel has it, with the passwordEdit state Qt Quick sets on a desktop
// with a screen reader (which makes its own element's name empty); a field that shows its text;
// one whose echo mode changes after its element was first asked for; and a password input
// nothing made accessible.
const QByteArray fields = R"(
import QtQuick
import QtQuick.Controls.Basic
Column {
    width: 300
    TextField {
        objectName: "password"
        width: 300
        echoMode: TextInput.Password
        placeholderText: "Password"
        Accessible.name: "Password"
        Accessible.passwordEdit: true
    }
    TextField {
        objectName: "plain"
        width: 300
        placeholderText: "Search"
        Accessible.name: "Search packages"
    }
    TextField {
        objectName: "late"
        width: 300
        placeholderText: "Passphrase"
        Accessible.name: "Passphrase"
    }
    TextInput {
        objectName: "bare"
        width: 300
        height: 20
        echoMode: TextInput.Password
    }
}
)";

const QString secret = QStringLiteral("open-sesame");

} // namespace

// What a screen reader is given for a password field: password text with a name, in the tree
// under its parent, never the typed text.
class PasswordFieldAccessibleTest : public QObject {
    Q_OBJECT

    QuickHarness* m_harness = nullptr;

    QQuickItem* field(const char* name) const { return m_harness->find(QString::fromLatin1(name)); }

    static QObject* attachedOf(QObject* item) {
        for (QObject* child : item->children()) {
            if (child->inherits("QQuickAccessibleAttached"))
                return child;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        QAccessible::installFactory(PasswordFieldAccessible::factory);
        m_harness = new QuickHarness;
        const QString error = m_harness->load(fields);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { delete m_harness; }

    // Qt Quick's own element is what needs the mending: the state empties its name.
    void qtQuickAloneGivesNoName() {
        QObject* attached = attachedOf(field("password"));
        QVERIFY(attached);
        QCOMPARE(attached->property("name").toString(), QString());
    }

    void passwordFieldIsNamedPasswordText() {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(field("password"));
        QVERIFY(element);
        QCOMPARE(element->role(), QAccessible::EditableText);
        QVERIFY(element->state().passwordEdit);
        QVERIFY(element->state().editable);
        QVERIFY(element->state().focusable);
        QVERIFY(!element->state().invisible);
        QCOMPARE(element->text(QAccessible::Name), QStringLiteral("Password"));
        // The placeholder is the name; saying it twice helps no one.
        QCOMPARE(element->text(QAccessible::Description), QString());
        QVERIFY(element->rect().isValid());
    }

    void typedTextNeverReachesTheBus() {
        QQuickItem* password = field("password");
        password->setProperty("text", secret);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(password);
        QVERIFY(element);
        QAccessibleTextInterface* text = element->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), secret.size());
        const QString spoken = text->text(0, text->characterCount());
        QCOMPARE(spoken.size(), secret.size());
        QVERIFY(!spoken.contains(QLatin1Char('o')));
        QVERIFY(!element->text(QAccessible::Value).contains(QLatin1String("sesame")));
        QCOMPARE(element->text(QAccessible::Value), spoken);
        password->setProperty("text", QString());
    }

    // The bridge walks down from the window and up from the focus: both ways must meet.
    void fieldSitsUnderItsParent() {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(field("password"));
        QVERIFY(element);
        QAccessibleInterface* parent = element->parent();
        QVERIFY(parent);
        const int index = parent->indexOfChild(element);
        QVERIFY(index >= 0);
        QCOMPARE(parent->child(index), element);
        QCOMPARE(element->childCount(), 0);
    }

    void focusActionGivesTheKeyboard() {
        m_harness->window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_harness->window()));
        QQuickItem* password = field("password");
        field("plain")->forceActiveFocus();
        QVERIFY(!password->hasActiveFocus());
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(password);
        QVERIFY(element);
        QAccessibleActionInterface* actions = element->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::setFocusAction()});
        actions->doAction(QAccessibleActionInterface::setFocusAction());
        QVERIFY(password->hasActiveFocus());
        QVERIFY(element->state().focused);
    }

    // With a screen reader running, Qt Quick asks for a field's element as soon as its
    // Accessible properties exist, which can be before its echo mode is set.
    void echoModeSetAfterTheFirstElement() {
        QQuickItem* late = field("late");
        QAccessibleInterface* first = QAccessible::queryAccessibleInterface(late);
        QVERIFY(first);
        QVERIFY(!first->state().passwordEdit);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Passphrase"));

        late->setProperty("echoMode", 2); // TextInput.Password
        QObject* attached = attachedOf(late);
        QVERIFY(attached);
        attached->setProperty("passwordEdit", true);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(late);
        QVERIFY(element);
        QCOMPARE(element->role(), QAccessible::EditableText);
        QVERIFY(element->state().passwordEdit);
        QCOMPARE(element->text(QAccessible::Name), QStringLiteral("Passphrase"));
        QVERIFY(element->parent());
        QVERIFY(element->parent()->indexOfChild(element) >= 0);
    }

    // Fields that show their text keep Qt Quick's element and its name; an input Qt Quick left
    // out of the tree is not put in.
    void otherInputsAreLeftToQtQuick() {
        QCOMPARE(
            PasswordFieldAccessible::factory(QStringLiteral("QQuickTextInput"), field("plain")),
            nullptr);
        QCOMPARE(PasswordFieldAccessible::factory(QStringLiteral("QQuickTextInput"), field("bare")),
                 nullptr);
        QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(field("plain"));
        QVERIFY(plain);
        QCOMPARE(plain->text(QAccessible::Name), QStringLiteral("Search packages"));
        QVERIFY(!plain->state().passwordEdit);
    }
};

QTEST_MAIN(PasswordFieldAccessibleTest)
#include "PasswordFieldAccessibleTest.moc"
