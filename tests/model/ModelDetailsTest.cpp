#include "BrewModelProbe.h"
#include "CatalogueState.h"
#include "ModelHarness.h"

#include <QSignalSpy>
#include <QTest>

// Package details on the Homebrew stand-in: the readable report, the JSON record, and dropping a
// result nobody looks at any more.
class ModelDetailsTest : public QObject {
    Q_OBJECT

private:
    // Calls `action` once the JSON step has started (after the call that starts it returns).
    static void whenJsonStepStarts(BrewModel& model, std::function<void()> action) {
        QObject::connect(
            &model, &BrewModel::commandChanged, &model,
            [&model, action] {
                if (model.command().startsWith(QStringLiteral("brew info --json=v2")))
                    action();
            },
            Qt::QueuedConnection);
    }

    static bool waitIdle(BrewModel& model) {
        return QTest::qWaitFor([&] { return !model.busy() && !model.infoLoading(); }, 30000);
    }

private Q_SLOTS:
    void detailsOfAPackage_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("name");
        QTest::newRow("formula") << "wget"
                                 << "Formula"
                                 << "--formula"
                                 << "wget";
        QTest::newRow("cask") << "firefox"
                              << "App"
                              << "--cask"
                              << "Mozilla Firefox";
        QTest::newRow("other kind is a formula") << "git"
                                                 << "Tool"
                                                 << "--formula"
                                                 << "git";
    }
    void detailsOfAPackage() {
        QFETCH(QString, token);
        QFETCH(QString, kind);
        QFETCH(QString, flag);
        QFETCH(QString, name);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        const QString id = kind + QLatin1Char(':') + token;
        model->fetchInfo(token, kind, id);
        QCOMPARE(model->infoTarget(), std::optional<QString>(id));
        QVERIFY(model->infoLoading());
        QVERIFY(waitIdle(*model));

        QCOMPARE(harness.brewCalls(),
                 (QList<QStringList>{{"info", flag, token}, {"info", "--json=v2", flag, token}}));
        QCOMPARE(model->infoTarget(), std::optional<QString>(id));
        QCOMPARE(model->infoError(), std::nullopt);
        QVERIFY(model->packageInfo());
        QCOMPARE(model->packageInfo()->token, token);
        QCOMPARE(model->packageInfo()->name, name);
        // The readable report stays in the console, the JSON step follows it.
        const QString output = model->output();
        const qsizetype report =
            output.indexOf(QStringLiteral("] $ brew info %1 %2\n").arg(flag, token));
        const qsizetype json =
            output.indexOf(QStringLiteral("] $ brew info --json=v2 %1 %2\n").arg(flag, token));
        QVERIFY(report >= 0);
        QVERIFY(json > report);
        QVERIFY2(output.indexOf(QStringLiteral("==> ") + token) > report, qPrintable(output));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void failedDetailsSayWhy_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("lastCommand");
        const QString cancelled = QStringLiteral("Cancelled.");
        const QString failed = QStringLiteral("Could not load details. See the console.");
        const QString none = QStringLiteral("No details available for this package.");
        QTest::newRow("report stopped") << QString() << "wget"
                                        << "report" << cancelled << "brew info --formula wget";
        QTest::newRow("record stopped") << QString() << "wget"
                                        << "json" << cancelled << "brew info --json=v2";
        QTest::newRow("record exits 1") << "info-json-fails"
                                        << "wget" << QString() << failed << "brew info --json=v2";
        QTest::newRow("unknown package: both fail")
            << QString() << "nosuch" << QString() << failed << "brew info --json=v2";
        QTest::newRow("garbage record") << "json-garbage"
                                        << "wget" << QString() << none << "brew info --json=v2";
        QTest::newRow("no record") << "info-json-empty"
                                   << "wget" << QString() << none << "brew info --json=v2";
    }
    void failedDetailsSayWhy() {
        QFETCH(QString, scenario);
        QFETCH(QString, token);
        QFETCH(QString, stopAt);
        QFETCH(QString, error);
        QFETCH(QString, lastCommand);
        ModelHarness harness;
        auto model = harness.makeReadyModel({scenario});
        QVERIFY(model);
        if (stopAt == QStringLiteral("json"))
            whenJsonStepStarts(*model, [&] { model->stop(); });
        const QString id = QStringLiteral("Formula:") + token;
        model->fetchInfo(token, QStringLiteral("Formula"), id);
        if (stopAt == QStringLiteral("report"))
            model->stop();
        QVERIFY(waitIdle(*model));

        QCOMPARE(model->infoError(), std::optional<QString>(error));
        QCOMPARE(model->infoTarget(), std::optional<QString>(id));
        QCOMPARE(model->packageInfo(), std::nullopt);
        QVERIFY2(model->command().startsWith(lastCommand), qPrintable(model->command()));
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void dismissedWhileTheRecordLoads() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        bool dismissed = false;
        whenJsonStepStarts(*model, [&] {
            dismissed = model->busy();
            model->dismissInfo();
        });
        QSignalSpy record(model.get(), &BrewModel::packageInfoChanged);
        QSignalSpy error(model.get(), &BrewModel::infoErrorChanged);
        model->fetchInfo(QStringLiteral("wget"), QStringLiteral("Formula"),
                         QStringLiteral("Formula:wget"));
        QTRY_VERIFY_WITH_TIMEOUT(dismissed && !model->busy(), 30000);
        QCOMPARE(model->status(), QStringLiteral("Succeeded"));
        // One reset by the request, one by the dismissal, none by the late result.
        QCOMPARE(record.count(), 2);
        QCOMPARE(error.count(), 2);
        QCOMPARE(model->infoTarget(), std::nullopt);
        QCOMPARE(model->packageInfo(), std::nullopt);
        QCOMPARE(model->infoError(), std::nullopt);
        QVERIFY(!model->infoLoading());
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void dismissedDuringTheReportSkipsTheRecord() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->fetchInfo(QStringLiteral("wget"), QStringLiteral("Formula"),
                         QStringLiteral("Formula:wget"));
        model->dismissInfo();
        QVERIFY(!model->infoLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 30000);
        QCOMPARE(harness.brewCalls(), (QList<QStringList>{{"info", "--formula", "wget"}}));
        QCOMPARE(model->infoTarget(), std::nullopt);
        QCOMPARE(model->infoError(), std::nullopt);
        QVERIFY(!model->infoLoading());
    }

    void anotherPackageReplacesTheRequest() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        model->fetchInfo(QStringLiteral("wget"), QStringLiteral("Formula"),
                         QStringLiteral("Formula:wget"));
        QVERIFY(waitIdle(*model));
        model->fetchInfo(QStringLiteral("firefox"), QStringLiteral("App"),
                         QStringLiteral("App:firefox"));
        // The previous record goes at once.
        QCOMPARE(model->packageInfo(), std::nullopt);
        QVERIFY(waitIdle(*model));
        QCOMPARE(model->packageInfo()->token, QStringLiteral("firefox"));
    }

    void unsafeTokenOrBusyModelRunsNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        model->setInfoTarget(QStringLiteral("Formula:git"));
        model->fetchInfo(QStringLiteral("wget --force"), QStringLiteral("Formula"),
                         QStringLiteral("Formula:wget --force"));
        QCOMPARE(model->infoError(), std::optional<QString>("Cannot look up this package."));
        QCOMPARE(model->infoTarget(), std::optional<QString>("Formula:git"));
        QVERIFY(!model->busy());

        BrewModelProbe::execute(*model, {QStringLiteral("doctor")});
        QSignalSpy target(model.get(), &BrewModel::infoTargetChanged);
        QSignalSpy error(model.get(), &BrewModel::infoErrorChanged);
        model->fetchInfo(QStringLiteral("wget"), QStringLiteral("Formula"),
                         QStringLiteral("Formula:wget"));
        model->fetchInfo(QStringLiteral("a b"), QStringLiteral("Formula"),
                         QStringLiteral("Formula:a b"));
        QCOMPARE(target.count(), 0);
        QCOMPARE(error.count(), 0);
        model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(CatalogueState::commandCount(harness, QStringLiteral("info")), 0);
    }
};

QTEST_GUILESS_MAIN(ModelDetailsTest)
#include "ModelDetailsTest.moc"
