#include "BrewModelProbe.h"
#include "ModelHarness.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

// The command pipeline end to end: the real model runs the stand-in on a real pseudo-terminal.
class ModelPipelineTest : public QObject {
    Q_OBJECT

private:
    static QStringList lines(const QString& text) { return text.split(QLatin1Char('\n')); }

    static bool isFooter(const QString& line, const QString& status, int exitCode) {
        static const QRegularExpression footer(
            QStringLiteral("^\\[[^\\]]+\\] (.+) · Exit (-?\\d+)$"));
        const auto match = footer.match(line);
        return match.hasMatch() && match.captured(1) == status &&
               match.captured(2).toInt() == exitCode;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void consoleHasHeaderOutputAndFooter() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QSignalSpy busy(model.get(), &BrewModel::busyChanged);
        int status = -1;
        bool cancelled = true;
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}, &status, &cancelled));
        QCOMPARE(status, 0);
        QVERIFY(!cancelled);
        QCOMPARE(model->status(), QStringLiteral("Succeeded"));
        QCOMPARE(model->exitCode(), std::optional<int>(0));
        QVERIFY(!model->failed());
        QVERIFY(!model->busy());
        QCOMPARE(model->command(), QStringLiteral("brew --version"));
        QVERIFY(model->finished().isValid());

        const QStringList shown = lines(model->output());
        QVERIFY2(shown.size() == 4, qPrintable(model->output()));
        QVERIFY(QRegularExpression(
                    QStringLiteral("^\\[\\d{1,2}:\\d\\d:\\d\\d [AP]M\\] \\$ brew --version$"))
                    .match(shown[0])
                    .hasMatch());
        QVERIFY(shown[1].startsWith(QStringLiteral("Homebrew ")));
        QVERIFY2(isFooter(shown[2], QStringLiteral("Succeeded"), 0), qPrintable(shown[2]));
        QCOMPARE(shown[3], QString());
        QCOMPARE(harness.platform.activitiesBegun, 1);
        QCOMPARE(harness.platform.activeActivities, 0);
        QVERIFY(!BrewModelProbe::hasRunner(*model));
    }

    void secondCommandWhileBusyIsIgnored() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        bool firstDone = false;
        bool secondCalled = false;
        BrewModelProbe::execute(*model, {QStringLiteral("doctor")}, std::nullopt, false,
                                [&](int, bool) { firstDone = true; });
        QVERIFY(model->busy());
        BrewModelProbe::execute(*model, {QStringLiteral("--version")}, std::nullopt, false,
                                [&](int, bool) { secondCalled = true; });
        QCOMPARE(model->command(), QStringLiteral("brew doctor"));
        model->stop();
        QTRY_VERIFY_WITH_TIMEOUT(firstDone, 15000);
        QVERIFY(!secondCalled);
    }

    void failureSetsNeedsAttention() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        int status = 0;
        QVERIFY(runToCompletion(*model, {QStringLiteral("no-such-command")}, &status));
        QCOMPARE(status, 1);
        QVERIFY(model->failed());
        QCOMPARE(model->status(), QStringLiteral("Needs attention"));
        const QStringList shown = lines(model->output());
        QVERIFY(shown.contains(QStringLiteral("Error: Unknown command: no-such-command")));
        QVERIFY(isFooter(shown[shown.size() - 2], QStringLiteral("Needs attention"), 1));
        QVERIFY(!model->recovery().has_value());
    }

    void preservedOutputStartsAtTheMargin() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        bool done = false;
        BrewModelProbe::execute(*model, {QStringLiteral("--version")}, std::nullopt, true,
                                [&](int, bool) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        const QStringList shown = lines(model->output());
        // header, version, footer, blank separator, header, version, footer, end
        QVERIFY2(shown.size() == 8, qPrintable(model->output()));
        QCOMPARE(shown[3], QString());
        QVERIFY(shown[4].contains(QStringLiteral("$ brew --version")));
        QVERIFY(shown[5].startsWith(QStringLiteral("Homebrew ")));
    }

    void stopEndsAStubbornCommand() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("ignore-sigint")});
        QVERIFY(model);
        int status = 0;
        bool cancelled = false;
        bool done = false;
        BrewModelProbe::execute(*model, {QStringLiteral("doctor")}, std::nullopt, false,
                                [&](int s, bool c) {
                                    status = s;
                                    cancelled = c;
                                    done = true;
                                });
        QTRY_VERIFY_WITH_TIMEOUT(model->output().contains(QStringLiteral("Ignoring interrupts")),
                                 10000);
        model->stop();
        QVERIFY(model->stopping());
        QCOMPARE(model->status(), QStringLiteral("Stopping…"));
        // A password request while stopping raises nothing.
        BrewModelProbe::requestPassword(*model);
        QVERIFY(!model->awaitingPassword());
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        QVERIFY(cancelled);
        QCOMPARE(status, 128 + SIGTERM);
        QCOMPARE(model->status(), QStringLiteral("Cancelled"));
        QVERIFY(!model->failed());
        QVERIFY(!model->stopping());
        QVERIFY(!model->recovery().has_value());
        QVERIFY(model->output().endsWith(QStringLiteral(
            "\nCompleted changes are not rolled back. Run Doctor to check Homebrew.\n")));
        QVERIFY(isFooter(lines(model->output()).value(lines(model->output()).size() - 3),
                         QStringLiteral("Cancelled"), 128 + SIGTERM));
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::childProcesses().isEmpty(), 5000);
    }

    void stopWhenIdleChangesNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QSignalSpy status(model.get(), &BrewModel::statusChanged);
        model->stop();
        QCOMPARE(status.count(), 0);
        QVERIFY(!model->stopping());
    }

    void questionIsAnsweredThroughTheTerminal_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("expectedStatus");
        QTest::newRow("yes installs") << true << 0;
        QTest::newRow("no abandons") << false << 1;
    }
    void questionIsAnsweredThroughTheTerminal() {
        QFETCH(bool, yes);
        QFETCH(int, expectedStatus);
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("ask")});
        QVERIFY(model);
        int status = -1;
        bool done = false;
        BrewModelProbe::execute(
            *model,
            {QStringLiteral("install"), QStringLiteral("--formula"), QStringLiteral("tree")},
            std::nullopt, false, [&](int s, bool) {
                status = s;
                done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(model->awaitingInput(), 15000);
        QCOMPARE(model->promptText(),
                 QStringLiteral("==> Do you want to proceed with the installation? [y/n]"));
        model->answer(yes);
        QVERIFY(!model->awaitingInput());
        QCOMPARE(model->promptText(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(status, expectedStatus);
        QVERIFY(!model->awaitingInput());
        // The stand-in's state shows which way the answer went.
        QVERIFY(runToCompletion(
            *model, {QStringLiteral("list"), QStringLiteral("--formula"), QStringLiteral("-1")}));
        QCOMPARE(model->output().contains(QStringLiteral("\ntree")), yes);
    }

    void downloadsFollowTheQueueAndEmptyAtTheEnd() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("download-grid")});
        QVERIFY(model);
        QList<QList<DownloadEntry>> snapshots;
        connect(model.get(), &BrewModel::downloadsChanged, this,
                [&] { snapshots.append(model->downloads()); });
        int status = -1;
        QVERIFY(runToCompletion(
            *model,
            {QStringLiteral("install"), QStringLiteral("--formula"), QStringLiteral("tree")},
            &status));
        QCOMPARE(status, 0);
        QVERIFY(model->downloads().isEmpty());
        QVERIFY(snapshots.size() >= 3);

        QSet<QString> names;
        bool sawPartial = false;
        bool sawAllDone = false;
        for (const auto& snapshot : std::as_const(snapshots)) {
            bool allDone = !snapshot.isEmpty();
            for (const DownloadEntry& entry : snapshot) {
                names.insert(entry.name);
                QVERIFY(entry.fraction() >= 0.0 && entry.fraction() <= 1.0);
                if (entry.fraction() > 0.0 && entry.fraction() < 1.0)
                    sawPartial = true;
                allDone = allDone && entry.done;
            }
            sawAllDone = sawAllDone || allDone;
        }
        // Manifests are metadata and never show as a download called "Manifest".
        QCOMPARE(names, (QSet<QString>{QStringLiteral("libidn2"), QStringLiteral("wget"),
                                       QStringLiteral("foo"), QStringLiteral("firefox")}));
        QVERIFY(sawPartial);
        QVERIFY(sawAllDone);
    }

    void failuresOfferTheirRemedy_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("token");
        QTest::newRow("cannot resume")
            << "resume-error" << QStringList{"install", "--cask", "firefox"}
            << int(RecoveryHint::Kind::ResumableDownload) << "firefox";
        QTest::newRow("app in the way")
            << "app-exists" << QStringList{"install", "--cask", "firefox"}
            << int(RecoveryHint::Kind::StaleAppArtifact) << "firefox";
    }
    void failuresOfferTheirRemedy() {
        QFETCH(QString, scenario);
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, token);
        ModelHarness harness;
        auto model = harness.makeReadyModel({scenario});
        QVERIFY(model);
        int status = 0;
        QVERIFY(runToCompletion(*model, arguments, &status));
        QVERIFY2(status != 0, qPrintable(model->output()));
        QVERIFY(model->recovery().has_value());
        QCOMPARE(int(model->recovery()->kind), kind);
        QCOMPARE(model->recovery()->token, std::optional<QString>(token));
        // The next command starts without the hint.
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        QVERIFY(!model->recovery().has_value());
    }

    void clearDuringACommandStartsAnEmptyScreen() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        bool done = false;
        BrewModelProbe::execute(*model, {QStringLiteral("doctor")}, std::nullopt, false,
                                [&](int, bool) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(model->output().contains(QStringLiteral("step 2 of 20")), 10000);
        model->clear();
        QVERIFY(!model->output().contains(QStringLiteral("$ brew doctor")));
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QVERIFY(!model->output().contains(QStringLiteral("$ brew doctor")));
        QVERIFY(!model->output().contains(QStringLiteral("step 1 of 20")));
        QVERIFY(model->output().contains(QStringLiteral("step 20 of 20")));
    }

    void copyAppendsTheDownloads() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        model->copy();
        QCOMPARE(harness.platform.clipboardText, model->output());
    }

    void manyCommandsLeaveNothingBehind() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // Warm up once so that lazily created Qt internals are not counted as a leak.
        QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}));
        QTest::qWait(100);
        const int descriptors = TestSupport::openDescriptorCount();
        const int threads = TestSupport::threadCount();
        for (int i = 0; i < 200; ++i) {
            int status = -1;
            QVERIFY(runToCompletion(*model, {QStringLiteral("--version")}, &status));
            QCOMPARE(status, 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::threadCount(), threads, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::openDescriptorCount(), descriptors, 5000);
        QVERIFY(TestSupport::childProcesses().isEmpty());
        QCOMPARE(harness.platform.activeActivities, 0);
    }
};

QTEST_GUILESS_MAIN(ModelPipelineTest)
#include "ModelPipelineTest.moc"
