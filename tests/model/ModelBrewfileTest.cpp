/*
 * Exercises Brewfile export and restore on a model whose file dialogs are scripted. A test queues
 * answers in `dialogAnswers` before calling the model's tools, then checks the recorded
 * `dialogRequests`, the session's status and output, and the exact arguments in `brewCalls()`.
 * Export goes straight from the dialog to `bundle dump`. Restore takes two steps: choosing a file
 * only stores a candidate, and confirming it starts `bundle install`. Commands run asynchronously,
 * so tests wait for the session to leave its busy state before reading results.
 */
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Brewfile export and restore through the scripted file dialogs and the stand-in's
// `brew bundle`.
class ModelBrewfileTest : public QObject {
    Q_OBJECT

private:
    static const QString& exportMessage() {
        static const QString text =
            QStringLiteral("Save a Brewfile snapshot of your installed formulae, casks, and taps.");
        return text;
    }

    // A folder with a space in its name inside the harness, so paths prove they stay whole.
    static QString folder(const ModelHarness& harness) {
        // The helper may be called several times in one test: `mkpath` also succeeds when the
        // folder exists, so each call gives the same path.
        const QString path = harness.root() + QStringLiteral("/My Backups");
        QDir().mkpath(path);
        return path;
    }

    // Returns the path it was given, so a call can stand directly in a list of dialog answers. It
    // ends with `qFatal` because `QVERIFY` returns without a value and so cannot be used in a
    // function that returns a string.
    static QString writeBrewfile(const QString& path, const QByteArray& content) {
        QFile file(path);
        // Comparing with the full size catches a short write as well as the -1 of a failed one.
        // Empty content passes, since 0 equals 0.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    // The path has to stay one list element, with its space and quotation marks unescaped, because
    // each element is passed on as one literal argument.
    void dumpArgumentsKeepThePathWhole() {
        QCOMPARE(
            MaintenanceTools::brewfileDumpArguments(QStringLiteral("/home/a b/My \"Brewfile\"")),
            QStringList({"bundle", "dump", "--force", "--file=/home/a b/My \"Brewfile\""}));
    }

    // `name` is the file name on disk and `shownName` is how the console prints it. In the second
    // row the carriage return, the escape character and U+2028 each become one U+FFFD, while the
    // printable "[2J" after the escape stays.
    void exportWritesTheBrewfile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("plain") << QStringLiteral("Brew file") << QStringLiteral("Brew file");
        // A name with control characters is shown, never interpreted by the console.
        QTest::newRow("control characters") << QStringLiteral("Brew\rfile\x1b[2J\u2028x")
                                            << QStringLiteral("Brew\uFFFDfile\uFFFD[2J\uFFFDx");
    }
    void exportWritesTheBrewfile() {
        QFETCH(QString, name);
        QFETCH(QString, shownName);
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        const QString path = folder(harness) + QLatin1Char('/') + name;
        harness.platform.dialogAnswers = {path};

        model->tools()->exportBrewfile();
        // The last entry is the file name "Brewfile" for an export; a restore request leaves it
        // empty.
        QCOMPARE(harness.platform.dialogRequests,
                 QList<QStringList>(
                     {{"Export Brewfile", exportMessage(), QDir::homePath(), "Brewfile"}}));
        // The session must be busy as soon as the call returns. Without this check, the wait below
        // would also pass at once if no command had started.
        QVERIFY(model->session()->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(harness.brewCalls(),
                 (QList<QStringList>{QStringList{"bundle", "dump", "--force", "--file=" + path}}));
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        // `endsWith` makes the saved line the last thing printed, after whatever brew wrote. It
        // carries the cleaned name, although the dump argument above carries the raw path.
        QVERIFY2(model->session()->output().endsWith(QStringLiteral("Brewfile saved to ") +
                                                     folder(harness) + QLatin1Char('/') +
                                                     shownName + QLatin1Char('\n')),
                 qPrintable(model->session()->output()));
        // Opening the raw path shows that only the printed name was altered: the file itself keeps
        // its control characters.
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("brew \"wget\""));
    }

    void cancelledExportLeavesTheConsoleAlone() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        ModelTestSeam::append(*model, QStringLiteral("\rearlier output\n"));
        // Taken after the append, so the comparison does not depend on how the console treats the
        // leading carriage return.
        const QString before = model->session()->output();
        harness.platform.dialogAnswers = {std::nullopt};

        model->tools()->exportBrewfile();
        // One request shows that the dialog did open, so the unchanged console is the result of
        // cancelling and not of an export that was never tried.
        QCOMPARE(harness.platform.dialogRequests.size(), 1);
        QVERIFY(!model->session()->busy());
        QCOMPARE(model->session()->output(), before);
        QVERIFY(harness.brewCalls().isEmpty());
    }

    void failedExportPrintsNoSavedLine() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // The "missing" folder is not created, so the dump has nowhere to write its file.
        harness.platform.dialogAnswers = {harness.root() + QStringLiteral("/missing/Brewfile")};
        model->tools()->exportBrewfile();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->session()->status(), QStringLiteral("Needs attention"));
        QVERIFY(!model->session()->output().contains(QStringLiteral("Brewfile saved")));
    }

    void stoppedExportPrintsNoSavedLine() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-bundle")});
        QVERIFY(model);
        const QString path = folder(harness) + QStringLiteral("/Brewfile");
        harness.platform.dialogAnswers = {path};
        model->tools()->exportBrewfile();
        // Stopping only once this text has appeared ensures that the command is really running, so
        // the test covers an interrupted dump and not one that had yet to start.
        QTRY_VERIFY_WITH_TIMEOUT(
            model->session()->output().contains(QStringLiteral("Still working")), 20000);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->session()->status(), QStringLiteral("Cancelled"));
        QVERIFY(!model->session()->output().contains(QStringLiteral("Brewfile saved")));
        QVERIFY(!QFile::exists(path));
    }

    void restoreAsksBeforeInstalling() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        const QString first =
            writeBrewfile(folder(harness) + QStringLiteral("/Old Brewfile"), "brew \"tree\"\n");
        const QString second = writeBrewfile(folder(harness) + QStringLiteral("/Brew file"),
                                             "tap \"someuser/tools\"\nbrew \"jq\"\n");
        // Answers are used in order: the first choice below gets "Old Brewfile", the second "Brew
        // file".
        harness.platform.dialogAnswers = {first, second};

        model->tools()->chooseBrewfileToRestore();
        QCOMPARE(harness.platform.dialogRequests,
                 QList<QStringList>({{"Restore from Brewfile",
                                      "Choose a Brewfile to install its formulae, casks, and taps.",
                                      QDir::homePath(), QString()}}));
        // Choosing only records the path. Nothing runs until the restore is confirmed.
        QCOMPARE(model->tools()->brewfileRestoreCandidate(), first);
        QVERIFY(!model->session()->busy());

        // A second choice replaces the pending one.
        model->tools()->chooseBrewfileToRestore();
        QCOMPARE(model->tools()->brewfileRestoreCandidate(), second);

        model->tools()->confirmRestoreBrewfile();
        QVERIFY(model->session()->busy());
        // Confirming uses up the candidate at once, before the command ends, so a repeated confirm
        // finds nothing to start.
        QVERIFY(model->tools()->brewfileRestoreCandidate().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        // Only the second file is installed; the replaced choice leaves no call behind.
        QCOMPARE(harness.brewCalls(),
                 (QList<QStringList>{QStringList{"bundle", "install", "--file=" + second}}));
        QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
        QVERIFY(model->session()->output().contains(QStringLiteral("`brew bundle` complete!")));
        // Brew's own completion text may be anywhere in the output, but the model's line has to
        // come last.
        QVERIFY(
            model->session()->output().endsWith(QStringLiteral("Brewfile restore complete.\n")));
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
    }

    void declinedRestoreRunsNothing() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        const QString path = writeBrewfile(folder(harness) + QStringLiteral("/Brewfile"), "");
        // The empty answer stands for a cancelled dialog. The file's content does not matter, as
        // it is never installed.
        harness.platform.dialogAnswers = {path, std::nullopt};

        model->tools()->chooseBrewfileToRestore();
        // Cancelling a second dialog keeps the pending choice.
        model->tools()->chooseBrewfileToRestore();
        QCOMPARE(model->tools()->brewfileRestoreCandidate(), path);

        model->tools()->cancelRestoreBrewfile();
        QVERIFY(model->tools()->brewfileRestoreCandidate().isEmpty());
        // Confirming without a candidate must do nothing: no busy session, no output and no call
        // to brew.
        model->tools()->confirmRestoreBrewfile();
        QVERIFY(!model->session()->busy());
        QCOMPARE(model->session()->output(), QString());
        QVERIFY(harness.brewCalls().isEmpty());
        QVERIFY(!model->inventory()->inventoryStale());
    }

    void failedRestoreMarksListsStaleWithoutCompletionLine() {
        ModelHarness harness;
        auto model = harness.makeReadyModel();
        QVERIFY(model);
        // No such file is created, so the restore has to fail after it is confirmed.
        harness.platform.dialogAnswers = {harness.root() + QStringLiteral("/gone/Brewfile")};
        model->tools()->chooseBrewfileToRestore();
        model->tools()->confirmRestoreBrewfile();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->session()->status(), QStringLiteral("Needs attention"));
        QVERIFY(model->session()->output().contains(QStringLiteral("No Brewfile found")));
        QVERIFY(!model->session()->output().contains(QStringLiteral("Brewfile restore complete")));
        // A bundle that fails can already have installed some of its entries, so both lists count
        // as outdated whatever the status.
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
    }

    void stoppedRestoreMarksListsStaleWithoutCompletionLine() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-bundle")});
        QVERIFY(model);
        harness.platform.dialogAnswers = {
            writeBrewfile(folder(harness) + QStringLiteral("/Brewfile"), "brew \"jq\"\n")};
        model->tools()->chooseBrewfileToRestore();
        model->tools()->confirmRestoreBrewfile();
        QTRY_VERIFY_WITH_TIMEOUT(
            model->session()->output().contains(QStringLiteral("Still working")), 20000);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        QCOMPARE(model->session()->status(), QStringLiteral("Cancelled"));
        QVERIFY(!model->session()->output().contains(QStringLiteral("Brewfile restore complete")));
        // The same holds for a stopped restore: packages installed before the stop remain.
        QVERIFY(model->inventory()->inventoryStale());
        QVERIFY(model->updates()->updatesStale());
    }

    // While a command runs no dialog opens, and a pending restore waits for the model to be idle.
    void busyModelShowsNoDialogAndKeepsTheQuestion() {
        ModelHarness harness;
        auto model = harness.makeReadyModel({QStringLiteral("slow-output")});
        QVERIFY(model);
        const QString path =
            writeBrewfile(folder(harness) + QStringLiteral("/Brewfile"), "brew \"jq\"\n");
        harness.platform.dialogAnswers = {path};
        model->tools()->chooseBrewfileToRestore();
        QCOMPARE(harness.platform.dialogRequests.size(), 1);

        ModelTestSeam::execute(*model, {QStringLiteral("doctor")});
        QVERIFY(model->session()->busy());
        // Answers are supplied again so that a dialog opened by mistake would have one to use and
        // would show up in the request count, which must stay at 1.
        harness.platform.dialogAnswers = {path, path};
        model->tools()->exportBrewfile();
        model->tools()->chooseBrewfileToRestore();
        QCOMPARE(harness.platform.dialogRequests.size(), 1);
        // A confirm during a running command is ignored, not queued, and the candidate survives
        // for a later one.
        model->tools()->confirmRestoreBrewfile();
        QCOMPARE(model->tools()->brewfileRestoreCandidate(), path);

        QTRY_VERIFY_WITH_TIMEOUT(
            model->session()->output().contains(QStringLiteral("Still working")), 20000);
        model->session()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 20000);
        // Clears the slow scenario; the restore that follows is expected to finish by itself.
        harness.setScenarios(*model, {});
        model->tools()->confirmRestoreBrewfile();
        QVERIFY(model->session()->busy());
        QVERIFY(model->tools()->brewfileRestoreCandidate().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!model->session()->busy(), 30000);
        // The stopped `doctor` still counts as a call. A single install after it shows that the
        // earlier confirm was not carried out late.
        QCOMPARE(harness.brewCalls(),
                 QList<QStringList>({{"doctor"}, {"bundle", "install", "--file=" + path}}));
    }
};

// The guiless main creates a `QCoreApplication`, so the tests need no display.
QTEST_GUILESS_MAIN(ModelBrewfileTest)
#include "ModelBrewfileTest.moc"
