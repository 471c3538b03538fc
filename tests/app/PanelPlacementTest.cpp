#include "app/PanelPlacement.h"

#include <QTest>

// Where the tray panel opens: under the tray icon when its place is known, at the top-right
// corner of the work area otherwise, and always inside the work area.
class PanelPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void position_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected");
        // A 1366×768 laptop with a 28 px bar at the top.
        const QRect top(0, 28, 1366, 740);
        QTest::newRow("nothing known: top-right corner")
            << top << QRect() << QSize(550, 700) << QPoint(816, 28);
        QTest::newRow("icon in the top bar: centred under it")
            << top << QRect(1000, 4, 20, 20) << QSize(550, 700) << QPoint(734, 28);
        QTest::newRow("icon near the right edge: kept on screen")
            << top << QRect(1330, 4, 20, 20) << QSize(550, 700) << QPoint(816, 28);
        QTest::newRow("click near the left edge: kept on screen")
            << top << QRect(QPoint(10, 10), QSize(1, 1)) << QSize(550, 400) << QPoint(0, 28);
        // A bar at the bottom: the panel stands on the icon.
        const QRect bottom(0, 0, 1280, 760);
        QTest::newRow("icon in a bottom bar: above it")
            << bottom << QRect(1200, 770, 24, 24) << QSize(550, 500) << QPoint(730, 260);
        QTest::newRow("taller than the room above: clamped to the top")
            << bottom << QRect(1200, 770, 24, 24) << QSize(550, 900) << QPoint(730, 0);
        // The second of two screens, right of the first.
        const QRect second(1920, 0, 1280, 800);
        QTest::newRow("second screen, nothing known")
            << second << QRect() << QSize(550, 300) << QPoint(2650, 0);
        QTest::newRow("second screen, icon")
            << second << QRect(2100, 0, 24, 24) << QSize(550, 300) << QPoint(1920, 24);
    }
    void position() {
        QFETCH(QRect, area);
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        const PanelPlacement placement(area, anchor);
        const QPoint at = placement.position(size);
        QCOMPARE(at, expected);
        const QSize shown(size.width(), std::min(size.height(), placement.maximumHeight()));
        QVERIFY(area.contains(QRect(at, shown)));
    }

    void maximumHeightIsTheWorkArea() {
        QCOMPARE(PanelPlacement(QRect(0, 28, 1366, 740), QRect()).maximumHeight(), 740);
        QCOMPARE(PanelPlacement(QRect(0, 0, 1280, 800), QRect(5, 5, 1, 1)).maximumHeight(), 800);
    }
};

QTEST_GUILESS_MAIN(PanelPlacementTest)
#include "PanelPlacementTest.moc"
