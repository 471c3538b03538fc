/*
 * Opens the shortcuts window through the panel's menu, as a user does, then inspects the resulting
 * window through the QML singleton that owns it. Each window test starts its own panel, takes the
 * controller from that panel's engine and reads the window's flags, position, colours or item
 * tree. The window does not exist until the first request, so its contents can be read only after
 * openFromMenu. The last tests call the controller's static functions directly and need no panel.
 */
#include "DashboardHarness.h"
#include "console/KeyboardShortcuts.h"
#include "ui/ShortcutsWindowController.h"
#include "ui/Theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the statically linked plugin of the QML module. Without this reference the linker could
// drop it, and the type lookup in controller() would find nothing.
Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

// The keyboard shortcuts window, opened from the panel's Options menu: one window however often
// it is asked for, at the top-right of the screen the first time, where the user left it after a
// close, coloured by the appearance of the last request, its groups in order.
class ShortcutsWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

    // The singleton belongs to one engine, so it must be asked of the panel's own engine to get
    // the instance that the menu uses. The lookup goes by module, version 1.0 and type name, which
    // must match the registration.
    static ShortcutsWindowController* controller(DashboardHarness& panel) {
        const int type = qmlTypeId("Cellarix.Ui", 1, 0, "ShortcutsWindowController");
        return panel.view().engine()->singletonInstance<ShortcutsWindowController*>(type);
    }
    static void openFromMenu(DashboardHarness& panel) {
        panel.click(panel.find(QStringLiteral("optionsButton")));
        QQuickItem* item = panel.find(QStringLiteral("menuShortcuts"));
        // A failed check in a helper returns from the helper only; the calling test goes on, so
        // callers check the window or its root item themselves.
        QVERIFY(item);
        // The menu opens with a delay, and a click before the entry is shown would miss it.
        QTRY_VERIFY(DashboardHarness::shown(item));
        panel.click(item);
    }
    static QList<QWindow*> shortcutWindows() {
        QList<QWindow*> found;
        // topLevelWindows() lists hidden windows too, so a closed window left behind beside a new
        // one would be counted.
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->title() == QLatin1String("Keyboard Shortcuts"))
                found.append(window);
        return found;
    }
    static QQuickItem* content(ShortcutsWindowController* controller) {
        // Yields null both when there is no window yet and when it is not a QQuickView, so callers
        // verify the result before use.
        auto* view = qobject_cast<QQuickView*>(controller->window());
        return view ? view->rootObject() : nullptr;
    }
    // Walks the visual tree through childItems rather than QObject children, so items created by
    // repeaters are reached as well. `root` must not be null.
    static QList<QQuickItem*> named(QQuickItem* root, const QString& objectName) {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending{root};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == objectName)
                found.append(item);
            pending.append(item->childItems());
        }
        // The walk goes level by level, which says nothing about screen order, so matches are
        // sorted from top to bottom. Items at the same height come in no fixed order.
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        return found;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        // Sends user settings to the temporary folder. It affects only QSettings objects created
        // afterwards, so it has to happen before the first panel starts.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void oneWindowAtTheTopRight() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ShortcutsWindowController* shortcuts = controller(panel);
        QVERIFY(shortcuts);
        QVERIFY(!shortcuts->window());

        openFromMenu(panel);
        QQuickWindow* window = shortcuts->window();
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("Keyboard Shortcuts"));
        QCOMPARE(window->size(), QSize(360, 460));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::right() is the last column inside the area, hence the + 1 to get the true edge.
        // On a screen 1920 wide starting at 0 that is 1919 + 1 - 360 - 12 = 1548.
        QCOMPARE(window->position(), QPoint(area.right() + 1 - 360 - 12, area.top() + 12));
        // Above other windows, and never given the keyboard: the panel keeps it. (The flag is
        // for the window manager; the offscreen test platform activates every shown window.)
        QVERIFY(window->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(!window->flags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window->flags().testFlag(Qt::WindowMaximizeButtonHint));

        // Asked again: the same window, still one.
        openFromMenu(panel);
        QCOMPARE(shortcuts->window(), window);
        // Comparing the whole list proves both that there is one such window and that it is the
        // one from the first request.
        QCOMPARE(shortcutWindows(), QList<QWindow*>{window});
    }

    void closingHidesAndReopensWhereItWas() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ShortcutsWindowController* shortcuts = controller(panel);
        openFromMenu(panel);
        // QPointer turns null when its object is destroyed, so the check after close() can tell a
        // hidden window from a deleted one.
        QPointer<QQuickWindow> window = shortcuts->window();
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        // The user moves it, then closes it with the close button.
        window->setPosition(40, 70);
        QTRY_COMPARE(window->position(), QPoint(40, 70));
        // close() returns false when the close event is refused: the window must turn the request
        // down and hide instead, which keeps the object and its position.
        QVERIFY(!window->close());
        QVERIFY(window);
        QVERIFY(!window->isVisible());

        openFromMenu(panel);
        QCOMPARE(shortcuts->window(), window.data());
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->position(), QPoint(40, 70));
        QCOMPARE(shortcutWindows().size(), 1);
    }

    void coloursChangeOnlyWhenShownAgain() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ShortcutsWindowController* shortcuts = controller(panel);
        panel.model().setAppearance(QStringLiteral("Papery Dark"));
        openFromMenu(panel);
        QQuickItem* root = content(shortcuts);
        QVERIFY(root);
        // Reads the property afresh on each call. The captured root stays valid only because the
        // same window, with the same content, is shown again.
        const auto colour = [root] { return root->property("color").value<QColor>(); };
        QCOMPARE(colour(), Theme::paperyDark().background);

        // A new appearance leaves the open window as it was...
        panel.model().setAppearance(QStringLiteral("Papery Light"));
        // Gives queued updates the chance to arrive; otherwise an unchanged colour might only mean
        // that it was read too soon.
        QCoreApplication::processEvents();
        QCOMPARE(colour(), Theme::paperyDark().background);
        // ...until it is shown again.
        openFromMenu(panel);
        QCOMPARE(colour(), Theme::paperyLight().background);
    }

    void groupsInOrderWithDesktopKeys() {
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ShortcutsWindowController* shortcuts = controller(panel);
        openFromMenu(panel);
        QQuickItem* root = content(shortcuts);
        QVERIFY(root);
        QStringList headings;
        for (QQuickItem* heading : named(root, QStringLiteral("shortcutHeading")))
            headings.append(heading->property("text").toString());
        // Relies on named() sorting by height, so this checks the order on screen and not the
        // order of creation.
        QCOMPARE(headings, (QStringList{"NAVIGATION", "MAINTENANCE", "UPDATES", "BREWFILE",
                                        "CONSOLE", "PANEL"}));
        QStringList caps;
        for (QQuickItem* cap : named(root, QStringLiteral("shortcutKeyCap")))
            caps.append(cap->property("text").toString());
        // One key cap for each table entry, so an entry whose group is missing from the window
        // would show up as a shortfall.
        QCOMPARE(caps.size(), KeyboardShortcuts::all().size());
#ifndef Q_OS_MACOS
        // Outside macOS the keys are spelt out in words, and no cap may contain either of the two
        // symbol characters tested below.
        QVERIFY(caps.contains(QStringLiteral("Ctrl+Shift+R")));
        QVERIFY(caps.contains(QStringLiteral("Ctrl+1")));
        for (const QString& cap : caps)
            QVERIFY2(!cap.contains(QChar(0x2318)) && !cap.contains(QChar(0x21E7)), qPrintable(cap));
#endif
        // The lambda runs at once and returns the first problem as text, empty on success. QVERIFY
        // could not be used inside it, since the macro returns without a value.
        const QString failure = [&] {
            const QString folder = DashboardHarness::screenshotDir();
            if (!QDir().mkpath(folder))
                return QStringLiteral("cannot create ") + folder;
            const QImage frame = shortcuts->window()->grabWindow();
            const QString path = folder + QStringLiteral("/shortcuts-window.png");
            return frame.save(path) ? QString() : QStringLiteral("cannot write ") + path;
        }();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Unit rules of the window's content and placement.
    void groupsSkipEmptyOnesAndKeepTableOrder() {
        const QList<ShortcutEntry>& table = KeyboardShortcuts::all();
        // The names are deliberately in another order than in the window, where Navigation comes
        // first: sections follow the list passed in, while entries inside a section keep the
        // table's order. A name that no entry carries yields no section, so three names give two.
        const QVariantList sections = ShortcutsWindowController::groups(
            table, {QStringLiteral("Panel"), QStringLiteral("Nothing here"),
                    QStringLiteral("Navigation")});
        QCOMPARE(sections.size(), 2);
        const QVariantMap panelSection = sections[0].toMap();
        QCOMPARE(panelSection.value("heading").toString(), QStringLiteral("PANEL"));
        QStringList ids;
        for (const QVariant& member : panelSection.value("entries").toList())
            ids.append(member.value<ShortcutEntry>().id);
        QCOMPARE(ids, (QStringList{"close", "quit"}));
        QCOMPARE(sections[1].toMap().value("heading").toString(), QStringLiteral("NAVIGATION"));
        QCOMPARE(sections[1].toMap().value("entries").toList().size(), 3);
    }

    void initialPositionIsTheTopRightCorner_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("position");
        // x is left + width - 360 - 12 and y is top + 12: here 0 + 1920 - 372 = 1548.
        QTest::newRow("plain screen") << QRect(0, 0, 1920, 1080) << QPoint(1548, 12);
        // The area starts below a bar, so the margin counts from there: 32 + 12 = 44.
        QTest::newRow("top bar of 32") << QRect(0, 32, 1280, 1048) << QPoint(908, 44);
        // The area's own left edge must be added, or the window would open on the first screen:
        // 1920 + 1280 - 372 = 2828.
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QPoint(2828, 12);
    }
    void initialPositionIsTheTopRightCorner() {
        QFETCH(QRect, area);
        QFETCH(QPoint, position);
        QCOMPARE(ShortcutsWindowController::initialPosition(area, QSize(360, 460)), position);
    }
};

QTEST_MAIN(ShortcutsWindowTest)
#include "ShortcutsWindowTest.moc"
