/*
 * Runs Homebrew's maintenance commands and the Brewfile export and restore through one BrewModel,
 * then checks exit codes, output, the installed list and the directories on disk. Qt Test calls
 * the slots in the order they are declared, and they share the model and the Homebrew
 * installation, so a change made by one is there for the next. A test starts a command, waits
 * until the model is idle, and only then reads the session. The last test removes the tap that
 * earlier ones rely on, so a new test that uses the tap belongs before it.
 */
#include "RealBrew.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The maintenance tiles and the Brewfile backup on the real Homebrew: cleanup, autoremove,
// doctor, an update without network, and export and restore through `brew bundle`.
class RealBrewMaintenanceTest : public QObject {
    Q_OBJECT

private:
    // Declared before the model, so it is destroyed after it. The Brewfile test also sets its
    // dialog answers long after the model was made.
    RecordingPlatform m_platform;
    std::unique_ptr<BrewModel> m_model;

    // True means that the command was known and the model became idle again, not that brew
    // succeeded: doctor gives true here and still exits with 1. Callers therefore check the exit
    // code themselves. An unknown command gives false before anything starts.
    bool perform(const QString& command) {
        const std::optional<BrewAction> action = BrewAction::find(command);
        if (!action)
            return false;
        m_model->tools()->perform(*action);
        return RealBrew::waitIdle(*m_model, 180000);
    }

    // Looks in the Cellar itself, so the answer does not depend on how fresh the model's installed
    // list is.
    static bool kegExists(const QString& name) {
        return QDir(QString::fromLatin1(RealBrew::prefix) + "/Cellar/" + name).exists();
    }

    // Homebrew keeps a tap user/name in Taps/user/homebrew-name, so local/test is found at
    // local/homebrew-test.
    static bool tapExists() {
        return QDir(QString::fromLatin1(RealBrew::prefix) +
                    "/Homebrew/Library/Taps/local/homebrew-test")
            .exists();
    }

    // A Brewfile that keeps the tap and no package: `brew bundle cleanup` with it would
    // uninstall everything installed.
    static QString tapOnlyBrewfile() {
        const QString path = QDir::temp().filePath(QStringLiteral("TapOnly.Brewfile"));
        QFile file(path);
        // Opening with WriteOnly replaces what an earlier run left. The QFile closes when the
        // function returns, so the line is on disk before brew is given the path.
        if (file.open(QIODevice::WriteOnly))
            file.write("tap \"local/test\"\n");
        return path;
    }

private Q_SLOTS:
    // When this fails, Qt Test skips the test functions, so they can use m_model without a null
    // check.
    void initTestCase() {
        QString why;
        m_model = RealBrew::readyModel(m_platform, &why);
        if (!m_model)
            QFAIL(qPrintable(why));
    }

    void autoremoveLeavesNoUnneededBottledDependency() {
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        // Starts at -1 so that a status that was never filled in cannot pass for a success.
        int status = -1;
        QVERIFY(RealBrew::run(*m_model, {QStringLiteral("install"), QStringLiteral("tinybotapp")},
                              &status, 180000));
        QVERIFY2(status == 0, qPrintable(m_model->session()->output()));
        // Shows that the dependency really came along; without this the check for its absence at
        // the end would prove nothing.
        QVERIFY(kegExists(QStringLiteral("tinybotlib")));
        QVERIFY(RealBrew::run(*m_model, {QStringLiteral("uninstall"), QStringLiteral("tinybotapp")},
                              &status));
        QCOMPARE(status, 0);

        // Homebrew 6 already removes unneeded dependencies when it uninstalls; the tile then
        // finds nothing more to do and still succeeds.
        QVERIFY(perform(QStringLiteral("autoremove")));
        QVERIFY2(currentJob(*m_model)->exitCode() == 0, qPrintable(m_model->session()->output()));
        QVERIFY(!m_model->session()->failed());
        QVERIFY(!kegExists(QStringLiteral("tinybotapp")));
        QVERIFY(!kegExists(QStringLiteral("tinybotlib")));
        // Built from source, tinyhello is the user's own choice and stays.
        QVERIFY(kegExists(QStringLiteral("tinyhello")));
        // The answerer lives through install, uninstall and autoremove, so this limit counts the
        // questions of all three commands together.
        QVERIFY(answerer.questions().size() <= 1);
    }

    void cleanupSucceeds() {
        QVERIFY(perform(QStringLiteral("cleanup")));
        QVERIFY2(currentJob(*m_model)->exitCode() == 0, qPrintable(m_model->session()->output()));
        QVERIFY(!m_model->session()->failed());
    }

    void doctorReportsItsWarningsAsAFailure() {
        QVERIFY(perform(QStringLiteral("doctor")));
        const QString output = m_model->session()->output();
        // Doctor exits with 1 when it has warnings, and the session counts that as a failure like
        // any other. The output must hold a warning, so that a doctor that broke in another way
        // does not pass.
        QCOMPARE(currentJob(*m_model)->exitCode(), 1);
        QVERIFY(m_model->session()->failed());
        QVERIFY2(output.contains(QStringLiteral("Warning:")), qPrintable(output));
        QVERIFY(!m_model->session()->hasRecovery());
    }

    void updateWithoutNetworkFails() {
        QVERIFY(perform(QStringLiteral("update")));
        const QString output = m_model->session()->output();
        QCOMPARE(currentJob(*m_model)->exitCode(), 1);
        QVERIFY(m_model->session()->failed());
        QVERIFY2(output.contains(QStringLiteral("Error: Fetching ")), qPrintable(output));
        // No remedy fits a missing network: none is offered.
        QVERIFY(!m_model->session()->hasRecovery());
        // A failed command must leave the session ready for the next one.
        QVERIFY(m_model->session()->canRun());
    }

    void brewfileExportAndRestore() {
        const QString exported = QDir::temp().filePath(QStringLiteral("Exported.Brewfile"));
        // The answer has to be in place before the export starts, because the export takes its
        // target path from the platform's dialog.
        m_platform.dialogAnswers = {exported};
        m_model->tools()->exportBrewfile();
        QVERIFY(RealBrew::waitIdle(*m_model));
        QString output = m_model->session()->output();
        QVERIFY2(currentJob(*m_model)->exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("Brewfile saved to ") + exported),
                 qPrintable(output));
        QFile dump(exported);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray brewfile = dump.readAll();
        QVERIFY2(brewfile.contains("tap \"local/test\""), brewfile.constData());
        // The export writes the formula with its tap, local/test/tinyhello, while the installed
        // list shows plain tinyhello.
        QVERIFY2(brewfile.contains("brew \"local/test/tinyhello\""), brewfile.constData());

        // A Brewfile of the tap's app: restoring it installs the app and its dependency.
        const QString chosen = QDir::temp().filePath(QStringLiteral("Restore.Brewfile"));
        QFile restore(chosen);
        QVERIFY(restore.open(QIODevice::WriteOnly));
        restore.write("tap \"local/test\"\nbrew \"tinyapp\"\n");
        // Closing writes the buffered text to disk; brew reads the file while this QFile object
        // still exists.
        restore.close();
        // Reads the list anew so that the absence of tinyapp is a fact about now, and the later
        // check can show that the restore added it.
        m_model->inventory()->refreshInstalled();
        QVERIFY(RealBrew::waitIdle(*m_model));
        QVERIFY(!RealBrew::installed(*m_model, "tinyapp"));

        m_platform.dialogAnswers = {chosen};
        // Restoring takes two steps: choosing only records the candidate path, and the
        // confirmation below starts brew.
        m_model->tools()->chooseBrewfileToRestore();
        QCOMPARE(m_model->tools()->brewfileRestoreCandidate(), chosen);
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        m_model->tools()->confirmRestoreBrewfile();
        QVERIFY(RealBrew::waitIdle(*m_model, 180000));
        output = m_model->session()->output();
        QVERIFY2(currentJob(*m_model)->exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("Brewfile restore complete.")), qPrintable(output));
        QVERIFY(kegExists(QStringLiteral("tinyapp")));
        // The Brewfile does not name tinylib; it can only arrive as a dependency of tinyapp.
        QVERIFY(kegExists(QStringLiteral("tinylib")));
        // Loads only if needed, unlike refreshInstalled(), so the test does not force the refresh
        // whose need it is checking.
        m_model->inventory()->loadInstalledIfNeeded();
        QVERIFY(RealBrew::waitIdle(*m_model));
        QVERIFY2(!m_model->inventory()->inventoryStale(),
                 "the installed list still asks for a refresh after the app's own restore");
        QVERIFY(RealBrew::installed(*m_model, "tinyapp"));
    }

    // Commands a user may type that Homebrew 6 asks about on a terminal: the question reaches
    // the yes/no bar, and a "no" changes nothing.
    void typedQuestionsReachTheYesNoBar_data() {
        // Qt Test calls the function below once for each row and hands it the columns by name. The
        // file for the second row is written while this table is being filled, before that row
        // runs.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("question");
        QTest::newRow("untap of a used tap")
            << QStringLiteral("untap local/test")
            << QStringLiteral("Do you want to proceed with the changes?");
        QTest::newRow("bundle cleanup without --force")
            << QStringLiteral("bundle cleanup --file=") + tapOnlyBrewfile()
            << QStringLiteral("Do you want to proceed with the cleanup?");
    }
    void typedQuestionsReachTheYesNoBar() {
        QFETCH(QString, typed);
        QFETCH(QString, question);
        // The answerer says no, so both rows leave the tap and the packages as they were and
        // neither disturbs the other.
        RealBrew::QuestionAnswerer answerer(*m_model, false);
        QVERIFY(RealBrew::type(*m_model, typed));
        const QString output = m_model->session()->output();
        QCOMPARE(answerer.questions().size(), 1);
        QVERIFY2(answerer.questions().first().contains(question),
                 qPrintable(answerer.questions().first()));
        // Declining makes brew exit with 1, so a "no" shows up as a failed command and not as a
        // success that did nothing.
        QCOMPARE(currentJob(*m_model)->exitCode(), 1);
        // The two checks cover both rows: an accepted cleanup would have taken the keg, an
        // accepted untap the tap as well.
        QVERIFY(kegExists(QStringLiteral("tinyhello")));
        QVERIFY(tapExists());
    }

    // Agreeing to untap a used tap uninstalls its formulae first: the installed list already on
    // screen follows without a manual refresh.
    void agreedUntapRemovesTheTapsFormulae() {
        // The list must be loaded and show tinyhello first; otherwise its absence at the end would
        // not prove that the list followed the untap.
        m_model->inventory()->refreshInstalled();
        QVERIFY(RealBrew::waitIdle(*m_model));
        QVERIFY(RealBrew::installed(*m_model, "tinyhello"));
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        QVERIFY(RealBrew::type(*m_model, QStringLiteral("untap local/test")));
        const QString output = m_model->session()->output();
        QCOMPARE(answerer.questions().size(), 1);
        QVERIFY2(currentJob(*m_model)->exitCode() == 0, qPrintable(output));
        QVERIFY(!kegExists(QStringLiteral("tinyhello")));
        QVERIFY(!tapExists());
        QVERIFY2(!m_model->inventory()->inventoryStale(),
                 "the installed list still asks for a refresh after a typed untap");
        QVERIFY(!RealBrew::installed(*m_model, "tinyhello"));
    }

    void cleanupTestCase() {
        // Qt Test calls this even after a failed initTestCase(), when there is no model. Otherwise
        // the wait keeps the model from being destroyed while a command still runs.
        if (m_model)
            QVERIFY(RealBrew::waitIdle(*m_model));
        m_model.reset();
    }
};

// Supplies main() with a QCoreApplication: the model gets an event loop, and no display is needed.
QTEST_GUILESS_MAIN(RealBrewMaintenanceTest)
#include "RealBrewMaintenanceTest.moc"
