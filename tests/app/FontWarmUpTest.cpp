#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

// The font list read on a worker while the GUI thread goes on. Qt guards its font database
// with one lock; this test is where a race between the two threads would show (the suite's
// ThreadSanitizer build runs it).
class FontWarmUpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void guiThreadLaysOutTextWhileTheListIsRead() {
        // Nothing has read the fonts in this process yet: the worker and the GUI thread start
        // at the same empty database.
        FontWarmUp warmUp;
        const QFont font = QGuiApplication::font();
        const QFontMetricsF metrics(font);
        QVERIFY(metrics.height() > 0);
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("Cellarix")) > 0);

        warmUp.wait();
        // The list the worker read is the GUI thread's: the font the text was laid out in is
        // in it.
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        const QString used = QFontInfo(font).family();
        QVERIFY2(families.contains(used), qPrintable(used));
        QCOMPARE(QFontMetricsF(font).height(), metrics.height());
    }

    void endsRightAfterItStarts() {
        // Its end waits for the worker: Qt aborts the process when a thread object is
        // destroyed while its thread still runs.
        for (int run = 0; run < 3; ++run) {
            const FontWarmUp warmUp;
        }
        QVERIFY(QFontMetricsF(QGuiApplication::font()).height() > 0);
    }
};

QTEST_MAIN(FontWarmUpTest)
#include "FontWarmUpTest.moc"
