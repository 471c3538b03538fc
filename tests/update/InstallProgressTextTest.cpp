/*
 * Feeds stage names and progress fractions to the InstallProgressText functions and compares the
 * percentage, badge and menu line with the expected words. One table drives all three, so a row
 * also shows how the texts relate. With a stage name both texts read alike; without one the badge
 * still carries the number while the menu line drops it.
 */
#include "update/InstallProgressText.h"

#include <QTest>

#include <limits>

class InstallProgressTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wordsForAnInstallInProgress_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("menuLine");

        const QString downloading = QStringLiteral("Downloading…");
        QTest::newRow("a named stage")
            << downloading << 0.4 << 40 << QStringLiteral("Downloading… 40%")
            << QStringLiteral("Downloading… 40%");
        // Rounding 65.9 would give 66; cutting off the fraction gives 65.
        QTest::newRow("truncated, not rounded")
            << downloading << 0.659 << 65 << QStringLiteral("Downloading… 65%")
            << QStringLiteral("Downloading… 65%");
        QTest::newRow("done") << QStringLiteral("Installing…") << 1.0 << 100
                              << QStringLiteral("Installing… 100%")
                              << QStringLiteral("Installing… 100%");
        QTest::newRow("no stage yet") << QString() << 0.4 << 40 << QStringLiteral("Updating 40%")
                                      << QStringLiteral("Updating…");
        // Progress outside 0 to 1 is held at the nearer end: -0.2 gives 0, and 1.7 in the next row
        // gives 100.
        QTest::newRow("below nothing")
            << downloading << -0.2 << 0 << QStringLiteral("Downloading… 0%")
            << QStringLiteral("Downloading… 0%");
        QTest::newRow("beyond everything")
            << downloading << 1.7 << 100 << QStringLiteral("Downloading… 100%")
            << QStringLiteral("Downloading… 100%");
        // NaN makes ordered comparisons false and converting it to int is undefined in C++, so
        // limits alone may not catch it; 0 is expected.
        QTest::newRow("not a number")
            << QString() << std::numeric_limits<double>::quiet_NaN() << 0
            << QStringLiteral("Updating 0%") << QStringLiteral("Updating…");
    }

    void wordsForAnInstallInProgress() {
        QFETCH(QString, stage);
        QFETCH(double, progress);
        QFETCH(int, percent);
        QFETCH(QString, badge);
        QFETCH(QString, menuLine);

        QCOMPARE(InstallProgressText::percent(progress), percent);
        QCOMPARE(InstallProgressText::badge(stage, progress), badge);
        QCOMPARE(InstallProgressText::menuLine(stage, progress), menuLine);
    }
};

QTEST_GUILESS_MAIN(InstallProgressTextTest)
#include "InstallProgressTextTest.moc"
