/*
 * Checks that the symbol names used for icons lead to images drawn in the colour asked for. The
 * table is approached from three sides: its own entries are rendered and their pixels counted, the
 * image provider is asked with ids that carry a colour and a size, and names used by the QML files
 * and the model's tables are looked up in it. The QML side rests on a small text scanner with a
 * test of its own, so look at that one first when both fail. Where a _data function stands beside
 * a test, Qt Test runs it first and then runs the test once per row.
 */
#include "ui/IconTable.h"
#include "QuickHarness.h"
#include "TestSupport.h"
#include "console/BrewAction.h"
#include "console/RecoveryHint.h"
#include "ui/IconImageProvider.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// How the views name symbols, which this test reads back out of every QML file: a symbol is
// named only in a binding of a property called `symbol` (or ending in `Symbol`), written as
// string literals on the binding's line, e.g.
//     SymbolIcon { symbol: "trash" }
//     symbol: model.busy ? "stop.fill" : "play.fill"
// Symbols that come from the model at run time (a tile's `icon`, a hint's `actionSymbol`) are
// checked at their source tables below instead.
QStringList symbolNamesIn(const QString& qml) {
    // Multiline mode makes $ match at the end of each line, so the capture holds the rest of the
    // binding's line, including both arms of a conditional. A colon has to follow the property
    // name, which keeps out "symbolic: 3". The second alternative has a capital S and needs no
    // word boundary, so it accepts "leadingSymbol:".
    static const QRegularExpression binding(QStringLiteral("(?:\\bsymbol|Symbol)\\s*:\\s*(.*)$"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\\\]*)\""));
    QStringList names;
    // Two nested scans: the outer one goes from binding to binding, the inner one takes the string
    // literals out of each right-hand side. Names come back in the order of the text, with
    // duplicates kept, and the scanner's test compares that order.
    for (auto line = binding.globalMatch(qml); line.hasNext();) {
        const QString expression = line.next().captured(1);
        for (auto text = literal.globalMatch(expression); text.hasNext();)
            names.append(text.next().captured(1));
    }
    return names;
}

// Share of the image's pixels that are opaque, and whether every fully opaque one is `tint`.
struct Coverage {
    // Counts pixels with alpha 255 only; the half-covered edge pixels of a glyph go into the total
    // but not in here.
    int opaque = 0;
    int total = 0;
    // Fully opaque pixels whose red, green or blue differs from the tint. Zero is the passing
    // value.
    int offColour = 0;
};

// Colour is judged on fully opaque pixels alone, because a blended edge pixel can come back
// slightly off after rounding. Format_ARGB32 stores colour that is not multiplied by alpha, so the
// values compare directly with the tint.
Coverage coverageOf(const QImage& image, const QColor& tint) {
    Coverage coverage;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            ++coverage.total;
            if (qAlpha(pixel) == 255) {
                ++coverage.opaque;
                // The comparison yields 0 or 1, which is added to the count. The mask drops the
                // alpha byte, so a tint of c8, 28, 5a is compared as 0xc8285a.
                coverage.offColour += (pixel & 0xffffff) != (tint.rgb() & 0xffffff);
            }
        }
    }
    return coverage;
}

} // namespace

// The symbol table: complete for every name the views and the model's tables use, and every
// entry drawn in the colour asked for.
class IconTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableIsSortedWithoutDuplicates() {
        const QList<IconTable::Entry>& table = IconTable::all();
        QVERIFY(!table.isEmpty());
        // Starts at the second entry and compares it with the one before. The strict less-than
        // covers both rules at once: two equal neighbours fail just as two in the wrong order do.
        // The check for an empty table above keeps the loop from passing without comparing
        // anything.
        for (qsizetype i = 1; i < table.size(); ++i)
            QVERIFY2(table[i - 1].symbol < table[i].symbol, qPrintable(table[i].symbol));
    }

    void everySymbolRendersInTheTint_data() {
        QTest::addColumn<QString>("symbol");
        for (const IconTable::Entry& entry : IconTable::all())
            QTest::newRow(qPrintable(entry.symbol)) << entry.symbol;
    }
    void everySymbolRendersInTheTint() {
        QFETCH(QString, symbol);
        // Three different channel values, so a swap of red and blue, or a fall back to black,
        // would show up as off-colour pixels.
        const QColor tint(0xc8, 0x28, 0x5a);
        // The symbol comes from the table itself, so the lookup should hold a path; this checks
        // that the path also leads to an existing file or resource.
        QVERIFY(QFile::exists(*IconTable::resourcePath(symbol)));
        const QImage image = IconImageProvider::render(symbol, QSize(48, 48), tint);
        QVERIFY2(!image.isNull(), "the SVG did not load");
        QCOMPARE(image.size(), QSize(48, 48));
        // The image has 48 × 48 = 2304 pixels and 2304 / 50 is 46 in whole numbers, so at least 47
        // pixels must be fully opaque to pass.
        const Coverage coverage = coverageOf(image, tint);
        // A real glyph covers a fair part of its box, never all of it.
        QVERIFY2(coverage.opaque > coverage.total / 50,
                 qPrintable(QStringLiteral("only %1 opaque pixels").arg(coverage.opaque)));
        // A box filled to the last pixel would mean that a background was painted along with the
        // glyph.
        QVERIFY(coverage.opaque < coverage.total);
        QCOMPARE(coverage.offColour, 0);
    }

    void unmappedSymbolGivesNothing() {
        QVERIFY(!IconTable::resourcePath(u"no.such.symbol").has_value());
        QVERIFY(!IconTable::resourcePath(u"").has_value());
        // The lookup is case-sensitive: "trash" is a mapped name, "Trash" is not.
        QVERIFY(!IconTable::resourcePath(u"Trash").has_value());
        QVERIFY(IconImageProvider::render(u"no.such.symbol", QSize(16, 16), Qt::red).isNull());
        IconImageProvider provider;
        QSize size(-1, -1);
        QVERIFY(provider.requestImage(QStringLiteral("no.such.symbol?color=ff0000"), &size, {})
                    .isNull());
    }

    void providerReadsColourAndSize_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expectedSize");
        QTest::addColumn<QColor>("expectedColour");
        // The colour in the id is hexadecimal, either rrggbb or aarrggbb with alpha first. In the
        // second row 80336699 means alpha 80 and colour 336699, while the QColor constructor takes
        // alpha last.
        QTest::newRow("rgb") << "trash?color=ff8800" << QSize(20, 20) << QSize(20, 20)
                             << QColor(0xff, 0x88, 0x00);
        QTest::newRow("argb") << "trash?color=80336699" << QSize(32, 32) << QSize(32, 32)
                              << QColor(0x33, 0x66, 0x99, 0x80);
        // A default QSize is -1 × -1, which stands for no size requested; the provider then draws
        // at 24 × 24.
        QTest::newRow("no colour is black")
            << "trash" << QSize() << QSize(24, 24) << QColor(Qt::black);
        // Two fallbacks in one row: "zz" is no colour and gives black, and the height of 0 takes
        // over the width, so 16 × 0 becomes 16 × 16.
        QTest::newRow("bad colour is black")
            << "trash?color=zz" << QSize(16, 0) << QSize(16, 16) << QColor(Qt::black);
    }
    void providerReadsColourAndSize() {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, expectedSize);
        QFETCH(QColor, expectedColour);
        IconImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id, &size, requested);
        QCOMPARE(size, expectedSize);
        QCOMPARE(image.size(), expectedSize);
        // The most covered pixel carries the tint at the tint's own alpha.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        // Starts as a fully transparent pixel. If nothing was drawn it stays that way, and the
        // alpha check below fails, since the rows expect 255 or 128.
        QRgb strongest = 0;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(argb.pixel(x, y)) > qAlpha(strongest))
                    strongest = argb.pixel(x, y);
        QCOMPARE(qAlpha(strongest), expectedColour.alpha());
        // A colour stored multiplied by its alpha loses a little on the way back: 0x33 is 51, at
        // alpha 128 it is kept as 26, and that returns as about 52. The margin of 2 allows for
        // this.
        QVERIFY(qAbs(qRed(strongest) - expectedColour.red()) <= 2);
        QVERIFY(qAbs(qGreen(strongest) - expectedColour.green()) <= 2);
        QVERIFY(qAbs(qBlue(strongest) - expectedColour.blue()) <= 2);
    }

    // The QML component draws through the provider, in its colour, at its size.
    void symbolIconDrawsTinted() {
        QuickHarness harness;
        const QString error = harness.load(R"qml(
            import QtQuick
            import Cellarix.Ui
            Rectangle {
                color: "white"
                SymbolIcon { objectName: "icon"; symbol: "stop.fill"; color: "#1060c0"; size: 40 }
            }
        )qml",
                                           QSize(40, 40));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* icon = harness.find(QStringLiteral("icon"));
        QVERIFY(icon);
        QCOMPARE(icon->width(), 40.0);
        // The image may become ready only after the event loop has run, so this waits for it
        // before the window is grabbed.
        QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready
        const QImage frame = harness.grab().convertToFormat(QImage::Format_RGB32);
        // The centre lies well inside the filled stop shape and must have the exact colour, while
        // the corner must still show the white rectangle behind the icon. RGB32 fills the alpha
        // byte, hence the mask.
        QCOMPARE(frame.pixel(20, 20) & 0xffffff, 0x1060c0u);
        QCOMPARE(frame.pixel(0, 0) & 0xffffff, 0xffffffu);
    }

    // Every symbol in the four themes' text and accent colours, for a person to look at.
    void galleryScreenshot() {
        // Each name is wrapped in quotes and the list is joined with commas, so that it becomes
        // the JavaScript array in place of %1 below.
        QStringList names;
        for (const IconTable::Entry& entry : IconTable::all())
            names.append(QLatin1Char('"') + entry.symbol + QLatin1Char('"'));
        // One 640-wide band per theme, with the flow set in by 8 on each side. An icon takes 20
        // plus 6 of spacing, so 24 fit in a row of 624 (24 × 26 - 6 = 618). Odd indexes use the
        // accent colour, even ones the text colour. The inner modelData hides the outer one, so
        // the theme is reached through the id band.
        const QString qml = QStringLiteral(R"qml(
            import QtQuick
            import Cellarix.Ui
            Column {
                readonly property var symbols: [%1]
                Repeater {
                    model: ["Light", "Dark", "Papery Light", "Papery Dark"]
                    delegate: Rectangle {
                        id: band
                        required property string modelData
                        readonly property theme theme: Themes.resolve(modelData, false)
                        width: 640
                        height: flow.height + 16
                        color: theme.panelColor
                        Flow {
                            id: flow
                            x: 8
                            y: 8
                            width: 624
                            spacing: 6
                            Repeater {
                                model: symbols
                                delegate: SymbolIcon {
                                    required property string modelData
                                    required property int index
                                    symbol: modelData
                                    size: 20
                                    color: index % 2 ? band.theme.accent : band.theme.text
                                }
                            }
                        }
                    }
                }
            }
        )qml")
                                .arg(names.join(QLatin1Char(',')));
        QuickHarness harness;
        const QString error = harness.load(qml.toUtf8());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(harness.screenshot(QStringLiteral("symbol-gallery")).isEmpty());
    }

    void scannerFindsTheSymbolBindings_data() {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "SymbolIcon { symbol: \"trash\" }" << QStringList{"trash"};
        QTest::newRow("conditional") << "    symbol: model.busy ? \"stop.fill\" : \"play.fill\"\n"
                                     << QStringList{"stop.fill", "play.fill"};
        QTest::newRow("named property")
            << "property string leadingSymbol: \"info.circle\"" << QStringList{"info.circle"};
        // Here "Symbol" is a value followed by a quote instead of a colon, and "symbolic" has more
        // letters before its colon, so neither counts as a binding.
        QTest::newRow("other bindings ignored")
            << "text: \"Symbol\"\ncolor: \"red\"\nsymbolic: 3" << QStringList{};
        QTest::newRow("two lines")
            << "symbol: \"a.b\"\nx: 1\nactionSymbol: \"c\"" << QStringList{"a.b", "c"};
    }
    void scannerFindsTheSymbolBindings() {
        QFETCH(QString, qml);
        QFETCH(QStringList, names);
        QCOMPARE(symbolNamesIn(qml), names);
    }

    void everySymbolTheViewsNameIsMapped() {
        const QDir folder(TestSupport::sourceDir() + QStringLiteral("/src/ui/qml"));
        const QStringList files = folder.entryList({QStringLiteral("*.qml")}, QDir::Files);
        // A wrong folder gives an empty list, and the loop would then pass without having read a
        // file.
        QVERIFY(!files.isEmpty());
        // Gathers the failures of all files as "file: symbol" pairs, so one run reports the whole
        // list instead of stopping at the first.
        QStringList unmapped;
        for (const QString& name : files) {
            QFile file(folder.filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            for (const QString& symbol : symbolNamesIn(QString::fromUtf8(file.readAll())))
                if (!IconTable::resourcePath(symbol))
                    unmapped.append(name + QStringLiteral(": ") + symbol);
        }
        QVERIFY2(unmapped.isEmpty(), qPrintable(unmapped.join(QStringLiteral(", "))));
    }

    void everyTileAndRemedySymbolIsMapped() {
        QStringList symbols;
        for (const BrewAction& action : BrewAction::all())
            symbols.append(action.icon);
        // These kinds are listed by hand. A new kind whose remedy has a symbol must be added here
        // to be checked.
        for (const RecoveryHint::Kind kind :
             {RecoveryHint::Kind::ResumableDownload, RecoveryHint::Kind::StaleAppArtifact}) {
            RecoveryHint hint;
            hint.kind = kind;
            symbols.append(hint.actionSymbol());
        }
        for (const QString& symbol : symbols)
            QVERIFY2(IconTable::resourcePath(symbol), qPrintable(symbol));
    }

    // Symbols the panel's views draw by name (header, bars, toolbar, downloads, package rows,
    // details, the shortcuts window and the tray's fallback glyph): kept mapped so that none of
    // those views can land with a blank icon.
    void everySymbolOfThePanelsViewsIsMapped_data() {
        QTest::addColumn<QString>("symbol");
        // A fixed list, independent of what the scanner finds in the QML text. Each name becomes a
        // row of its own, so one unmapped symbol does not hide the next.
        const char* const names[] = {
            "app.badge",
            "app.dashed",
            "arrow.clockwise",
            "arrow.clockwise.circle.fill",
            "arrow.down.circle",
            "arrow.down.circle.fill",
            "arrow.up.arrow.down.square",
            "checkmark.circle",
            "checkmark.circle.fill",
            "cup.and.saucer.fill",
            "doc.on.doc",
            "doc.plaintext",
            "ellipsis.circle",
            "exclamationmark.triangle",
            "exclamationmark.triangle.fill",
            "info.circle",
            "keyboard",
            "lock.fill",
            "magnifyingglass",
            "magnifyingglass.circle",
            "moon.fill",
            "play.fill",
            "power",
            "questionmark.circle.fill",
            "return",
            "safari",
            "shippingbox",
            "shippingbox.fill",
            "square.and.arrow.down",
            "square.and.arrow.down.on.square",
            "stop.fill",
            "sun.max.fill",
            "terminal",
            "trash",
            "xmark.circle",
            "xmark.circle.fill",
        };
        for (const char* name : names)
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everySymbolOfThePanelsViewsIsMapped() {
        QFETCH(QString, symbol);
        QVERIFY(IconTable::resourcePath(symbol).has_value());
    }
};

// Provides main() with the Qt application that rendering and the Quick window need. The class is
// declared in a .cpp file, so the generated moc code has to be included after it.
QTEST_MAIN(IconTableTest)
#include "IconTableTest.moc"
