/*
 * Checks how ColorSchemeMonitor combines three sources: the portal's first answer, later
 * SettingChanged signals and a palette callback used as the fallback. One dbus-daemon is started
 * for the whole run, and each test opens separate connections to it for the fake portal and for
 * the monitor, so calls and signals really cross the bus. The fakes live on the test's own thread,
 * so they answer only while a QTRY macro runs the event loop. Tests that register the portal must
 * give up its service name at the end, because the connections stay open until the last test is
 * done.
 */
#include "platform/ColorSchemeMonitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

// The Settings interface of a portal before version 2: only "Read", whose value comes wrapped
// in one more variant.
class FakeSettingsV1 : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The value sent in replies: the test rows treat 1 as dark, 2 as light, and 0 or an unknown
    // number as no preference. Signals carry their own value and leave this one alone.
    uint scheme = 0;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group != appearance || key != colorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            // Once an error reply has been sent, QtDBus ignores the returned value.
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

// A current portal: "ReadOne" as well. With `holdReplies` it keeps the call unanswered until
// the test releases it, as a slow portal would.
class FakeSettingsV2 : public FakeSettingsV1 {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    bool holdReplies = false;
    QList<QDBusMessage> held;

    // Answers with the scheme as it is now, not as it was when the call came in. The single
    // QDBusVariant matches what ReadOne returns, and clearing the list keeps a second release from
    // answering the same call twice.
    void releaseHeld(QDBusConnection& bus) {
        for (const QDBusMessage& call : std::as_const(held))
            bus.send(call.createReply(QVariant::fromValue(QDBusVariant(scheme))));
        held.clear();
    }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key) {
        if (holdReplies) {
            // Without this, QtDBus would send the empty return value below as the answer straight
            // away. The stored message is needed later to address the reply to its caller.
            setDelayedReply(true);
            held.append(message());
            return {};
        }
        if (group != appearance || key != colorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(scheme);
    }
};

} // namespace

// The desktop's dark preference, read from a fake portal on a private session bus.
class ColorSchemeMonitorTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_busDir;
    QProcess m_daemon;
    QString m_address;
    // Also the number of the last name given out; cleanupTestCase counts up to it to close every
    // connection.
    int m_connections = 0;

    // A fresh connection to the private bus; all are closed when the test case ends.
    QDBusConnection openConnection() {
        // The name must be new each time, since connectToBus returns the existing connection for a
        // name already in use. The first one is colorscheme-1.
        const QString name = QStringLiteral("colorscheme-%1").arg(++m_connections);
        return QDBusConnection::connectToBus(m_address, name);
    }

    // Sends the value inside a variant, as the signal's third argument requires; a bare uint would
    // change the signature. Sending does not wait for delivery, so callers have to poll for the
    // effect.
    static void emitChange(QDBusConnection& bus, const QString& group, const QString& key,
                           uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface,
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(bus.send(signal));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_busDir.isValid());
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        // A bus of our own with no service directories, so that nothing is ever activated.
        QFile config(m_busDir.filePath(QStringLiteral("bus.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        const QString busConfig = QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>unix:dir=%1</listen>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n");
        // The daemon picks a socket name inside this directory, so the address is known only once
        // it has been printed.
        config.write(busConfig.arg(m_busDir.path()).toUtf8());
        // Closing flushes the buffered text to disk before the daemon reads it.
        config.close();
        // With --nofork the daemon stays the direct child of m_daemon, so that terminate and
        // waitForFinished act on it. The address goes to standard output, where it is read below.
        m_daemon.setArguments({QStringLiteral("--config-file=") + config.fileName(),
                               QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--print-address=1")});
        m_daemon.start();
        QVERIFY2(m_daemon.waitForStarted(), "dbus-daemon did not start");
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase() {
        for (int i = 1; i <= m_connections; ++i)
            QDBusConnection::disconnectFromBus(QStringLiteral("colorscheme-%1").arg(i));
        m_daemon.terminate();
        QVERIFY(m_daemon.waitForFinished(10000));
    }

    void initialValueFromThePortal_data() {
        QTest::addColumn<bool>("currentPortal");
        QTest::addColumn<uint>("scheme");
        QTest::addColumn<bool>("paletteDark");
        QTest::addColumn<bool>("dark");
        // Where the portal states a preference, the palette says the opposite, so the expected
        // result cannot come from the fallback by accident.
        QTest::newRow("dark over a light palette") << true << 1u << false << true;
        QTest::newRow("light over a dark palette") << true << 2u << true << false;
        QTest::newRow("no preference, light palette") << true << 0u << false << false;
        QTest::newRow("no preference, dark palette") << true << 0u << true << true;
        QTest::newRow("unknown value, dark palette") << true << 7u << true << true;
        // These rows export an object without ReadOne, so the answer can only come from Read and
        // its doubly wrapped value.
        QTest::newRow("older portal, dark") << false << 1u << false << true;
        QTest::newRow("older portal, light") << false << 2u << true << false;
    }
    void initialValueFromThePortal() {
        QFETCH(bool, currentPortal);
        QFETCH(uint, scheme);
        QFETCH(bool, paletteDark);
        QFETCH(bool, dark);

        QDBusConnection portalBus = openConnection();
        QVERIFY(portalBus.isConnected());
        FakeSettingsV1 older;
        FakeSettingsV2 current;
        // Both branches are bound by reference, and the virtual metaobject still exposes ReadOne
        // when the current portal is chosen.
        FakeSettingsV1& portal = currentPortal ? current : older;
        portal.scheme = scheme;
        // The object is registered before the name, so whoever sees the service appear also finds
        // its Settings interface.
        QVERIFY(portalBus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        QVERIFY(portalBus.registerService(portalService));

        ColorSchemeMonitor monitor(openConnection(), [paletteDark] { return paletteDark; });
        QCOMPARE(monitor.dark(), paletteDark); // before the answer: the palette's word
        QVERIFY(monitor.querying());
        QTRY_VERIFY_WITH_TIMEOUT(!monitor.querying(), 10000);
        QCOMPARE(monitor.dark(), dark);
        // Holds for 0 and 7 too: an answer without a preference is still an answer, unlike having
        // no portal at all.
        QVERIFY(monitor.portalPreference().has_value());

        // A name still owned by this open connection would make registerService fail in the next
        // row.
        QVERIFY(portalBus.unregisterService(portalService));
        portalBus.unregisterObject(portalPath);
    }

    void liveChangesFollowTheDesktop() {
        QDBusConnection portalBus = openConnection();
        FakeSettingsV2 portal;
        portal.scheme = 2;
        QVERIFY(portalBus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        QVERIFY(portalBus.registerService(portalService));

        bool paletteDark = true;
        ColorSchemeMonitor monitor(openConnection(), [&paletteDark] { return paletteDark; });
        QTRY_VERIFY_WITH_TIMEOUT(!monitor.querying(), 10000);
        QCOMPARE(monitor.dark(), false);
        // Attached after the first answer, so the counts below cover live changes only.
        QSignalSpy changed(&monitor, &ColorSchemeMonitor::darkChanged);

        emitChange(portalBus, appearance, colorScheme, 1);
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 10000);
        QCOMPARE(monitor.dark(), true);

        // Other settings do not count; the next real change still arrives after them.
        emitChange(portalBus, appearance, QStringLiteral("accent-color"), 2);
        emitChange(portalBus, QStringLiteral("org.gnome.desktop.interface"), colorScheme, 2);
        emitChange(portalBus, appearance, colorScheme, 2);
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 10000);
        QCOMPARE(monitor.dark(), false);

        // "No preference" hands the decision back to the palette.
        emitChange(portalBus, appearance, colorScheme, 0);
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 3, 10000);
        QCOMPARE(monitor.dark(), true);
        paletteDark = false;
        // The callback reads paletteDark by reference, but the monitor learns of the new value
        // only through this call. It signals before returning, hence the plain comparison.
        monitor.refreshFallback();
        QCOMPARE(changed.size(), 4);
        QCOMPARE(monitor.dark(), false);

        QVERIFY(portalBus.unregisterService(portalService));
        portalBus.unregisterObject(portalPath);
    }

    // The desktop switched while the first read was still under way: the read's older answer
    // must not undo the change.
    void aLateFirstAnswerDoesNotUndoALiveChange() {
        QDBusConnection portalBus = openConnection();
        FakeSettingsV2 portal;
        portal.scheme = 2;
        portal.holdReplies = true;
        QVERIFY(portalBus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        QVERIFY(portalBus.registerService(portalService));

        ColorSchemeMonitor monitor(openConnection(), [] { return false; });
        // The read is now known to be pending, so the change below overtakes it.
        QTRY_COMPARE_WITH_TIMEOUT(portal.held.size(), 1, 10000);
        emitChange(portalBus, appearance, colorScheme, 1);
        // The palette is light and the read unanswered, so dark can only come from the signal.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.dark(), 10000);
        // The held call is now answered with 2, light, against the live 1.
        portal.releaseHeld(portalBus);
        QTRY_VERIFY_WITH_TIMEOUT(!monitor.querying(), 10000);
        QCOMPARE(monitor.dark(), true);
        QCOMPARE(monitor.portalPreference(), ColorSchemeMonitor::Preference::Dark);

        QVERIFY(portalBus.unregisterService(portalService));
        portalBus.unregisterObject(portalPath);
    }

    void withoutAPortalThePaletteDecides() {
        bool paletteDark = true;
        ColorSchemeMonitor monitor(openConnection(), [&paletteDark] { return paletteDark; });
        QSignalSpy finished(&monitor, &ColorSchemeMonitor::queryFinished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(!monitor.portalPreference().has_value());
        QCOMPARE(monitor.dark(), true);
        QSignalSpy changed(&monitor, &ColorSchemeMonitor::darkChanged);
        paletteDark = false;
        monitor.refreshFallback();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(monitor.dark(), false);
    }

    void withoutABusThePaletteDecidesAtOnce() {
        // No connection was ever opened under this name, so it yields a disconnected one and no
        // query begins.
        ColorSchemeMonitor monitor(QDBusConnection(QStringLiteral("not-connected")),
                                   [] { return true; });
        QVERIFY(!monitor.querying());
        QCOMPARE(monitor.dark(), true);
    }
};

// A core application is enough: it supplies the event loop D-Bus needs, and the palette is only a
// lambda here.
QTEST_GUILESS_MAIN(ColorSchemeMonitorTest)
#include "ColorSchemeMonitorTest.moc"
