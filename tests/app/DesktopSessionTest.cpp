#include "AppProcess.h"
#include "FakeNotifications.h"
#include "FakeXEmbedTray.h"
#include "PrivateBus.h"
#include "VirtualDisplay.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>

// A stand-in for the tray host's watcher: records the items that register.
class FakeStatusNotifierWatcher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit FakeStatusNotifierWatcher(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    bool hostRegistered() const { return true; }
    QStringList items() const { return m_items; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        // An item may name itself by path only; then its bus name is the caller's.
        m_items << (service.startsWith(QLatin1Char('/')) ? message.service() : service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QStringList m_items;
};

namespace {

struct MenuEntry {
    int id = 0;
    QString label;
    bool enabled = true;
};

// Flattens a com.canonical.dbusmenu layout, (ia{sv}av), into its labelled entries.
void readLayout(const QDBusArgument& argument, QList<MenuEntry>& entries) {
    MenuEntry entry;
    QVariantMap properties;
    argument.beginStructure();
    argument >> entry.id >> properties;
    entry.label = properties.value(QStringLiteral("label")).toString();
    entry.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
    if (!entry.label.isEmpty() && properties.value(QStringLiteral("visible"), true).toBool())
        entries << entry;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        readLayout(child.variant().value<QDBusArgument>(), entries);
    }
    argument.endArray();
    argument.endStructure();
}

// The running processes whose command line names `brew` (a path of the test's own).
QList<qint64> brewProcesses(const QString& brew) {
    QList<qint64> found;
    const QByteArray wanted = brew.toLocal8Bit();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        // A zombie has ended; only its parent has yet to reap it.
        const QByteArray state = stat.readAll();
        const qsizetype close = state.lastIndexOf(')');
        if (close >= 0 && state.mid(close + 2, 1) == "Z")
            continue;
        // The brew itself, or the interpreter running it; not a process that merely names it
        // (the app, given `--brew`).
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        if (arguments.value(0) == wanted || arguments.value(1) == wanted)
            found << pid;
    }
    return found;
}

// Whether process `pid` ignores both SIGINT and SIGTERM (its SigIgn mask in /proc).
bool ignoresInterrupts(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigIgn:"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        const auto bit = [](int number) { return qulonglong(1) << (number - 1); };
        return ok && (mask & bit(SIGINT)) && (mask & bit(SIGTERM));
    }
    return false;
}

} // namespace

// The installed behaviour of the real executable in a private desktop session: one instance per
// user, and the tray item over D-Bus with its menu.
class DesktopSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondLaunchOpensTheRunningPanel() {
        AppSession session;
        QVERIFY(session.isValid());
        AppProcess first(session, {});
        // Without a tray (offscreen), the panel opens as a window at start.
        QTRY_COMPARE_WITH_TIMEOUT(first.count("panel shown"), 1, 30000);

        AppProcess second(session, {});
        QVERIFY(second.process().waitForFinished(30000));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QCOMPARE(second.count("panel shown"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(first.count("request from another launch: \"open\""), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(first.count("panel shown"), 2, 10000);

        // A login start while the app runs changes nothing on screen.
        AppProcess login(session, {QStringLiteral("--autostart")});
        QVERIFY(login.process().waitForFinished(30000));
        QCOMPARE(login.process().exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(first.count("request from another launch: \"autostart\""), 1,
                                  10000);
        QCOMPARE(first.count("panel shown"), 2);
        QCOMPARE(first.process().state(), QProcess::Running);

        // A crash leaves the lock and the socket behind; the next launch takes them over.
        first.process().kill();
        QVERIFY(first.process().waitForFinished(10000));
        QVERIFY(QFile::exists(session.path("runtime/app.cellarix.Cellarix.lock")));
        AppProcess third(session, {});
        QTRY_COMPARE_WITH_TIMEOUT(third.count("panel shown"), 1, 30000);
        QCOMPARE(third.process().state(), QProcess::Running);
        AppProcess fourth(session, {});
        QVERIFY(fourth.process().waitForFinished(30000));
        QCOMPARE(fourth.process().exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(third.count("panel shown"), 2, 10000);
    }

    void loginStartWithoutTrayStaysHidden() {
        AppSession session;
        AppProcess login(session, {QStringLiteral("--autostart")});
        // The background checks start at once, with no window shown.
        QTRY_COMPARE_WITH_TIMEOUT(
            session.brewCalls({QStringLiteral("outdated"), QStringLiteral("--json=v2")}), 1, 30000);
        QCOMPARE(login.count("panel shown"), 0);
        // Launching the app from the menu opens its window.
        AppProcess launch(session, {});
        QVERIFY(launch.process().waitForFinished(30000));
        QCOMPARE(launch.process().exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(login.count("panel shown"), 1, 10000);
    }

    void homebrewUsedElsewhereRefreshesTheCount() {
        AppSession session;
        // A Homebrew prefix of the test's own; its bin/brew is the stand-in.
        QVERIFY(QDir().mkpath(session.path("prefix/bin")));
        QVERIFY(QDir().mkpath(session.path("prefix/Cellar/git/2.43.0")));
        QVERIFY(QFile::link(session.brew, session.path("prefix/bin/brew")));
        session.brew = session.path("prefix/bin/brew");
        const QStringList outdated{QStringLiteral("outdated"), QStringLiteral("--json=v2")};
        AppProcess app(session, {});
        QTRY_COMPARE_WITH_TIMEOUT(app.count("panel shown"), 1, 30000);
        // The panel's first showing schedules the first background count.
        QTRY_COMPARE_WITH_TIMEOUT(session.brewCalls(outdated), 1, 30000);

        // `brew install wget` in a terminal: once the folders have been quiet for the debounce
        // period, the app counts again.
        QVERIFY(QDir().mkpath(session.path("prefix/Cellar/wget/1.25.0")));
        QTRY_COMPARE_WITH_TIMEOUT(app.count("Homebrew changed outside the app"), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(session.brewCalls(outdated), 2, 30000);
    }

    void terminationSignalStopsTheRunningCommandFirst_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("SIGTERM") << int(SIGTERM) << QByteArray("signal 15");
        QTest::newRow("SIGINT") << int(SIGINT) << QByteArray("signal 2");
        QTest::newRow("SIGHUP") << int(SIGHUP) << QByteArray("signal 1");
        // logind announces a power off or reboot on the system bus (none: no signal is sent).
        QTest::newRow("system shutdown") << 0 << QByteArray("the session ends");
    }

    void terminationSignalStopsTheRunningCommandFirst() {
        QFETCH(int, number);
        QFETCH(QByteArray, reason);
        // The app's system bus, where a stand-in owns logind's name.
        PrivateBus systemBus;
        QVERIFY2(systemBus.error().isEmpty(), qPrintable(systemBus.error()));
        QDBusConnection logind = systemBus.connect(QStringLiteral("logind"));
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
        AppSession session;
        session.environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus.address());
        // A brew of the session's own path, so that its processes can be told from any other
        // test's; every command it runs ignores SIGINT and SIGTERM (only the escalation's
        // SIGKILL ends it).
        QVERIFY(QDir().mkpath(session.path("prefix/bin")));
        QVERIFY(QFile::link(session.brew, session.path("prefix/bin/brew")));
        session.brew = session.path("prefix/bin/brew");
        session.environment.insert(QStringLiteral("FAKEBREW_SCENARIO"),
                                   QStringLiteral("ignore-sigint-sigterm"));
        AppProcess app(session, {});
        QTRY_COMPARE_WITH_TIMEOUT(app.count("panel shown"), 1, 30000);
        // The panel's first tab loads the installed packages through the pipeline. The signal
        // goes once that brew ignores interrupts: before, a stop would simply end it.
        QTRY_VERIFY_WITH_TIMEOUT(!brewProcesses(session.brew).isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(ignoresInterrupts(brewProcesses(session.brew).value(0)), 30000);

        if (number != 0) {
            QCOMPARE(::kill(pid_t(app.process().processId()), number), 0);
        } else {
            QDBusMessage shutdown =
                QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                           QStringLiteral("org.freedesktop.login1.Manager"),
                                           QStringLiteral("PrepareForShutdown"));
            shutdown << true;
            QVERIFY(logind.send(shutdown));
        }
        QTRY_COMPARE_WITH_TIMEOUT(app.count("quit requested: " + reason), 1, 10000);
        // Still there while its command is being stopped.
        QVERIFY2(app.process().state() == QProcess::Running, app.log().constData());
        QVERIFY(app.process().waitForFinished(30000));
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        // The command was ended before the app was: no brew goes on alone.
        QCOMPARE(brewProcesses(session.brew), QList<qint64>());
    }

    void trayItemOverDBus() {
        VirtualDisplay display;
        QVERIFY2(display.error().isEmpty(), qPrintable(display.error()));
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        QDBusConnection host = bus.connect(QStringLiteral("host"));
        QObject watcherRoot;
        auto* watcher = new FakeStatusNotifierWatcher(&watcherRoot);
        QVERIFY(host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcherRoot));
        QVERIFY(host.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        QObject notificationsRoot;
        auto* notifications = new FakeNotifications(&notificationsRoot);
        QVERIFY(host.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                    &notificationsRoot));
        QVERIFY(host.registerService(QStringLiteral("org.freedesktop.Notifications")));

        AppSession session;
        session.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        session.environment.insert(QStringLiteral("DISPLAY"), display.name());
        session.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        AppProcess app(session, {QStringLiteral("--autostart")});

        QTRY_COMPARE_WITH_TIMEOUT(watcher->items().size(), 1, 30000);
        const QString item = watcher->items().first();
        QCOMPARE(app.count("tray icon shown"), 1);
        QVERIFY(host.interface()->isServiceRegistered(QStringLiteral("app.cellarix.Cellarix")));
        // Started for the login: hidden in the tray.
        QCOMPARE(app.count("panel shown"), 0);

        const auto call = [&host, &item](const QString& path, const QString& interface,
                                         const QString& method, const QVariantList& arguments) {
            QDBusMessage message = QDBusMessage::createMethodCall(item, path, interface, method);
            message.setArguments(arguments);
            return host.call(message, QDBus::Block, 10000);
        };
        const QDBusMessage menuPath =
            call(QStringLiteral("/StatusNotifierItem"),
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
        QCOMPARE(menuPath.type(), QDBusMessage::ReplyMessage);
        const QString menu = menuPath.arguments()
                                 .value(0)
                                 .value<QDBusVariant>()
                                 .variant()
                                 .value<QDBusObjectPath>()
                                 .path();
        QVERIFY(!menu.isEmpty());
        const auto layout = [&call, &menu] {
            const QDBusMessage reply = call(menu, QStringLiteral("com.canonical.dbusmenu"),
                                            QStringLiteral("GetLayout"), {0, -1, QStringList()});
            QList<MenuEntry> entries;
            if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
                readLayout(reply.arguments().at(1).value<QDBusArgument>(), entries);
            return entries;
        };
        const auto entry = [&layout](const QString& label) {
            for (const MenuEntry& candidate : layout())
                if (candidate.label == label)
                    return candidate;
            return MenuEntry{-1, {}, false};
        };
        QStringList labels;
        for (const MenuEntry& candidate : layout())
            labels << candidate.label;
        QCOMPARE(labels, (QStringList{"Open Cellarix", "Check for Package Updates", "Upgrade All",
                                      "Quit Cellarix"}));
        // Nothing checked yet: nothing to upgrade.
        QVERIFY(!entry(QStringLiteral("Upgrade All")).enabled);

        // The login start runs the background checks: the stand-in's three waiting updates are
        // announced once, with their names.
        QTRY_COMPARE_WITH_TIMEOUT(notifications->calls.size(), 1, 60000);
        QCOMPARE(notifications->calls.at(0).summary, QStringLiteral("3 updates available"));
        // Those that can be upgraded come first; the pinned one last.
        QCOMPARE(notifications->calls.at(0).body, QStringLiteral("firefox, wget, foo"));
        QCOMPARE(notifications->calls.at(0).icon, QStringLiteral("app.cellarix.Cellarix"));
        QCOMPARE(app.count("panel shown"), 0);
        // The tray offers what the background list offers (choosing it would check first).
        QTRY_VERIFY_WITH_TIMEOUT(entry(QStringLiteral("Upgrade All")).enabled, 10000);

        // A click on the icon opens the panel.
        QCOMPARE(call(QStringLiteral("/StatusNotifierItem"),
                      QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"),
                      {0, 0})
                     .type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(app.count("panel shown"), 1, 10000);

        // Choosing the notification opens the Updates and checks them: the list is fresh, so
        // Upgrade All becomes available (the stand-in's wget and firefox are not pinned).
        QDBusMessage chosen = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        chosen.setArguments({uint(41), QStringLiteral("default")});
        QVERIFY(host.send(chosen));
        QTRY_COMPARE_WITH_TIMEOUT(app.count("panel shown"), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(entry(QStringLiteral("Upgrade All")).enabled, 30000);
        // The foreground check found the same count: no second notification.
        QCOMPARE(notifications->calls.size(), 1);

        const auto click = [&call, &menu](int id) {
            return call(menu, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
                        {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)),
                         uint(QDateTime::currentSecsSinceEpoch())})
                .type();
        };
        // Quit from the menu ends the app (nothing runs, so the guard lets it go).
        QCOMPARE(click(entry(QStringLiteral("Quit Cellarix")).id), QDBusMessage::ReplyMessage);
        QVERIFY(app.process().waitForFinished(20000));
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
    }

    // At login the app often starts before the panel that hosts the tray.
    void trayArrivingLaterTakesTheApp_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("panelsAtStart");
        QTest::newRow("started from the menu") << QStringList() << 1;
        QTest::newRow("login start") << QStringList{QStringLiteral("--autostart")} << 0;
    }

    void trayArrivingLaterTakesTheApp() {
        QFETCH(QStringList, arguments);
        QFETCH(int, panelsAtStart);
        VirtualDisplay display;
        QVERIFY2(display.error().isEmpty(), qPrintable(display.error()));
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        QDBusConnection host = bus.connect(QStringLiteral("host"));
        QObject watcherRoot;
        auto* watcher = new FakeStatusNotifierWatcher(&watcherRoot);
        QVERIFY(host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcherRoot));
        const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

        AppSession session;
        session.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        session.environment.insert(QStringLiteral("DISPLAY"), display.name());
        session.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        AppProcess app(session, arguments);
        // No tray yet: a window, or for the login start only its first background check.
        const QStringList outdated{QStringLiteral("outdated"), QStringLiteral("--json=v2")};
        QTRY_VERIFY_WITH_TIMEOUT(app.count("panel shown") + session.brewCalls(outdated) > 0, 30000);
        QCOMPARE(app.count("panel shown"), panelsAtStart);
        QCOMPARE(app.count("tray icon shown"), 0);

        // The panel's tray comes up: the item registers, and the window steps aside into it.
        QVERIFY(host.registerService(watcherName));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->items().size(), 1, 30000);
        QCOMPARE(app.count("tray icon shown"), 1);
        QCOMPARE(app.count("moved to the tray"), 1);
        QCOMPARE(app.count("panel shown"), panelsAtStart);

        // The panel goes (removed, or crashed for good): the app is a window again, since
        // nothing else could bring it back.
        QVERIFY(host.unregisterService(watcherName));
        QTRY_COMPARE_WITH_TIMEOUT(app.count("the tray went away"), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(app.count("panel shown"), panelsAtStart + 1, 10000);

        // And back once more: a new item registers.
        QVERIFY(host.registerService(watcherName));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->items().size(), 2, 30000);
        QCOMPARE(app.count("moved to the tray"), 2);
        QCOMPARE(app.process().state(), QProcess::Running);
    }

    // An X11 panel with an XEmbed tray (no StatusNotifier host on the bus) that comes up after
    // the app: the app docks its item there and steps aside; when the panel goes, the window
    // comes back, and it docks again when the panel returns.
    void xembedTrayArrivingLaterTakesTheApp() {
        VirtualDisplay display;
        QVERIFY2(display.error().isEmpty(), qPrintable(display.error()));
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        FakeXEmbedTray tray(display.name());
        if (!tray.error().isEmpty())
            QSKIP(qPrintable(tray.error()));

        AppSession session;
        session.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        session.environment.insert(QStringLiteral("DISPLAY"), display.name());
        session.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        AppProcess app(session, {});
        QTRY_COMPARE_WITH_TIMEOUT(app.count("panel shown"), 1, 30000);
        QCOMPARE(app.count("tray icon shown"), 0);
        QCOMPARE(tray.dockRequests(), 0);

        QString error = tray.appear();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(tray.dockRequests() > 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(app.count("moved to the tray"), 1, 10000);
        QCOMPARE(app.count("tray icon shown"), 1);
        QCOMPARE(app.count("panel shown"), 1);

        const int docked = tray.dockRequests();
        tray.disappear();
        QTRY_COMPARE_WITH_TIMEOUT(app.count("the tray went away"), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(app.count("panel shown"), 2, 10000);

        error = tray.appear();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(tray.dockRequests() > docked, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(app.count("moved to the tray"), 2, 10000);
        QCOMPARE(app.process().state(), QProcess::Running);
    }

    // A panel that restarts comes back within moments: the app stays in the tray meanwhile.
    void restartingTrayKeepsTheItem() {
        VirtualDisplay display;
        QVERIFY2(display.error().isEmpty(), qPrintable(display.error()));
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        QDBusConnection host = bus.connect(QStringLiteral("host"));
        QObject watcherRoot;
        auto* watcher = new FakeStatusNotifierWatcher(&watcherRoot);
        QVERIFY(host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcherRoot));
        const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
        QVERIFY(host.registerService(watcherName));

        AppSession session;
        session.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        session.environment.insert(QStringLiteral("DISPLAY"), display.name());
        session.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        AppProcess app(session, {QStringLiteral("--autostart")});
        QTRY_COMPARE_WITH_TIMEOUT(watcher->items().size(), 1, 30000);

        QVERIFY(host.unregisterService(watcherName));
        QTest::qWait(500);
        QVERIFY(host.registerService(watcherName));
        // Qt's item registers again with the new watcher by itself.
        QTRY_COMPARE_WITH_TIMEOUT(watcher->items().size(), 2, 30000);
        QTest::qWait(4000);
        QCOMPARE(app.count("the tray went away"), 0);
        QCOMPARE(app.count("panel shown"), 0);
        QCOMPARE(app.count("tray icon shown"), 1);
    }
};

QTEST_GUILESS_MAIN(DesktopSessionTest)
#include "DesktopSessionTest.moc"
