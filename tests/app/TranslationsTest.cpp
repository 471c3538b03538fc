#include "app/Translations.h"
#include "ModelHarness.h"
#include "app/CellarixApp.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The German test translation compiled by the build (tests/app/translations/cellarix_de.ts).
const QString testFolder = QStringLiteral(":/test-i18n");

// Qt's own German texts stand-in (tests/app/translations/qtbase_de.ts).
const QString testQtFolder = QStringLiteral(":/test-qt-i18n");

const QString englishTitle = QStringLiteral("Cellarix — Running");
const QString germanTitle = QStringLiteral("Cellarix — Läuft");

QString qtCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

// The user's languages choose the translation; English needs none, and a language without a
// translation leaves the English texts.
class TranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The appearance the panel test picks goes to the test's own preferences.
        QStandardPaths::setTestModeEnabled(true);
    }

    void chosenLanguage_data() {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << QStringList{"de-DE"} << "de";
        QTest::newRow("German of Austria uses the German file") << QStringList{"de-AT"} << "de";
        QTest::newRow("no translation") << QStringList{"fr-FR"} << QString();
        QTest::newRow("English before German") << QStringList{"en-GB", "de-DE"} << QString();
        QTest::newRow("first with a translation") << QStringList{"fr-FR", "de-DE"} << "de";
        QTest::newRow("unknown tag passed over") << QStringList{"zz", "de"} << "de";
        QTest::newRow("no languages") << QStringList() << QString();
    }
    void chosenLanguage() {
        QFETCH(QStringList, languages);
        QFETCH(QString, language);
        const Translations translations(languages, testFolder);
        QCOMPARE(translations.language(), language);
        QCOMPARE(CellarixApp::statusTitle(3, true),
                 language.isEmpty() ? englishTitle : germanTitle);
    }

    // Counts take the language's plural forms: English ones without any translation installed
    // (the source texts carry "%n update(s)"), German ones from the German file.
    void countsUsePluralForms_data() {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("title");
        QTest::newRow("English, one") << QStringList{"en-US"} << qint64(1) << "Cellarix — 1 update";
        QTest::newRow("English, several")
            << QStringList{"en-US"} << qint64(3) << "Cellarix — 3 updates";
        QTest::newRow("no translation, one")
            << QStringList{"fr-FR"} << qint64(1) << "Cellarix — 1 update";
        QTest::newRow("German, one")
            << QStringList{"de-DE"} << qint64(1) << "Cellarix — 1 Aktualisierung";
        QTest::newRow("German, several")
            << QStringList{"de-DE"} << qint64(21) << "Cellarix — 21 Aktualisierungen";
    }
    void countsUsePluralForms() {
        QFETCH(QStringList, languages);
        QFETCH(qint64, count);
        QFETCH(QString, title);
        const Translations translations(languages, testFolder, testQtFolder);
        QCOMPARE(CellarixApp::statusTitle(count, false), title);
    }

    // Qt's own texts (dialog buttons) follow the chosen language, and go with it.
    void qtTextsFollowTheLanguage() {
        QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
        {
            const Translations translations({QStringLiteral("de-DE")}, testFolder, testQtFolder);
            QVERIFY(translations.hasQtTranslation());
            QCOMPARE(qtCancel(), QStringLiteral("Abbrechen"));
        }
        QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
        // English, or a language the app has no texts for, keeps Qt's English texts too.
        for (const char* language : {"en-GB", "fr-FR"}) {
            const Translations translations({QString::fromLatin1(language)}, testFolder,
                                            testQtFolder);
            QVERIFY(!translations.hasQtTranslation());
            QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
        }
        // Without Qt's translations installed, the app's own still apply.
        const Translations translations({QStringLiteral("de-DE")}, testFolder,
                                        QStringLiteral(":/no-such-translations"));
        QCOMPARE(translations.language(), QStringLiteral("de"));
        QVERIFY(!translations.hasQtTranslation());
        QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
    }

    void englishAgainOnceTheTranslationGoes() {
        {
            const Translations translations({QStringLiteral("de")}, testFolder);
            QCOMPARE(CellarixApp::statusTitle(3, true), germanTitle);
        }
        QCOMPARE(CellarixApp::statusTitle(3, true), englishTitle);
    }

    void aMissingFolderLeavesEnglish() {
        const Translations translations({QStringLiteral("de")},
                                        QStringLiteral(":/no-such-translations"));
        QCOMPARE(translations.language(), QString());
        QCOMPARE(CellarixApp::statusTitle(3, true), englishTitle);
    }

    // The views' texts and the model's texts both follow the translation.
    void panelAndModelShowTheTranslation() {
        const Translations translations({QStringLiteral("de-DE")}, testFolder);
        ModelHarness harness;
        harness.config.firstBackgroundCheckDelay = std::chrono::hours(1);
        harness.config.firstReleaseCheckDelay = std::chrono::hours(1);
        CellarixApp app(harness.config);
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 10000);
        QCOMPARE(app.model().session()->status(), QStringLiteral("Bereit"));
        app.start(false);
        QQuickItem* root = app.panel()->rootObject();
        QVERIFY2(root, "the panel's QML did not load");
        auto* options = root->findChild<QQuickItem*>(QStringLiteral("optionsButton"));
        QVERIFY(options);
        QCOMPARE(options->property("text").toString(), QStringLiteral("Optionen"));
        auto* status = root->findChild<QQuickItem*>(QStringLiteral("statusLabel"));
        QVERIFY(status);
        QCOMPARE(status->property("text").toString(), QStringLiteral("Bereit"));
        // The appearance picker shows the mode's name translated; the stored value stays.
        auto* picker = root->findChild<QQuickItem*>(QStringLiteral("appearancePicker"));
        QVERIFY(picker);
        app.model().setAppearance(QStringLiteral("Papery Dark"));
        QCOMPARE(picker->property("displayText").toString(), QStringLiteral("Papier dunkel"));
        QCOMPARE(app.model().appearance(), QStringLiteral("Papery Dark"));
        QSettings().remove(QStringLiteral("appearance"));
        // A text the test translation leaves out stays English.
        auto* quit = root->findChild<QQuickItem*>(QStringLiteral("quitButton"));
        QVERIFY(quit);
        QCOMPARE(quit->property("text").toString(), QStringLiteral("Quit"));
    }

    // Without a translation, the panel shows the English source texts.
    void panelInEnglishWithoutATranslation() {
        const Translations translations({QStringLiteral("fr-FR")}, testFolder);
        ModelHarness harness;
        harness.config.firstBackgroundCheckDelay = std::chrono::hours(1);
        harness.config.firstReleaseCheckDelay = std::chrono::hours(1);
        CellarixApp app(harness.config);
        QTRY_VERIFY_WITH_TIMEOUT(!app.model().session()->busy(), 10000);
        QCOMPARE(app.model().session()->status(), QStringLiteral("Ready"));
        app.start(false);
        QQuickItem* root = app.panel()->rootObject();
        QVERIFY2(root, "the panel's QML did not load");
        auto* options = root->findChild<QQuickItem*>(QStringLiteral("optionsButton"));
        QVERIFY(options);
        QCOMPARE(options->property("text").toString(), QStringLiteral("Options"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
