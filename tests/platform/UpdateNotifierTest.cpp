#include "platform/UpdateNotifier.h"
#include "FakeNotifications.h"
#include "PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Update notifications against the fake service on a private bus: a rising count notifies
// once, a falling or equal one never, the preference switches it off, and choosing the
// notification asks for the Updates tab.
class UpdateNotifierTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<QObject> m_serviceRoot;
    FakeNotifications* m_service = nullptr;

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("CellarixTest"));
        QCoreApplication::setApplicationName(QStringLiteral("UpdateNotifierTest"));
    }

    void init() {
        QSettings().remove(UpdateNotifier::settingsKey());
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(m_bus->error().isEmpty(), qPrintable(m_bus->error()));
        QDBusConnection service = m_bus->connect(QStringLiteral("service"));
        QVERIFY(service.isConnected());
        m_serviceRoot = std::make_unique<QObject>();
        m_service = new FakeNotifications(m_serviceRoot.get());
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                       m_serviceRoot.get()));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    void cleanup() {
        m_serviceRoot.reset();
        m_bus.reset();
        QSettings().remove(UpdateNotifier::settingsKey());
    }

    void onlyARiseNotifies() {
        UpdateNotifier notifier(m_bus->connect(QStringLiteral("app")),
                                QStringLiteral("app.cellarix.Cellarix"));
        QVERIFY(notifier.enabled());
        notifier.updateCountObserved(3, {"git", "node", "wget"});
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 1, 10000);
        const FakeNotifications::Call call = m_service->calls.at(0);
        QCOMPARE(call.appName, QStringLiteral("Cellarix"));
        QCOMPARE(call.icon, QStringLiteral("app.cellarix.Cellarix"));
        QCOMPARE(call.summary, QStringLiteral("3 updates available"));
        QCOMPARE(call.body, QStringLiteral("git, node, wget"));
        QCOMPARE(call.actions.value(0), QStringLiteral("default"));
        QCOMPARE(call.hints.value("desktop-entry").toString(),
                 QStringLiteral("app.cellarix.Cellarix"));
        QCOMPARE(call.replacesId, 0u);
        QTRY_COMPARE_WITH_TIMEOUT(notifier.shownId(), 41u, 10000);

        // Falling and staying send nothing; the next rise replaces the first notification.
        notifier.updateCountObserved(2, {"git", "node"});
        notifier.updateCountObserved(2, {"git", "node"});
        notifier.updateCountObserved(5, {"a", "b", "c", "d", "e"});
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 2, 10000);
        QCOMPARE(m_service->calls.at(1).summary, QStringLiteral("5 updates available"));
        QCOMPARE(m_service->calls.at(1).body, QStringLiteral("a, b, c and 2 more"));
        QCOMPARE(m_service->calls.at(1).replacesId, 41u);
        // A later round trip proves nothing else was queued in between.
        notifier.updateCountObserved(6, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 3, 10000);
        QCOMPARE(m_service->calls.at(2).summary, QStringLiteral("6 updates available"));
        // Without names the body still says something.
        QCOMPARE(m_service->calls.at(2).body, QStringLiteral("Open Cellarix to see them."));
    }

    void quietWhenSwitchedOffOrWhileTheUserLooks() {
        UpdateNotifier notifier(m_bus->connect(QStringLiteral("app")),
                                QStringLiteral("app.cellarix.Cellarix"));
        QSignalSpy changed(&notifier, &UpdateNotifier::enabledChanged);
        notifier.setEnabled(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(QSettings().value(UpdateNotifier::settingsKey()).toBool(), false);
        // The preference outlives the object.
        QVERIFY(!UpdateNotifier(m_bus->connect(QStringLiteral("other"))).enabled());

        notifier.updateCountObserved(3, {"git"});
        notifier.setEnabled(true);
        // The rise that happened while off is not announced late; announce=false only moves the
        // reference.
        notifier.updateCountObserved(3, {"git"});
        notifier.updateCountObserved(4, {"git"}, false);
        notifier.updateCountObserved(1, {"git"});
        notifier.updateCountObserved(2, {"git", "node"});
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 1, 10000);
        QCOMPARE(m_service->calls.at(0).summary, QStringLiteral("2 updates available"));
    }

    void choosingTheNotificationOpensTheUpdates() {
        UpdateNotifier notifier(m_bus->connect(QStringLiteral("app")),
                                QStringLiteral("app.cellarix.Cellarix"));
        QSignalSpy open(&notifier, &UpdateNotifier::openUpdatesRequested);
        notifier.updateCountObserved(1, {"git"});
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 1, 10000);
        QCOMPARE(m_service->calls.at(0).summary, QStringLiteral("1 update available"));
        QTRY_COMPARE_WITH_TIMEOUT(notifier.shownId(), 41u, 10000);

        const auto emitSignal = [this](const QString& name, const QVariantList& arguments) {
            QDBusMessage signal =
                QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                           QStringLiteral("org.freedesktop.Notifications"), name);
            signal.setArguments(arguments);
            QVERIFY(m_bus->connect(QStringLiteral("service")).send(signal));
        };
        // Another application's notification, and another action of ours, are not ours to act on.
        emitSignal(QStringLiteral("ActionInvoked"), {uint(7), QStringLiteral("default")});
        emitSignal(QStringLiteral("ActionInvoked"), {uint(41), QStringLiteral("other")});
        emitSignal(QStringLiteral("ActionInvoked"), {uint(41), QStringLiteral("default")});
        QTRY_COMPARE_WITH_TIMEOUT(open.count(), 1, 10000);
        // Once closed, the id is no longer ours.
        emitSignal(QStringLiteral("NotificationClosed"), {uint(41), uint(2)});
        QTRY_COMPARE_WITH_TIMEOUT(notifier.shownId(), 0u, 10000);
        emitSignal(QStringLiteral("ActionInvoked"), {uint(41), QStringLiteral("default")});
        notifier.updateCountObserved(2, {"git", "node"});
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 2, 10000);
        QCOMPARE(m_service->calls.at(1).replacesId, 0u);
        // The reply comes from the service after the action signal it sent before it.
        QTRY_COMPARE_WITH_TIMEOUT(notifier.shownId(), 42u, 10000);
        QCOMPARE(open.count(), 1);
    }

    void silentWithoutANotificationService() {
        QDBusConnection service = m_bus->connect(QStringLiteral("service"));
        QVERIFY(service.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        QDBusConnection app = m_bus->connect(QStringLiteral("app"));
        UpdateNotifier notifier(app);
        notifier.updateCountObserved(3, {"git"});
        // Messages of one connection arrive in order: once this call returns, the bus has
        // already refused the notification for want of a service.
        QDBusMessage ping = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        QCOMPARE(app.call(ping).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(notifier.shownId(), 0u);

        // A service that appears later gets the next rise, and only that.
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        notifier.updateCountObserved(4, {"git"});
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 1, 10000);
        QCOMPARE(m_service->calls.at(0).summary, QStringLiteral("4 updates available"));
        QCOMPARE(m_service->calls.at(0).replacesId, 0u);
    }
};

QTEST_GUILESS_MAIN(UpdateNotifierTest)
#include "UpdateNotifierTest.moc"
