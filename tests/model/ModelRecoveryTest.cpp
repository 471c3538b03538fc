#include "BrewModelProbe.h"
#include "ModelHarness.h"

#include <QTest>

// The one-click remedies, end to end on the stand-in's failure scenarios.
class ModelRecoveryTest : public QObject {
    Q_OBJECT

private:
    // A ready model whose last command failed under `scenario`, leaving a hint.
    static std::unique_ptr<BrewModel> failedModel(ModelHarness& harness, const QString& scenario,
                                                  const QStringList& arguments) {
        auto model = harness.makeReadyModel({scenario});
        if (!model)
            return nullptr;
        int status = 0;
        if (!runToCompletion(*model, arguments, &status) || status == 0 || !model->recovery())
            return nullptr;
        return model;
    }

    static QList<QStringList> callsAfterTheFailure(const ModelHarness& harness) {
        return harness.brewCalls().mid(1);
    }

    static const QStringList& outdatedCheck() {
        static const QStringList arguments = {"outdated", "--json=v2"};
        return arguments;
    }

private Q_SLOTS:
    void resumableDownloadIsCleanedAndRetried() {
        ModelHarness harness;
        const QStringList install = {"install", "--cask", "vlc"};
        auto model = failedModel(harness, QStringLiteral("resume-error"), install);
        QVERIFY(model);
        QCOMPARE(model->recovery()->kind, RecoveryHint::Kind::ResumableDownload);
        QCOMPARE(model->recovery()->token, std::optional<QString>(QStringLiteral("vlc")));

        model->performRecovery();
        QVERIFY(!model->recovery().has_value());
        QVERIFY(model->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 40000);
        QCOMPARE(callsAfterTheFailure(harness),
                 QList<QStringList>({{"cleanup", "vlc"}, install, outdatedCheck()}));

        // The cleanup restarted the console; the re-run and the check were appended below it.
        const QString output = model->output();
        QVERIFY(!output.contains(QStringLiteral("Download failed on Cask")));
        const qsizetype cleanup = output.indexOf(QStringLiteral("$ brew cleanup vlc"));
        const qsizetype rerun = output.indexOf(QStringLiteral("$ brew install --cask vlc"));
        const qsizetype check = output.indexOf(QStringLiteral("$ brew outdated --json=v2"));
        QVERIFY(cleanup >= 0);
        QVERIFY(rerun > cleanup);
        QVERIFY(check > rerun);
        QVERIFY(output.contains(QStringLiteral("vlc was successfully installed")));
        QVERIFY(output.contains(QStringLiteral("available updates in current definitions.")));
        QCOMPARE(model->status(), QStringLiteral("Succeeded"));
        QVERIFY(model->inventoryStale());
        QVERIFY(model->updatesLoaded());
        QVERIFY(!model->recovery().has_value());
        QCOMPARE(harness.leftoverTemporaryFiles(), QStringList());
    }

    void hintWithoutTokenCleansEverything() {
        ModelHarness harness;
        const QStringList install = {"install", "--formula", "jq"};
        auto model = failedModel(harness, QStringLiteral("resume-error"), install);
        QVERIFY(model);
        QCOMPARE(model->recovery()->token, std::nullopt);

        model->performRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 40000);
        QCOMPARE(callsAfterTheFailure(harness),
                 QList<QStringList>({{"cleanup"}, install, outdatedCheck()}));
    }

    // Only a plain package name goes on the cleanup's command line.
    void tokenThatIsNoPackageNameIsLeftOut_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("space") << "foo bar";
        QTest::newRow("parent folder") << "../etc";
        QTest::newRow("flag") << "--prune=all";
    }
    void tokenThatIsNoPackageNameIsLeftOut() {
        QFETCH(QString, token);
        ModelHarness harness;
        auto model =
            failedModel(harness, QStringLiteral("resume-error"), {"install", "--cask", "vlc"});
        QVERIFY(model);
        model->setRecovery(RecoveryHint{RecoveryHint::Kind::ResumableDownload, token, true});
        model->performRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 40000);
        QCOMPARE(callsAfterTheFailure(harness).value(0), QStringList{"cleanup"});
    }

    void staleAppIsOverwrittenOnRetry() {
        ModelHarness harness;
        const QStringList install = {"install", "--cask", "slack"};
        auto model = failedModel(harness, QStringLiteral("app-exists"), install);
        QVERIFY(model);
        QCOMPARE(model->recovery()->kind, RecoveryHint::Kind::StaleAppArtifact);
        QCOMPARE(model->recovery()->token, std::optional<QString>(QStringLiteral("slack")));

        model->performRecovery();
        QVERIFY(!model->recovery().has_value());
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 40000);
        QCOMPARE(callsAfterTheFailure(harness),
                 QList<QStringList>({install + QStringList{"--force"}, outdatedCheck()}));
        // The re-run is appended below the failure it remedies.
        const QString output = model->output();
        const qsizetype failure =
            output.indexOf(QStringLiteral("It seems there is already an App"));
        const qsizetype rerun =
            output.indexOf(QStringLiteral("$ brew install --cask slack --force"));
        QVERIFY(failure >= 0);
        QVERIFY(rerun > failure);
        QVERIFY(output.contains(QStringLiteral("slack was successfully installed")));
        QCOMPARE(model->status(), QStringLiteral("Succeeded"));
        QVERIFY(model->inventoryStale());
    }

    // The re-run keeps the arguments and adds "--force" only when it is not there yet; a failed
    // re-run is not followed by an update check.
    void forceIsAddedOnce_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("rerun");
        QTest::newRow("without") << QStringList{"upgrade", "--cask", "slack"}
                                 << QStringList{"upgrade", "--cask", "slack", "--force"};
        QTest::newRow("already forced") << QStringList{"reinstall", "--force", "--cask", "slack"}
                                        << QStringList{"reinstall", "--force", "--cask", "slack"};
        QTest::newRow("short flag") << QStringList{"install", "--cask", "slack", "-f"}
                                    << QStringList{"install", "--cask", "slack", "-f", "--force"};
    }
    void forceIsAddedOnce() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, rerun);
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("exit-status")});
        QVERIFY(model);
        QVERIFY(runToCompletion(*model, arguments));
        model->setRecovery(RecoveryHint{RecoveryHint::Kind::StaleAppArtifact, "slack", true});

        model->performRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 40000);
        QCOMPARE(callsAfterTheFailure(harness), QList<QStringList>{rerun});
        QCOMPARE(model->status(), QStringLiteral("Needs attention"));
        QVERIFY(model->inventoryStale());
        QVERIFY(model->updatesStale());
    }

    void stoppedCleanupCancelsTheRetry() {
        ModelHarness harness;
        auto model =
            failedModel(harness, QStringLiteral("resume-error"), {"install", "--cask", "vlc"});
        QVERIFY(model);
        harness.setScenarios(*model, {QStringLiteral("slow-output")});

        model->performRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(model->output().contains(QStringLiteral("Still working")), 20000);
        model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 20000);
        QCOMPARE(model->status(), QStringLiteral("Cancelled"));
        QCOMPARE(callsAfterTheFailure(harness),
                 (QList<QStringList>{QStringList{"cleanup", "vlc"}}));
        QVERIFY(!model->recovery().has_value());
    }

    void failedCleanupStillRetries() {
        ModelHarness harness;
        const QStringList install = {"install", "--cask", "vlc"};
        auto model = failedModel(harness, QStringLiteral("resume-error"), install);
        QVERIFY(model);
        harness.setScenarios(*model, {QStringLiteral("exit-status")});

        model->performRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 40000);
        QCOMPARE(callsAfterTheFailure(harness), QList<QStringList>({{"cleanup", "vlc"}, install}));
        QCOMPARE(model->status(), QStringLiteral("Needs attention"));
        QVERIFY(model->inventoryStale());
        QVERIFY(model->updatesStale());
    }

    void remedyWhileBusyKeepsTheHint() {
        ModelHarness harness;
        auto model =
            failedModel(harness, QStringLiteral("app-exists"), {"install", "--cask", "slack"});
        QVERIFY(model);
        const std::optional<RecoveryHint> hint = model->recovery();
        BrewModelProbe::setBusy(*model, true);
        model->performRecovery();
        BrewModelProbe::setBusy(*model, false);
        QCOMPARE(model->recovery(), hint);
        QCOMPARE(harness.brewCalls().size(), 1);
    }

    void remedyWithoutAFailedCommandKeepsTheHint() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        const RecoveryHint hint{RecoveryHint::Kind::StaleAppArtifact, "slack", true};
        model->setRecovery(hint);
        model->performRecovery();
        QVERIFY(!model->busy());
        QCOMPARE(model->recovery(), std::optional<RecoveryHint>(hint));
        QVERIFY(harness.brewCalls().isEmpty());
    }

    void dismissedHintOffersNothing() {
        ModelHarness harness;
        auto model =
            failedModel(harness, QStringLiteral("app-exists"), {"install", "--cask", "slack"});
        QVERIFY(model);
        model->dismissRecovery();
        QVERIFY(!model->recovery().has_value());
        model->performRecovery();
        QVERIFY(!model->busy());
        QCOMPARE(harness.brewCalls().size(), 1);
    }
};

QTEST_GUILESS_MAIN(ModelRecoveryTest)
#include "ModelRecoveryTest.moc"
