/*
 * Drives a real BrewModel from ModelHarness through searches, installs and detail requests, and
 * checks what PackageInfoPopover shows for the result. init() builds a fresh model for each test
 * run, load() creates the QML host bound to it as brew, and cleanup() tears down the view before
 * the model. Scenarios choose how the packages respond and must be set before the request they are
 * meant to affect. Requests finish asynchronously, so the tests wait on model flags or on visible
 * items before they compare texts.
 */
#include "ModelHarness.h"
#include "QuickHarness.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Keeps the statically linked UI module in this test binary, so that the host's import finds
// PackageInfoPopover at run time.
Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The popover's content alone, bound to a model, with a recorder of the addresses it opens.
const QByteArray host = R"qml(
    import QtQuick
    import Cellarix.Ui
    Rectangle {
        id: host
        property var opened: []
        implicitWidth: popover.width
        implicitHeight: 600
        color: "white"
        PackageInfoPopover {
            id: popover
            objectName: "popover"
            model: brew
            fallbackName: "Row Name"
            onOpenUrlRequested: (address) => host.opened = host.opened.concat([address.toString()])
        }
    }
)qml";

} // namespace

// The details popover's content on the real model: its four states in order of precedence, the
// rows that appear only with their data, the homepage link and the fixed width.
class PackageInfoPopoverTest : public QObject {
    Q_OBJECT

    ModelHarness m_models;
    std::unique_ptr<BrewModel> m_model;
    // Declared after m_model so that default destruction also removes the QML side first; its
    // context holds a plain pointer to the model.
    std::unique_ptr<QuickHarness> m_quick;

    QString text(const QString& name) const {
        QQuickItem* item = m_quick->find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // isVisible() is the effective state: an item inside a hidden parent counts as hidden too. An
    // absent item also reads as not shown, so a state may be hidden or not created at all.
    bool shown(const QString& name) const {
        QQuickItem* item = m_quick->find(name);
        return item && item->isVisible();
    }
    // Needs m_model, which init() creates. The model may still be empty here; the tests send their
    // requests after loading, so the popover has to follow the changes.
    void load() {
        m_quick = std::make_unique<QuickHarness>();
        // Set before load(), because the host binds model to brew while it is being created.
        m_quick->engine().rootContext()->setContextProperty(QStringLiteral("brew"), m_model.get());
        const QString error = m_quick->load(host);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Finds the package `id` names with a search for `query` among the stand-in's packages of
    // varied details, and shows its details; false when no record came.
    bool showDetails(const QString& query, const QString& id) {
        // Comes before the search, so that the search and the detail request after it both run
        // under the same scenario.
        m_models.setScenarios(*m_model, {QStringLiteral("details-variety")});
        if (!searchAndWait(*m_model, query))
            return false;
        // Only starts the request; the result arrives while the wait below runs the event loop.
        m_model->details()->fetchInfo(id);
        // Waits up to 30 seconds for loading to end and for the session to go idle, so that the
        // next command can start. Both flags also clear after a failure, which is why
        // hasPackageInfo() has the last word.
        return QTest::qWaitFor(
                   [&] {
                       return !m_model->details()->infoLoading() && !m_model->session()->busy();
                   },
                   30000) &&
               m_model->details()->hasPackageInfo();
    }

private Q_SLOTS:
    // Qt Test calls this before each data row as well as each test function, so installs,
    // scenarios and records do not carry over from one row to the next.
    void init() {
        m_model = m_models.makeReadyModel();
        QVERIFY(m_model);
    }
    void cleanup() {
        // The view goes first: its bindings still refer to the model and must not outlive it.
        m_quick.reset();
        m_model.reset();
    }

    void statesFollowTheirPrecedence() {
        load();
        // Nothing asked yet: no record, no error, not loading.
        QVERIFY(shown(QStringLiteral("infoEmpty")));
        QCOMPARE(text(QStringLiteral("infoEmpty")), QStringLiteral("No details."));

        QVERIFY(loadLists(*m_model));
        // A request loads with the row's name, then shows the record in the same item.
        m_model->details()->fetchInfo(QStringLiteral("Formula:wget"));
        // Checked without waiting, so fetchInfo() must switch to the loading state before it
        // returns.
        QVERIFY(shown(QStringLiteral("infoLoading")));
        QVERIFY(!shown(QStringLiteral("infoEmpty")));
        // "Row Name" is the fallbackName set by the host. It stands in for the real name because
        // no record has arrived yet.
        QCOMPARE(text(QStringLiteral("infoLoadingText")), QStringLiteral("Loading Row Name…"));
        // Keeps processing events and checking again until the record shows, for at most 20
        // seconds; the comparisons after it then read a settled state.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("infoRecord")), 20000);
        QVERIFY(!shown(QStringLiteral("infoLoading")));
        QCOMPARE(text(QStringLiteral("infoName")), QStringLiteral("wget"));
        QCOMPARE(text(QStringLiteral("infoKindVersion")), QStringLiteral("Formula · 1.25.0"));
        QCOMPARE(text(QStringLiteral("infoDescription")),
                 QStringLiteral("Internet file retriever"));
        QVERIFY(shown(QStringLiteral("infoDependencies")));
        // This row exposes its content as value, not text, so the text() helper does not fit here.
        QCOMPARE(m_quick->find(QStringLiteral("infoDependencies"))->property("value").toString(),
                 QStringLiteral("libidn2, openssl@3"));
        // The stand-in reports no size on disk: no Size row.
        QVERIFY(!shown(QStringLiteral("infoSize")));
        QVERIFY(!shown(QStringLiteral("infoCaveats")));

        // A failed request shows its error instead of the record shown before; loading wins over
        // both (the rule for every combination is tested with the model).
        m_models.setScenarios(*m_model, {QStringLiteral("info-json-fails")});
        // Asks for the same package again, so a successful record is already on screen when this
        // request fails; that makes the order of the states observable.
        m_model->details()->fetchInfo(QStringLiteral("Formula:wget"));
        // The record from the first request has already been shown, yet loading must take its
        // place at once.
        QVERIFY(shown(QStringLiteral("infoLoading")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("infoError")), 20000);
        QVERIFY(!shown(QStringLiteral("infoLoading")));
        // The earlier record must not stay visible next to the error.
        QVERIFY(!shown(QStringLiteral("infoRecord")));
        QCOMPARE(text(QStringLiteral("infoError")),
                 QStringLiteral("Could not load details. See the console."));
    }

    // An empty size, list or text means that its row must be hidden; a filled one gives the
    // expected content or, for the description, just its presence.
    void optionalRowsAppearOnlyWithTheirData_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("dependencies");
        QTest::addColumn<QString>("caveats");
        QTest::addColumn<QString>("description");
        // Installed first: only an installed keg has a size.
        QTest::newRow("all present")
            << "tool"
            << "Formula:fulltool"
            << "1.5 MB" << QStringList{"libidn2", "openssl@3"} << "Run fulltool --help."
            << "Tool with every detail";
        QTest::newRow("none present") << "tool"
                                      << "Formula:baretool"
                                      << "" << QStringList() << ""
                                      << "";
        // The expected order is part of the check: the list is joined as "pkgconf, docker", with
        // the formula before the cask.
        QTest::newRow("cask dependencies, formulae first")
            << "withdeps"
            << "App:withdeps"
            << "" << QStringList{"pkgconf", "docker"} << ""
            << "An app";
    }
    void optionalRowsAppearOnlyWithTheirData() {
        QFETCH(QString, query);
        QFETCH(QString, id);
        QFETCH(QString, size);
        QFETCH(QStringList, dependencies);
        QFETCH(QString, caveats);
        QFETCH(QString, description);
        load();
        // A filled size doubles as the signal to install first, so a new data row with a size
        // needs fulltool as its package unless this step changes too.
        if (!size.isEmpty()) {
            m_models.setScenarios(*m_model, {QStringLiteral("details-variety")});
            // Starts at -1 so that a status that was never written cannot pass for success.
            int status = -1;
            QVERIFY(runToCompletion(*m_model, {"install", "--formula", "fulltool"}, &status));
            QCOMPARE(status, 0);
        }
        QVERIFY(showDetails(query, id));
        // Checks the model before the view, so a wrong caveat text is told apart from a row that
        // is wrongly shown or hidden.
        QCOMPARE(m_model->details()->packageInfo().caveatsText(), caveats);
        QVERIFY(shown(QStringLiteral("infoRecord")));
        // Comparing the two booleans covers both directions: the row must appear with data and
        // disappear without it.
        QCOMPARE(shown(QStringLiteral("infoSize")), !size.isEmpty());
        if (!size.isEmpty())
            QCOMPARE(m_quick->find(QStringLiteral("infoSize"))->property("value").toString(), size);
        QCOMPARE(shown(QStringLiteral("infoDependencies")), !dependencies.isEmpty());
        if (!dependencies.isEmpty())
            QCOMPARE(
                m_quick->find(QStringLiteral("infoDependencies"))->property("value").toString(),
                dependencies.join(QStringLiteral(", ")));
        QCOMPARE(shown(QStringLiteral("infoCaveats")), !caveats.isEmpty());
        QCOMPARE(shown(QStringLiteral("infoDescription")), !description.isEmpty());
    }

    void homepageLinkOnlyForWebAddresses_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("homepage");
        QTest::addColumn<bool>("offered");
        QTest::newRow("https") << "home-https"
                               << "https://www.gnu.org/software/wget/" << true;
        QTest::newRow("http, upper-case scheme") << "home-http-upper"
                                                 << "HTTP://example.org/tool" << true;
        QTest::newRow("ftp") << "home-ftp"
                             << "ftp://ftp.gnu.org/gnu/wget/" << false;
        QTest::newRow("empty") << "home-none"
                               << "" << false;
        QTest::newRow("no host") << "home-no-host"
                                 << "https://" << false;
        QTest::newRow("javascript") << "home-javascript"
                                    << "javascript:alert(1)" << false;
        QTest::newRow("file") << "home-file"
                              << "file:///etc/passwd" << false;
    }
    void homepageLinkOnlyForWebAddresses() {
        QFETCH(QString, token);
        QFETCH(QString, homepage);
        QFETCH(bool, offered);
        load();
        // One query serves all the data rows; the token picks the package from the results.
        QVERIFY(showDetails(QStringLiteral("home"), QStringLiteral("Formula:") + token));
        // The record keeps the address as given even where no link is offered, so hiding the link
        // does not depend on the homepage being empty.
        QCOMPARE(m_model->details()->packageInfo().homepage, homepage);
        QQuickItem* link = m_quick->find(QStringLiteral("infoHomepage"));
        // The link item must exist in every case; only its visibility tells whether it is offered.
        QVERIFY(link);
        QCOMPARE(link->isVisible(), offered);
        if (!offered)
            return;
        QCOMPARE(link->property("help").toString(), homepage);
        // Invoking the signal by name emits it and runs the handlers, with no need to aim a mouse
        // event at the item.
        QMetaObject::invokeMethod(link, "clicked");
        const QStringList opened = m_quick->root()->property("opened").toStringList();
        // One click must give exactly one request. The host only records the address, so no
        // browser opens during the test.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QUrl(opened.first()), QUrl(homepage));
    }

    void longTextsGrowDownwardsAtAFixedWidth() {
        load();
        QQuickItem* popover = m_quick->find(QStringLiteral("popover"));
        QVERIFY(showDetails(QStringLiteral("wget"), QStringLiteral("Formula:wget")));
        QCOMPARE(m_model->details()->packageInfo().description,
                 QStringLiteral("Internet file retriever"));
        // Baseline from a short record, taken from the same popover item that later shows the long
        // one.
        const qreal shortHeight = popover->implicitHeight();
        QCOMPARE(popover->width(), 320.0);

        const QString longName =
            QStringLiteral("a-formula-with-an-extraordinarily-long-name-that-never-ends");
        QVERIFY(
            showDetails(QStringLiteral("extraordinarily"), QStringLiteral("Formula:") + longName));
        QCOMPARE(m_model->details()->packageInfo().name, longName);
        // Eight repeats of 35 characters, less the trailing space, make 279 characters, far more
        // than one line of a 320-wide popover holds.
        QCOMPARE(m_model->details()->packageInfo().description,
                 QStringLiteral("A description long enough to wrap. ").repeated(8).trimmed());
        QCOMPARE(m_model->details()->packageInfo().caveatsText(),
                 QStringLiteral("Caveats that go on for a while.\n").repeated(6).trimmed());
        // Retried because layout and text sizes settle after the record arrives. The margin of 100
        // asks for real growth, not a small shift in spacing.
        QTRY_VERIFY(popover->implicitHeight() > shortHeight + 100);
        QCOMPARE(popover->width(), 320.0);
        QQuickItem* name = m_quick->find(QStringLiteral("infoName"));
        QQuickItem* kindVersion = m_quick->find(QStringLiteral("infoKindVersion"));
        // The long name gives way by being elided on its single line; it may not wrap or push the
        // version out.
        QTRY_VERIFY(name->property("truncated").toBool());
        QCOMPARE(name->property("lineCount").toInt(), 1);
        // Kind and version stay whole at the trailing edge, inside the 14-point padding.
        const QRectF trailing = kindVersion->mapRectToItem(
            popover, QRectF(0, 0, kindVersion->width(), kindVersion->height()));
        // The right edge is measured in the popover's coordinates and may reach 320 - 14 = 306,
        // with half a point allowed for rounding.
        QVERIFY(trailing.right() <= 320 - 14 + 0.5);
        // A width below the implicit width would mean that the layout had squeezed this label, so
        // all the shortening must fall on the name.
        QVERIFY(kindVersion->width() >= kindVersion->implicitWidth());
        // The description is never cut.
        QQuickItem* description = m_quick->find(QStringLiteral("infoDescription"));
        // More than one line proves that the text wrapped; together with the next check, the extra
        // length must go into height and not be lost.
        QVERIFY(description->property("lineCount").toInt() > 1);
        QVERIFY(!description->property("truncated").toBool());
    }
};

// Supplies main() and runs the private slots as tests, pairing each with the _data slot of the
// same name where there is one.
QTEST_MAIN(PackageInfoPopoverTest)
#include "PackageInfoPopoverTest.moc"
