#include "platform/ShutdownNotice.h"
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace {

QDBusMessage prepareForShutdown(bool starting) {
    QDBusMessage message = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForShutdown"));
    message << starting;
    return message;
}

} // namespace

class Marker : public QObject {
    Q_OBJECT

public:
    bool seen = false;

public Q_SLOTS:
    void mark() { seen = true; }
};

// The system's shutdown as logind announces it on its bus, with a stand-in owning logind's name
// on a private bus.
class ShutdownNoticeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsLogindsAnnouncement_data() {
        QTest::addColumn<bool>("fromLogind");
        QTest::addColumn<bool>("starting");
        QTest::addColumn<int>("notices");
        QTest::newRow("shutdown starts") << true << true << 1;
        // Sent when a shutdown is called off, or after a resume.
        QTest::newRow("shutdown called off") << true << false << 0;
        // Any client may send a signal of that name; only logind's counts.
        QTest::newRow("sent by another client") << false << true << 0;
    }

    void followsLogindsAnnouncement() {
        QFETCH(bool, fromLogind);
        QFETCH(bool, starting);
        QFETCH(int, notices);
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        QDBusConnection logind = bus.connect(QStringLiteral("logind"));
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
        QDBusConnection other = bus.connect(QStringLiteral("other"));

        QDBusConnection app = bus.connect(QStringLiteral("app"));
        ShutdownNotice notice(app);
        QVERIFY(notice.isListening());
        QSignalSpy shutdown(&notice, &ShutdownNotice::shutdownStarting);
        // The app's connection delivers in the order the bus passed messages on: once a marker
        // sent after the announcement has arrived, the announcement has been dealt with.
        Marker marker;
        QVERIFY(app.connect(QString(), QStringLiteral("/marker"), QStringLiteral("test.Marker"),
                            QStringLiteral("Seen"), &marker, SLOT(mark())));
        QDBusConnection& sender = fromLogind ? logind : other;
        QVERIFY(sender.send(prepareForShutdown(starting)));
        // A call answered by the bus has passed the signal on before it.
        QVERIFY(sender.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")));
        QVERIFY(logind.send(QDBusMessage::createSignal(
            QStringLiteral("/marker"), QStringLiteral("test.Marker"), QStringLiteral("Seen"))));
        QTRY_VERIFY(marker.seen);
        QCOMPARE(shutdown.count(), notices);
    }

    void withoutBusNeverFires() {
        ShutdownNotice notice(QDBusConnection(QStringLiteral("no such connection")));
        QVERIFY(!notice.isListening());
    }
};

QTEST_GUILESS_MAIN(ShutdownNoticeTest)
#include "ShutdownNoticeTest.moc"
