/*
 * Checks the brand images by their pixels: sizes, single sample points, and counts of inked or
 * contrasting pixels. Broken or missing artwork is simulated in temporary folders handed to the
 * loaders, while the tray icon tests redirect the icon theme search for the whole process. Rows
 * from the "_data" slots feed the test of the same name. The last test is for a person's eye and
 * writes pictures only when an environment variable names a folder.
 */
#include "app/BrandImages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Accepts fully opaque pixels with red 255, green 57–61 and blue 46–50. The leeway of 2 allows for
// rounding while drawing; a blended edge pixel of the badge doesn't count.
bool isBadgeRed(QRgb pixel) {
    return qAlpha(pixel) == 255 && qRed(pixel) == 255 && qAbs(qGreen(pixel) - 59) <= 2 &&
           qAbs(qBlue(pixel) - 48) <= 2;
}

// Counts pixels with any alpha above 0, faint edges included, so a result of 0 means that the
// image is wholly transparent.
int opaquePixels(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 0;
    return count;
}

// The glyph over a solid panel colour.
QImage onPanel(const QImage& glyph, const QColor& panel) {
    QImage pixels = glyph;
    pixels.setDevicePixelRatio(1); // compare and save pixel for pixel
    // This format has no alpha channel: translucent edges are blended into the panel, and the
    // result holds the colours a viewer would see.
    QImage canvas(pixels.size(), QImage::Format_RGB32);
    canvas.fill(panel);
    // The temporary painter ends with this statement, so nothing is painting on the canvas any
    // more when it is returned.
    QPainter(&canvas).drawImage(0, 0, pixels);
    return canvas;
}

// Enlarged with hard pixel edges, for a person to look at.
bool saveEnlarged(const QImage& image, const QString& path) {
    return image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path);
}

} // namespace

// Brand images: the compiled-in artwork, the fallbacks and the badged tray glyph.
class BrandImagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The size matters as much as the colours: an image that failed to load would be the 48×48
    // blank, and its transparent black pixels alone would pass the darkness check below.
    void applicationIcons() {
        QCOMPARE(BrandImages::lightIcon().size(), QSize(108, 108));
        QCOMPARE(BrandImages::darkIcon().size(), QSize(108, 108));
        QVERIFY(BrandImages::lightIcon() != BrandImages::darkIcon());
        // Comparing addresses shows that the choice returns a reference to the same image, not a
        // copy.
        QCOMPARE(&BrandImages::icon(true), &BrandImages::darkIcon());
        QCOMPARE(&BrandImages::icon(false), &BrandImages::lightIcon());
        // The light form is light at its edge, the dark form dark.
        QVERIFY(QColor(BrandImages::lightIcon().pixel(54, 12)).lightnessF() > 0.7);
        QVERIFY(QColor(BrandImages::darkIcon().pixel(54, 12)).lightnessF() < 0.3);
    }

    void missingOrBrokenImageIsBlank() {
        QTemporaryDir folder;
        QFile broken(folder.filePath(QStringLiteral("Broken.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a png");
        broken.close();
        // One name has no file at all, the other a file that cannot be decoded. Both must give the
        // same transparent 48×48 image, never a null one.
        for (const QString& name : {QStringLiteral("Missing"), QStringLiteral("Broken")}) {
            const QImage image = BrandImages::load(name, folder.path() + QLatin1Char('/'));
            QCOMPARE(image.size(), QSize(48, 48));
            QCOMPARE(opaquePixels(image), 0);
        }
    }

    void glyphShapesFromTheResources() {
        const BrandImages::GlyphShapes shapes = BrandImages::glyphShapes();
        QVERIFY(!shapes.fallback);
        QCOMPARE(shapes.normal.size(), QSize(18, 18));
        QCOMPARE(shapes.doubled.size(), QSize(36, 36));
        // More than 81 of the 324 pixels must carry ink, which a stray dot or a thin line would
        // not reach.
        QVERIFY(opaquePixels(shapes.normal) > 18 * 18 / 4);
        // The "@2x" file is drawn pixel for pixel, filling its canvas: ink near the bottom.
        const QImage doubled =
            BrandImages::menuBarBadged(0, false, Qt::black).pixmap(QSize(36, 36)).toImage();
        QCOMPARE(doubled.size(), QSize(36, 36));
        QCOMPARE(qAlpha(doubled.pixel(18, 31)), 255);
    }

    void missingGlyphFallsBackToTheCup() {
        QTemporaryDir folder;
        const BrandImages::GlyphShapes shapes =
            BrandImages::glyphShapes(folder.path() + QLatin1Char('/'));
        QVERIFY(shapes.fallback);
        QCOMPARE(shapes.normal.size(), QSize(18, 18));
        // The fallback only has to show something; its exact shape is left open here.
        QVERIFY(opaquePixels(shapes.normal) > 0);
        // Badging still works on top of it.
        const QIcon badged = BrandImages::menuBarBadged(2, false, Qt::black, shapes);
        // The scale is fixed at 1.0 so that (14, 3) lies inside the badge whatever the screen's
        // own ratio is.
        const QImage image = badged.pixmap(QSize(18, 18), 1.0).toImage();
        QVERIFY(isBadgeRed(image.pixel(14, 3)));
    }

    // Only the doubled file is damaged. The normal glyph must stay in use: one bad file neither
    // brings in the fallback nor leaves a blank image in place of the doubled one.
    void brokenHighResolutionGlyphIsLeftOut() {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(":/brand/MenuBarTemplate.png"),
                            folder.filePath(QStringLiteral("MenuBarTemplate.png"))));
        QFile broken(folder.filePath(QStringLiteral("MenuBarTemplate@2x.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The data begins like a PNG but holds no image. The hex escape stops before the P, which
        // is not a hex digit.
        broken.write("\x89PNG broken");
        broken.close();
        const BrandImages::GlyphShapes shapes =
            BrandImages::glyphShapes(folder.path() + QLatin1Char('/'));
        QVERIFY(!shapes.fallback);
        QVERIFY(!shapes.normal.isNull());
        QVERIFY(shapes.doubled.isNull());
    }

    void badgeOnlyWhenUpdatesWaitAndNothingRuns_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("badge");
        QTest::newRow("nothing waits") << qint64(0) << false << false;
        QTest::newRow("negative count") << qint64(-1) << false << false;
        // The count alone would earn a badge here, so this row shows that a running command takes
        // precedence.
        QTest::newRow("running hides the badge") << qint64(5) << true << false;
        QTest::newRow("one update") << qint64(1) << false << true;
    }
    void badgeOnlyWhenUpdatesWaitAndNothingRuns() {
        QFETCH(qint64, count);
        QFETCH(bool, running);
        QFETCH(bool, badge);
        const QIcon icon = BrandImages::menuBarBadged(count, running, Qt::black);
        // The sample points are given for the 18×18 glyph and multiplied by the scale: at 2.0,
        // (14, 3) becomes (28, 6) in a 36×36 image.
        for (const qreal scale : {1.0, 2.0}) {
            const QImage image = icon.pixmap(QSize(18, 18), scale).toImage();
            QCOMPARE(image.size(), QSize(18, 18) * scale);
            // The dot fills x 11–18, y 0–7 from the top-left (11, 11, 7, 7 from the bottom-left).
            QCOMPARE(isBadgeRed(image.pixel(QPoint(14, 3) * scale)), badge);
            // This point lies towards the dot's corner. Its pixel centre is about 2.8 from the
            // dot's centre at (14.5, 3.5), still within a radius of 3.5.
            QCOMPARE(isBadgeRed(image.pixel(QPoint(12, 1) * scale)), badge);
            // Outside the dot no red.
            QVERIFY(!isBadgeRed(image.pixel(QPoint(9, 9) * scale)));
            // Straight below the dot, whose lower edge is at y 7; a badge drawn too large or too
            // low would show here.
            QVERIFY(!isBadgeRed(image.pixel(QPoint(14, 9) * scale)));
        }
    }

    // Dark ink on a light panel and light ink on a dark one read directly; when the ink meets a
    // panel of its own lightness the halo still outlines the glyph.
    void glyphStaysLegibleOnEveryPanel_data() {
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("panel");
        QTest::newRow("dark ink, light panel") << QColor(0x20, 0x20, 0x20) << QColor(Qt::white);
        // The greys are 32 and 48, only 16 apart. The ink alone can't reach the difference of 80
        // the test asks for, so only the halo can pass this row.
        QTest::newRow("dark ink, dark panel")
            << QColor(0x20, 0x20, 0x20) << QColor(0x30, 0x30, 0x30);
        QTest::newRow("light ink, dark panel") << QColor(0xee, 0xee, 0xee) << QColor(Qt::black);
        // Here the greys are 238 and 244, just 6 apart, so this row too depends on the halo.
        QTest::newRow("light ink, light panel")
            << QColor(0xee, 0xee, 0xee) << QColor(0xf4, 0xf4, 0xf4);
    }
    void glyphStaysLegibleOnEveryPanel() {
        QFETCH(QColor, ink);
        QFETCH(QColor, panel);
        const QImage glyph = BrandImages::drawGlyph(BrandImages::glyphShapes().doubled, ink, false);
        const QImage shown = onPanel(glyph, panel);
        // Count pixels that differ clearly in lightness from the panel.
        int contrasting = 0;
        // A pixel counts only when its grey differs from the panel's by more than 80 of 255, in
        // either direction, so a dark halo and a light one are judged alike.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                contrasting += qAbs(qGray(shown.pixel(x, y)) - qGray(panel.rgb())) > 80;
        // At least an outline's worth: as many pixels as the glyph is tall.
        QVERIFY2(contrasting >= 36,
                 qPrintable(QStringLiteral("%1 contrasting pixels").arg(contrasting)));
    }

    // Where the symbolic glyph is installed, the tray gets it by name (and recolours it for its
    // panel); the badge is its own icon.
    void trayIconByNameFromTheTheme_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("name");
        // The column is a QString; Qt Test converts the string literal when the row is filled.
        QTest::newRow("nothing waiting") << qint64(0) << false << "app.cellarix.Cellarix-symbolic";
        QTest::newRow("updates waiting")
            << qint64(2) << false << "app.cellarix.Cellarix-updates-symbolic";
        // The same count as in the row above, but the running command brings back the plain name,
        // as it hides the drawn badge.
        QTest::newRow("command running") << qint64(2) << true << "app.cellarix.Cellarix-symbolic";
    }
    // Builds a minimal "hicolor" theme in a temporary folder, so the result doesn't depend on
    // which icons the machine has installed.
    void trayIconByNameFromTheTheme() {
        QFETCH(qint64, count);
        QFETCH(bool, running);
        QFETCH(QString, name);
        QTemporaryDir themes;
        QVERIFY(themes.isValid());
        const QString apps = themes.filePath(QStringLiteral("hicolor/scalable/apps"));
        QVERIFY(QDir().mkpath(apps));
        QFile index(themes.filePath(QStringLiteral("hicolor/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // The lookup finds the icons through this index: it must list the folder, and the range of
        // 8 to 512 covers the size 32 rendered below.
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
                    "[scalable/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        // Closing writes out the buffered text before the icon loader reads the file.
        index.close();
        // The artwork as the package installs it.
        const QString symbolic = qEnvironmentVariable("CELLARIX_SOURCE_DIR") +
                                 QStringLiteral("/resources/brand/symbolic/");
        QVERIFY(QFile::copy(symbolic + QStringLiteral("Glyph-symbolic.svg"),
                            apps + QStringLiteral("/app.cellarix.Cellarix-symbolic.svg")));
        QVERIFY(QFile::copy(symbolic + QStringLiteral("GlyphUpdates-symbolic.svg"),
                            apps + QStringLiteral("/app.cellarix.Cellarix-updates-symbolic.svg")));
        // Search paths and theme name are settings of the whole process. Left as they are set
        // below, they would point later tests at a folder that is deleted when this test returns.
        const QStringList savedPaths = QIcon::themeSearchPaths();
        const QString savedTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));

        const QIcon icon = BrandImages::trayIcon(count, running, Qt::black);
        QCOMPARE(icon.name(), name);
        // The SVG itself renders: a glyph, not an empty square.
        QVERIFY(opaquePixels(icon.pixmap(QSize(32, 32)).toImage()) > 100);

        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setThemeName(savedTheme);
    }

    // Without the installed glyph (a build run from its folder), the drawn one.
    void trayIconDrawnWithoutTheTheme() {
        QTemporaryDir empty;
        const QStringList savedPaths = QIcon::themeSearchPaths();
        // An empty search folder hides any copy of the glyph installed on the machine, which would
        // otherwise give the icon a name.
        QIcon::setThemeSearchPaths({empty.path()});
        const QIcon icon = BrandImages::trayIcon(1, false, Qt::black);
        QVERIFY(icon.name().isEmpty());
        QVERIFY(!icon.isNull());
        const QImage drawn =
            icon.pixmap(QSize(36, 36)).toImage().convertToFormat(QImage::Format_ARGB32);
        // Any badge-red pixel will do, so the scan stops at the first one and doesn't depend on
        // where the badge lands at this size.
        bool red = false;
        for (int y = 0; y < drawn.height() && !red; ++y)
            for (int x = 0; x < drawn.width() && !red; ++x)
                red = isBadgeRed(drawn.pixel(x, y));
        QVERIFY(red);
        QIcon::setThemeSearchPaths(savedPaths);
    }

    // The drawn glyph's ink follows the desktop's light or dark look.
    void inkFollowsTheDesktopsLook() {
        // The two looks are checked differently: with true the ink must merely be very light, with
        // false it must be exactly the palette's text colour.
        QVERIFY(BrandImages::glyphInk(true).lightnessF() > 0.8);
        QCOMPARE(BrandImages::glyphInk(false),
                 QGuiApplication::palette().color(QPalette::WindowText));
    }

    // Apart from the saving itself nothing is checked here. Each glyph is shown on a light and on
    // a dark panel, so that the halo can be judged by eye.
    void writesTheGlyphsForALook() {
        const QString folder = qEnvironmentVariable("CELLARIX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("set CELLARIX_SCREENSHOT_DIR to write the tray glyphs");
        const QImage plain = BrandImages::menuBarBadged(0, false, QColor(0x20, 0x20, 0x20))
                                 .pixmap(QSize(18, 18), 2.0)
                                 .toImage();
        const QImage badged = BrandImages::menuBarBadged(3, false, QColor(0xee, 0xee, 0xee))
                                  .pixmap(QSize(18, 18), 2.0)
                                  .toImage();
        // At a ratio of 2.0 the glyph has 36×36 pixels, which the enlarging turns into 144×144.
        QVERIFY(saveEnlarged(onPanel(plain, QColor(0xf0, 0xf0, 0xf0)),
                             folder + "/tray-plain-light.png"));
        QVERIFY(saveEnlarged(onPanel(plain, QColor(0x22, 0x22, 0x22)),
                             folder + "/tray-plain-on-dark.png"));
        QVERIFY(saveEnlarged(onPanel(badged, QColor(0x22, 0x22, 0x22)),
                             folder + "/tray-badged-dark.png"));
        QVERIFY(
            onPanel(badged, QColor(0xf0, 0xf0, 0xf0)).save(folder + "/tray-badged-on-light.png"));
    }
};

// The macro creates the application object before the tests run; pixmaps and the palette need it.
QTEST_MAIN(BrandImagesTest)
#include "BrandImagesTest.moc"
