#include "ui/PaperGrain.h"
#include "QuickHarness.h"

#include <QTest>
#include <QtQml/qqml.h>

namespace {

// The grain, counting its paintings.
class CountingGrain : public PaperGrain {
public:
    static inline int paintings = 0;
    void paint(QPainter* painter) override {
        ++paintings;
        PaperGrain::paint(painter);
    }
};

// The pixels of the window that are not the grey (#808080) under the grain.
int markedPixels(QuickHarness& harness) {
    const QImage frame = harness.grab().convertToFormat(QImage::Format_RGB32);
    int marked = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            marked += qGray(frame.pixel(x, y)) != 0x80;
    return marked;
}

} // namespace

// The paper grain: a fixed pattern per size, drawn faintly and never in the way of the mouse.
class PaperGrainTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noDotsBelow900SquarePoints_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("20 x 30") << QSizeF(20, 30);
        QTest::newRow("29.9 x 30") << QSizeF(29.9, 30);
        QTest::newRow("empty") << QSizeF(0, 0);
        QTest::newRow("negative") << QSizeF(-100, 50);
    }
    void noDotsBelow900SquarePoints() {
        QFETCH(QSizeF, size);
        QVERIFY(PaperGrain::dots(size).isEmpty());
    }

    void oneDotPer900SquarePointsTruncated_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("count");
        QTest::newRow("exactly 900") << QSizeF(30, 30) << 1;
        QTest::newRow("1799") << QSizeF(1799, 1) << 1;
        QTest::newRow("panel") << QSizeF(550, 500) << 305;
    }
    void oneDotPer900SquarePointsTruncated() {
        QFETCH(QSizeF, size);
        QFETCH(int, count);
        QCOMPARE(PaperGrain::dots(size).size(), count);
    }

    void twoRedrawsAreIdentical() {
        const QList<GrainDot> first = PaperGrain::dots(QSizeF(550, 500));
        QCOMPARE(PaperGrain::dots(QSizeF(550, 500)), first);
        for (const GrainDot& dot : first) {
            QVERIFY(dot.origin.x() >= 0 && dot.origin.x() < 550);
            QVERIFY(dot.origin.y() >= 0 && dot.origin.y() < 500);
            QVERIFY(dot.diameter >= 0.5 && dot.diameter < 1.3);
        }
    }

    // The first two dots, worked out by hand from the xorshift steps of the seed
    // 0x9E3779B97F4A7C15: units 0.2989, 0.9574, 0.503, 0.226, then 0.0268, 0.5465, 0.6367, 0.745.
    void firstDotsFollowTheGenerator() {
        const QList<GrainDot> dots = PaperGrain::dots(QSizeF(550, 500));
        QVERIFY(dots.size() >= 2);
        QCOMPARE(dots[0].origin, QPointF(550 * 0.2989, 500 * 0.9574));
        QCOMPARE(dots[0].diameter, 0.503 * 0.8 + 0.5);
        QCOMPARE(dots[0].black, false);
        QCOMPARE(dots[1].origin, QPointF(550 * 0.0268, 500 * 0.5465));
        QCOMPARE(dots[1].diameter, 0.6367 * 0.8 + 0.5);
        QCOMPARE(dots[1].black, true);
    }

    // Drawn over mid-grey at full layer opacity: black dots darken, white dots lighten the spot
    // under them, elsewhere the grey is untouched; clicks reach what lies below.
    void rendersItsDotsAndLetsClicksThrough() {
        QuickHarness harness;
        const QString error = harness.load(R"qml(
            import QtQuick
            import Cellarix.Ui
            Rectangle {
                color: "#808080"
                property int clicks: 0
                MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
                PaperGrain { objectName: "grain"; anchors.fill: parent; opacity: 1 }
            }
        )qml",
                                           QSize(120, 90));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        auto* grain = qobject_cast<PaperGrain*>(harness.find(QStringLiteral("grain")));
        QVERIFY(grain);
        QCOMPARE(grain->acceptedMouseButtons(), Qt::NoButton);

        const QImage frame = harness.grab().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frame.size(), QSize(120, 90));
        const QList<GrainDot> dots = PaperGrain::dots(QSizeF(120, 90));
        QCOMPARE(dots.size(), 12);
        int darker = 0;
        int lighter = 0;
        for (const GrainDot& dot : dots) {
            const QPointF centre = dot.origin + QPointF(dot.diameter / 2, dot.diameter / 2);
            const QPoint pixel(qMin(int(centre.x()), frame.width() - 1),
                               qMin(int(centre.y()), frame.height() - 1));
            const int grey = qGray(frame.pixel(pixel));
            if (dot.black && grey < 0x80)
                ++darker;
            if (!dot.black && grey > 0x80)
                ++lighter;
        }
        // Antialiasing spreads a small dot over a pixel boundary, so demand most, not all.
        QVERIFY2(darker + lighter >= dots.size() * 3 / 4,
                 qPrintable(QStringLiteral("%1 dark and %2 light of %3 dots visible")
                                .arg(darker)
                                .arg(lighter)
                                .arg(dots.size())));
        int untouched = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                untouched += qGray(frame.pixel(x, y)) == 0x80;
        QVERIFY(untouched > frame.width() * frame.height() * 9 / 10);

        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(60, 45));
        QTRY_COMPARE(harness.root()->property("clicks").toInt(), 1);
        QVERIFY(harness.screenshot(QStringLiteral("paper-grain")).isEmpty());
    }

    // Qt Quick paints a hidden item that has contents, and the grain is hidden in every
    // appearance without paper: a picture of the whole panel at every start, for nothing.
    void paintsOnlyWhileShown() {
        qmlRegisterType<CountingGrain>("PaperGrainTest", 1, 0, "CountingGrain");
        CountingGrain::paintings = 0;
        QuickHarness harness;
        const QString error = harness.load(R"qml(
            import QtQuick
            import PaperGrainTest
            Rectangle {
                color: "#808080"
                property alias grainShown: grain.visible
                CountingGrain { id: grain; anchors.fill: parent; opacity: 1; visible: false }
            }
        )qml",
                                           QSize(120, 90));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(markedPixels(harness), 0);
        QCOMPARE(CountingGrain::paintings, 0);
        harness.root()->setProperty("grainShown", true);
        QTRY_VERIFY(markedPixels(harness) > 0);
        QVERIFY(CountingGrain::paintings > 0);
        // Hidden again and shown again: the dots come back.
        harness.root()->setProperty("grainShown", false);
        QTRY_COMPARE(markedPixels(harness), 0);
        harness.root()->setProperty("grainShown", true);
        QTRY_VERIFY(markedPixels(harness) > 0);
    }

    void redrawsAtTheNewSizeWhenResized() {
        QuickHarness harness;
        const QString error = harness.load(R"qml(
            import QtQuick
            import Cellarix.Ui
            Rectangle { color: "#808080"; PaperGrain { objectName: "grain"; width: 20; height: 30 } }
        )qml",
                                           QSize(120, 90));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* grain = harness.find(QStringLiteral("grain"));
        QVERIFY(grain);
        QCOMPARE(markedPixels(harness), 0);
        grain->setSize(QSizeF(120, 90));
        QTRY_VERIFY(markedPixels(harness) > 0);
    }
};

QTEST_MAIN(PaperGrainTest)
#include "PaperGrainTest.moc"
