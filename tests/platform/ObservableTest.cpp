#include "platform/Observable.h"

#include <QObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// One field of each kind, as the model's areas declare them.
class Fields : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString owned READ owned NOTIFY ownedChanged)
    Q_PROPERTY(QString edited READ edited WRITE setEdited NOTIFY editedChanged)

public:
    // The owner writes its field through the private setter.
    void store(const QString& value) { setOwned(value); }

Q_SIGNALS:
    void ownedChanged();
    void editedChanged();

public:
    CELLARIX_STATE(QString, owned, setOwned) = QStringLiteral("first");
    CELLARIX_EDITABLE(QString, edited, setEdited) = QStringLiteral("first");
};

} // namespace

// Views re-render on a notification, so a setter notifies only when the value changes.
class ObservableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyAChangeNotifies_data() {
        QTest::addColumn<bool>("editable");
        QTest::newRow("owned field") << false;
        QTest::newRow("edited field") << true;
    }
    void onlyAChangeNotifies() {
        QFETCH(bool, editable);
        Fields fields;
        QSignalSpy changed(&fields, editable ? SIGNAL(editedChanged()) : SIGNAL(ownedChanged()));
        const auto set = [&](const QString& value) {
            if (editable)
                fields.setEdited(value);
            else
                fields.store(value);
        };
        const auto value = [&] { return editable ? fields.edited() : fields.owned(); };

        set(QStringLiteral("first"));
        QCOMPARE(changed.count(), 0);
        set(QStringLiteral("second"));
        set(QStringLiteral("second"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(value(), QStringLiteral("second"));
        set(QStringLiteral("first"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(value(), QStringLiteral("first"));
    }
};

QTEST_GUILESS_MAIN(ObservableTest)
#include "ObservableTest.moc"
