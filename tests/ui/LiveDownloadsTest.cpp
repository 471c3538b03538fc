/*
 * Loads a small QML host around the real LiveDownloads view and checks the items it builds through
 * their object names and properties. Each test fills a DownloadListModel, exposes it to QML as
 * downloadList through loaded(), then reads the result with rows(), part() and text(). The model
 * is declared before the harness in each test, so it is destroyed after the view bound to it. Some
 * tests assign to the model again after loading, which covers live updates as well as the first
 * display.
 */
#include "QuickHarness.h"
#include "model/CommandSession.h"

#include <QPointer>
#include <QQmlContext>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls a statically linked QML plugin into the binary; without the reference the linker may drop
// it and the host's import of Cellarix.Ui fails. The macro defines symbols, so it stays outside
// the anonymous namespace.
Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// done is a separate input and does not follow from the byte counts: an entry with received equal
// to total still counts as unfinished unless the caller passes true.
DownloadEntry entry(const QString& name, qint64 received, qint64 total, bool done = false) {
    DownloadEntry download;
    download.name = name;
    download.receivedBytes = received;
    download.totalBytes = total;
    download.done = done;
    return download;
}

// On the console's background, as the panel shows it.
const QByteArray host = R"(
import QtQuick
import Cellarix.Ui
Rectangle {
    id: backdrop
    readonly property theme theme: Themes.resolve("Light", false)
    implicitWidth: 520
    implicitHeight: view.implicitHeight
    color: theme.consoleBackground
    LiveDownloads {
        id: view
        width: parent.width
        downloads: downloadList
        theme: backdrop.theme
    }
}
)";

// Typed qint64 so that sizes built from it stay 64-bit. It divides evenly by the 2 and 4 used
// below: mb / 4 is exactly 262144.
constexpr qint64 mb = 1024 * 1024;

} // namespace

// The live downloads view over the session's own download list model: the header's counts,
// one row per entry with its icon, name, bar and bytes, and rows that stay the same items while
// their entries change.
class LiveDownloadsTest : public QObject {
    Q_OBJECT

    // The row delegates in list order.
    static QList<QQuickItem*> rows(QuickHarness& harness) {
        QList<QQuickItem*> found;
        // Looked up again on each call, so the result reflects the delegates that exist now. If
        // the repeater is missing the list is empty, and the callers' size checks fail instead of
        // crashing.
        QQuickItem* repeater = harness.find(QStringLiteral("downloadRows"));
        if (!repeater)
            return found;
        const int count = repeater->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* row = nullptr;
            // itemAt is called by name through the meta-object system, since the repeater is
            // handled here as a plain QQuickItem that has no such C++ method.
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, row),
                                      Q_ARG(int, i));
            // A row that could not be fetched is appended as null, so the list keeps the
            // repeater's count and its indexes keep matching the model's.
            found.append(row);
        }
        return found;
    }
    // Passes a null row through as null, so lookups can be chained on rows(harness).value(0) and
    // checked once at the end.
    static QQuickItem* part(QQuickItem* row, const QString& objectName) {
        return row ? row->findChild<QQuickItem*>(objectName) : nullptr;
    }
    // The placeholder turns an absent item into a readable mismatch in the QCOMPARE output.
    static QString text(QQuickItem* item) {
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // The context property must be set before load(), because the host's binding to downloadList
    // is evaluated while it is created. Returns the harness's error text, empty on success. The
    // engine keeps only a pointer to the list, so the caller must keep the list alive.
    static QString loaded(QuickHarness& harness, DownloadListModel& list) {
        harness.engine().rootContext()->setContextProperty(QStringLiteral("downloadList"), &list);
        return harness.load(host);
    }

private Q_SLOTS:
    void headerCountsItemsAndFinishedOnes_data() {
        QTest::addColumn<QList<DownloadEntry>>("entries");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("finished");
        QTest::newRow("one downloading")
            << QList<DownloadEntry>{entry("jq--1.7.1.bottle.tar.gz", mb, 4 * mb)}
            << "Downloading 1 item"
            << "0/1 done";
        QTest::newRow("one finished")
            << QList<DownloadEntry>{entry("jq--1.7.1.bottle.tar.gz", 4 * mb, 4 * mb, true)}
            << "Downloading 1 item"
            << "1/1 done";
        QTest::newRow("three, one finished")
            << QList<DownloadEntry>{entry("oniguruma", 2 * mb, 2 * mb, true),
                                    entry("jq", mb, 4 * mb), entry("libyaml", 0, mb)}
            << "Downloading 3 items"
            << "1/3 done";
        // Built in a lambda called on the spot, because the entries need a loop. Twelve gives two
        // digits on both sides of the count.
        QTest::newRow("twelve, all finished") <<
            [] {
                QList<DownloadEntry> many;
                for (int i = 0; i < 12; ++i)
                    many.append(entry(QStringLiteral("file%1").arg(i), mb, mb, true));
                return many;
            }() << "Downloading 12 items"
                                              << "12/12 done";
    }
    void headerCountsItemsAndFinishedOnes() {
        QFETCH(QList<DownloadEntry>, entries);
        QFETCH(QString, title);
        QFETCH(QString, finished);
        DownloadListModel list;
        // Filled before loading, so this test covers what the view shows at creation;
        // countsFollowTheList covers later changes.
        list.assign(entries);
        QuickHarness harness;
        const QString error = loaded(harness, list);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(text(harness.find(QStringLiteral("downloadsHeader"))), title);
        QCOMPARE(text(harness.find(QStringLiteral("downloadsDone"))), finished);
        // Ties the header to the body: the count in the title must come with that many delegates.
        QCOMPARE(rows(harness).size(), entries.size());
    }

    void countsFollowTheList() {
        DownloadListModel list;
        list.assign({entry("a", 0, mb)});
        QuickHarness harness;
        const QString error = loaded(harness, list);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Both labels are looked up once and read after each assign, so the new texts must arrive
        // in the existing items through their bindings.
        QQuickItem* header = harness.find(QStringLiteral("downloadsHeader"));
        QQuickItem* done = harness.find(QStringLiteral("downloadsDone"));
        list.assign({entry("a", mb, mb, true), entry("b", 0, mb)});
        QCOMPARE(text(header), QStringLiteral("Downloading 2 items"));
        QCOMPARE(text(done), QStringLiteral("1/2 done"));
        list.assign({entry("a", mb, mb, true), entry("b", mb, mb, true)});
        QCOMPARE(text(done), QStringLiteral("2/2 done"));
        // Drops the finished "a" and keeps "b": the total shrinks from 2 to 1, so the title must
        // also return to the singular.
        list.assign({entry("b", mb, mb, true)});
        QCOMPARE(text(header), QStringLiteral("Downloading 1 item"));
        QCOMPARE(text(done), QStringLiteral("1/1 done"));
    }

    void rowsStayTheSameItemsAsEntriesChange() {
        DownloadListModel list;
        list.assign({entry("jq", 0, 4 * mb), entry("oniguruma", 0, 2 * mb)});
        QuickHarness harness;
        const QString error = loaded(harness, list);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<QQuickItem*> before = rows(harness);
        QCOMPARE(before.size(), 2);
        // QPointer turns null when its item is destroyed. A raw pointer would dangle, and a new
        // row at the same address could pass for the old one.
        const QPointer<QQuickItem> jqRow = before[0];
        const QPointer<QQuickItem> onigurumaRow = before[1];

        // Many flushes of progress, as a download sends them.
        for (qint64 step = 1; step <= 8; ++step)
            list.assign(
                {entry("jq", step * mb / 2, 4 * mb), entry("oniguruma", step * mb / 4, 2 * mb)});
        // The last step of the loop already reached 8 * mb / 2 = 4 MB and 8 * mb / 4 = 2 MB, so
        // this assign changes nothing but done. The icon and the header must react to that flag
        // alone.
        list.assign({entry("jq", 4 * mb, 4 * mb, true), entry("oniguruma", 2 * mb, 2 * mb, true)});
        // Checked before the pointers are used below; a null here means a row was recreated during
        // the updates.
        QVERIFY(jqRow && onigurumaRow);
        QCOMPARE(rows(harness), (QList<QQuickItem*>{jqRow, onigurumaRow}));
        // The expected text comes from the entry's own byteSummary(), so this checks that the row
        // shows the latest values without fixing their wording.
        QCOMPARE(text(part(jqRow, QStringLiteral("downloadBytes"))),
                 entry("jq", 4 * mb, 4 * mb, true).byteSummary());
        QCOMPARE(part(jqRow, QStringLiteral("downloadStatusIcon"))->property("symbol").toString(),
                 QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(text(harness.find(QStringLiteral("downloadsDone"))), QStringLiteral("2/2 done"));

        // A new file joins below; the rows already shown stay.
        list.assign({entry("jq", 4 * mb, 4 * mb, true), entry("oniguruma", 2 * mb, 2 * mb, true),
                     entry("libyaml", 0, mb)});
        const QList<QQuickItem*> after = rows(harness);
        QCOMPARE(after.size(), 3);
        QCOMPARE(after[0], jqRow.data());
        QCOMPARE(after[1], onigurumaRow.data());
    }

    // share is the expected fill width as a part of the track, for example (mb / 4) / mb = 0.25.
    void barFollowsTheFractionAndState_data() {
        QTest::addColumn<DownloadEntry>("download");
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("nothing yet") << entry("a", 0, mb) << 0.0 << "arrow.down.circle";
        QTest::newRow("a quarter") << entry("a", mb / 4, mb) << 0.25 << "arrow.down.circle";
        QTest::newRow("finished") << entry("a", mb, mb, true) << 1.0 << "checkmark.circle.fill";
    }
    void barFollowsTheFractionAndState() {
        QFETCH(DownloadEntry, download);
        QFETCH(double, share);
        QFETCH(QString, symbol);
        DownloadListModel list;
        list.assign({download});
        QuickHarness harness;
        const QString error = loaded(harness, list);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // value(0) yields null for an empty list where operator[] would assert; the null passes
        // through part() and stops at the QVERIFY below.
        QQuickItem* row = rows(harness).value(0);
        QQuickItem* track = part(row, QStringLiteral("downloadTrack"));
        QQuickItem* fill = part(row, QStringLiteral("downloadFill"));
        QVERIFY(track && fill);
        QCOMPARE(track->height(), 5.0);
        // Guards the next comparison: with a track of zero width, a fill of zero width would match
        // every share.
        QVERIFY(track->width() > 100);
        QCOMPARE(fill->width(), track->width() * share);
        QCOMPARE(part(row, QStringLiteral("downloadStatusIcon"))->property("symbol").toString(),
                 symbol);
        // Track and fill are one colour: faint under the fill, solid in it; green when done.
        const QColor solid = fill->property("color").value<QColor>();
        const QColor faint = track->property("color").value<QColor>();
        // rgb() leaves out the alpha, so this compares the colour alone; the opacities are checked
        // separately below.
        QCOMPARE(faint.rgb(), solid.rgb());
        // Compared as a whole percentage because the alpha is stored in integer steps and 0.18
        // does not come back exactly.
        QCOMPARE(qRound(faint.alphaF() * 100), 18);
        QCOMPARE(solid.alphaF(), 1.0);
        // Works in both directions: a finished bar must have green as its strongest channel, and
        // an unfinished one must not.
        QCOMPARE(solid.green() > solid.red() && solid.green() > solid.blue(), download.done);
    }

    void longNamesAreCutInTheMiddle() {
        const QString name = QStringLiteral("python@3.12--3.12.4.arm64_sonoma.bottle.tar.gz");
        DownloadListModel list;
        list.assign({entry(name, 0, mb)});
        QuickHarness harness;
        const QString error = loaded(harness, list);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* label = part(rows(harness).value(0), QStringLiteral("downloadName"));
        QVERIFY(label);
        QCOMPARE(label->width(), 150.0);
        // The text property keeps the full name even when the label is elided, so the shortening
        // shows in truncated and not here.
        QCOMPARE(label->property("text").toString(), name);
        QVERIFY(label->property("truncated").toBool());
        // Middle elision keeps both ends readable: the package name at the front and the file type
        // at the back. The QML enum has the same values as Qt::TextElideMode, hence the int
        // comparison.
        QCOMPARE(label->property("elide").toInt(), int(Qt::ElideMiddle));
    }

    void screenshot() {
        DownloadListModel list;
        // One finished, one partly loaded (1.5 of 4 MB) and one not started, so a single picture
        // shows the three bar states.
        list.assign({entry("oniguruma--6.9.9.arm64_sonoma.bottle.tar.gz", 2 * mb, 2 * mb, true),
                     entry("jq--1.7.1.arm64_sonoma.bottle.tar.gz", 3 * mb / 2, 4 * mb),
                     entry("libyaml", 0, mb)});
        QuickHarness harness;
        const QString error = loaded(harness, list);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString failure = harness.screenshot(QStringLiteral("live-downloads"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// Supplies main() with the application object that Qt Quick items need. The moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(LiveDownloadsTest)
#include "LiveDownloadsTest.moc"
