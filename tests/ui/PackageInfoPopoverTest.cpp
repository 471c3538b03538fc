#include "ModelHarness.h"
#include "QuickHarness.h"
#include "model/ModelTestSeam.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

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

PackageInfo record() {
    PackageInfo info;
    info.token = QStringLiteral("wget");
    info.name = QStringLiteral("wget");
    info.kind = QStringLiteral("Formula");
    info.description = QStringLiteral("Internet file retriever");
    info.homepage = QStringLiteral("https://www.gnu.org/software/wget/");
    info.version = QStringLiteral("1.25.0");
    return info;
}

} // namespace

// The details popover's content on the real model: its four states in order of precedence, the
// rows that appear only with their data, the homepage link and the fixed width.
class PackageInfoPopoverTest : public QObject {
    Q_OBJECT

    ModelHarness m_models;
    std::unique_ptr<BrewModel> m_model;
    std::unique_ptr<QuickHarness> m_quick;

    QString text(const QString& name) const {
        QQuickItem* item = m_quick->find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    bool shown(const QString& name) const {
        QQuickItem* item = m_quick->find(name);
        return item && item->isVisible();
    }
    void load() {
        m_quick = std::make_unique<QuickHarness>();
        m_quick->engine().rootContext()->setContextProperty(QStringLiteral("brew"), m_model.get());
        const QString error = m_quick->load(host);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

private Q_SLOTS:
    void init() {
        m_model = m_models.makeReadyModel();
        QVERIFY(m_model);
    }
    void cleanup() {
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
        QVERIFY(shown(QStringLiteral("infoLoading")));
        QVERIFY(!shown(QStringLiteral("infoEmpty")));
        QCOMPARE(text(QStringLiteral("infoLoadingText")), QStringLiteral("Loading Row Name…"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("infoRecord")), 20000);
        QVERIFY(!shown(QStringLiteral("infoLoading")));
        QCOMPARE(text(QStringLiteral("infoName")), QStringLiteral("wget"));
        QCOMPARE(text(QStringLiteral("infoKindVersion")), QStringLiteral("Formula · 1.25.0"));
        QCOMPARE(text(QStringLiteral("infoDescription")),
                 QStringLiteral("Internet file retriever"));
        QVERIFY(shown(QStringLiteral("infoDependencies")));
        QCOMPARE(m_quick->find(QStringLiteral("infoDependencies"))->property("value").toString(),
                 QStringLiteral("libidn2, openssl@3"));
        // The stand-in reports no size on disk: no Size row.
        QVERIFY(!shown(QStringLiteral("infoSize")));
        QVERIFY(!shown(QStringLiteral("infoCaveats")));

        // An error wins over a record that is still there; loading wins over both.
        m_models.setScenarios(*m_model, {QStringLiteral("info-json-fails")});
        m_model->details()->fetchInfo(QStringLiteral("Formula:wget"));
        QVERIFY(shown(QStringLiteral("infoLoading")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("infoError")), 20000);
        QVERIFY(!shown(QStringLiteral("infoLoading")));
        QVERIFY(!shown(QStringLiteral("infoRecord")));
        QCOMPARE(text(QStringLiteral("infoError")),
                 QStringLiteral("Could not load details. See the console."));
        ModelTestSeam::setPackageInfo(*m_model, record());
        QVERIFY(shown(QStringLiteral("infoError")));
        QVERIFY(!shown(QStringLiteral("infoRecord")));
    }

    void optionalRowsAppearOnlyWithTheirData_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("dependencies");
        QTest::addColumn<QString>("caveats");
        QTest::addColumn<QString>("description");
        QTest::newRow("all present")
            << "1.5 MB" << QStringList{"libidn2", "openssl@3"} << "Run wget --help."
            << "Internet file retriever";
        QTest::newRow("none present") << "" << QStringList() << ""
                                      << "";
        QTest::newRow("cask dependencies, formulae first")
            << "" << QStringList{"pkgconf", "docker"} << ""
            << "An app";
    }
    void optionalRowsAppearOnlyWithTheirData() {
        QFETCH(QString, size);
        QFETCH(QStringList, dependencies);
        QFETCH(QString, caveats);
        QFETCH(QString, description);
        load();
        PackageInfo info = record();
        info.description = description;
        info.dependencies = dependencies;
        if (!size.isEmpty())
            info.installSize = size;
        if (!caveats.isEmpty())
            info.caveats = caveats;
        ModelTestSeam::setPackageInfo(*m_model, info);
        QVERIFY(shown(QStringLiteral("infoRecord")));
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
        QTest::addColumn<QString>("homepage");
        QTest::addColumn<bool>("offered");
        QTest::newRow("https") << "https://www.gnu.org/software/wget/" << true;
        QTest::newRow("http, upper-case scheme") << "HTTP://example.org/tool" << true;
        QTest::newRow("ftp") << "ftp://ftp.gnu.org/gnu/wget/" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }
    void homepageLinkOnlyForWebAddresses() {
        QFETCH(QString, homepage);
        QFETCH(bool, offered);
        load();
        PackageInfo info = record();
        info.homepage = homepage;
        ModelTestSeam::setPackageInfo(*m_model, info);
        QQuickItem* link = m_quick->find(QStringLiteral("infoHomepage"));
        QVERIFY(link);
        QCOMPARE(link->isVisible(), offered);
        if (!offered)
            return;
        QCOMPARE(link->property("help").toString(), homepage);
        QMetaObject::invokeMethod(link, "clicked");
        const QStringList opened = m_quick->root()->property("opened").toStringList();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QUrl(opened.first()), QUrl(homepage));
    }

    void longTextsGrowDownwardsAtAFixedWidth() {
        load();
        QQuickItem* popover = m_quick->find(QStringLiteral("popover"));
        ModelTestSeam::setPackageInfo(*m_model, record());
        const qreal shortHeight = popover->implicitHeight();
        QCOMPARE(popover->width(), 320.0);

        PackageInfo info = record();
        info.name = QStringLiteral("a-formula-with-an-extraordinarily-long-name-that-never-ends");
        info.description = QStringLiteral("A description long enough to wrap. ").repeated(8);
        info.caveats = QStringLiteral("Caveats that go on for a while.\n").repeated(6);
        ModelTestSeam::setPackageInfo(*m_model, info);
        QTRY_VERIFY(popover->implicitHeight() > shortHeight + 100);
        QCOMPARE(popover->width(), 320.0);
        QQuickItem* name = m_quick->find(QStringLiteral("infoName"));
        QQuickItem* kindVersion = m_quick->find(QStringLiteral("infoKindVersion"));
        QTRY_VERIFY(name->property("truncated").toBool());
        QCOMPARE(name->property("lineCount").toInt(), 1);
        // Kind and version stay whole at the trailing edge, inside the 14-point padding.
        const QRectF trailing = kindVersion->mapRectToItem(
            popover, QRectF(0, 0, kindVersion->width(), kindVersion->height()));
        QVERIFY(trailing.right() <= 320 - 14 + 0.5);
        QVERIFY(kindVersion->width() >= kindVersion->implicitWidth());
        // The description is never cut.
        QQuickItem* description = m_quick->find(QStringLiteral("infoDescription"));
        QVERIFY(description->property("lineCount").toInt() > 1);
        QVERIFY(!description->property("truncated").toBool());
    }
};

QTEST_MAIN(PackageInfoPopoverTest)
#include "PackageInfoPopoverTest.moc"
