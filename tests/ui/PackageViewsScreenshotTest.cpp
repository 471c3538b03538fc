#include "DashboardHarness.h"
#include "PackageViewProbe.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

using namespace PackageViewProbe;

// Pictures of the package views for a person to look at, in a light and a dark appearance: the
// installed list with an uninstall confirmation, the search results with an install
// confirmation, the updates, and a details popover over the installed list. They are written to
// the test's build folder (screenshots/packages-<mode>-<view>.png).
class PackageViewsScreenshotTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

    static void save(DashboardHarness& panel, const QString& name) {
        const QString failure = panel.screenshot(name);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    static bool idle(DashboardHarness& panel) { return !panel.model().session()->busy(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void everyView_data() {
        QTest::addColumn<QString>("appearance");
        for (const char* mode : {"Light", "Dark", "Papery Light"})
            QTest::newRow(mode) << QString::fromLatin1(mode);
    }
    void everyView() {
        QFETCH(QString, appearance);
        const QString stem = QStringLiteral("packages-") +
                             appearance.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
        DashboardHarness panel;
        const QString error = panel.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        panel.model().setAppearance(appearance);
        BrewModel& model = panel.model();

        // Installed, with a package about to be uninstalled.
        model.setSelectedTab(QStringLiteral("Installed"));
        QTRY_VERIFY_WITH_TIMEOUT(model.inventory()->inventoryLoaded() && idle(panel), 20000);
        // The list lays its rows out in a frame after the records arrive.
        QTRY_VERIFY(inRow(panel, QStringLiteral("installedRow_Formula:ca-certificates"),
                          QStringLiteral("uninstallButton")));
        panel.click(inRow(panel, QStringLiteral("installedRow_Formula:ca-certificates"),
                          QStringLiteral("uninstallButton")));
        QTRY_VERIFY(shown(panel, QStringLiteral("uninstallCard")));
        save(panel, stem + QStringLiteral("-installed"));
        model.inventory()->clearUninstallCandidate();

        // The details of a package with dependencies and caveats, over the list.
        model.inventory()->setSearch(QStringLiteral("python"));
        const QString row = QStringLiteral("installedRow_Formula:python@3.12");
        QTRY_VERIFY(shown(panel, row));
        panel.click(inRow(panel, row, QStringLiteral("detailsButton")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(panel, QStringLiteral("infoRecord")) && idle(panel), 20000);
        save(panel, stem + QStringLiteral("-popover"));
        model.details()->dismissInfo();
        QTRY_VERIFY(!popoverOpen(panel, row));
        model.inventory()->setSearch(QString());

        // Search results with an install confirmation.
        model.inventory()->setInstalledTabMode(QStringLiteral("Search"));
        model.search()->setSearchQuery(QStringLiteral("git"));
        model.search()->searchPackages(QStringLiteral("git"));
        QTRY_VERIFY_WITH_TIMEOUT(!model.search()->searching() && idle(panel), 20000);
        QTRY_VERIFY(shown(panel, QStringLiteral("searchRow_Formula:git-lfs")));
        panel.click(inRow(panel, QStringLiteral("searchRow_Formula:git-lfs"),
                          QStringLiteral("installButton")));
        QTRY_VERIFY(shown(panel, QStringLiteral("installCard")));
        save(panel, stem + QStringLiteral("-search"));
        model.search()->clearInstallCandidate();

        // Updates after the first check.
        model.setSelectedTab(QStringLiteral("Updates"));
        QTRY_VERIFY_WITH_TIMEOUT(model.updates()->updatesLoaded() && idle(panel), 20000);
        QTRY_VERIFY(shown(panel, QStringLiteral("updateRow_Formula:wget")));
        save(panel, stem + QStringLiteral("-updates"));
    }
};

QTEST_MAIN(PackageViewsScreenshotTest)
#include "PackageViewsScreenshotTest.moc"
