#include "ModelHarness.h"
#include "RunAsUser.h"
#include "TestSupport.h"
#include "model/ModelTestSeam.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

// sudo's password request through the real model: with the stand-in's "sudo" scenario a cask
// install runs `sudo -A -k -- true` on the model's pseudo-terminal, and the real sudo asks the
// model's askpass broker. sudo never asks root, so those cases run in a child of this program
// under the throw-away account (RunAsUser); the child drives a model of its own and reports what
// it saw as one JSON object, which the parent checks.
class ModelSudoTest : public QObject {
    Q_OBJECT

public:
    ModelSudoTest();

private Q_SLOTS:
    void initTestCase();
    void passwordRequestIsAnswered_data();
    void passwordRequestIsAnswered();
    void commandWithoutSudoGetsNoBroker();

private:
    RunAsUser m_user;
    QString m_userUnusable; // why the account cannot be used; empty when it can
};

namespace {

const QStringList caskInstall = {QStringLiteral("install"), QStringLiteral("--cask"),
                                 QStringLiteral("firefox")};

QStringList entriesOf(const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot);
}

// The child's side: one cask install through a fresh model on the stand-in. `answers` is what
// the user does each time the password is asked, in order: "right", "wrong", "cancel" or "stop".
QJsonObject answerPasswordRequests(const QStringList& answers, const QString& password) {
    QJsonObject report;
    // Created here, below the TMPDIR the parent handed over, so the account owns the temporary
    // and state folders.
    ModelHarness harness;
    if (!harness.isValid()) {
        report.insert("error", QStringLiteral("no private folder under ") + QDir::tempPath());
        return report;
    }
    auto model = harness.makeReadyModel({QStringLiteral("sudo")});
    if (!model) {
        report.insert("error", QStringLiteral("the model did not get ready on the stand-in"));
        return report;
    }
    CommandSession* session = model->session();
    int requests = 0;
    onJobStateChanged(*model, model.get(), [&](BrewJob& job) {
        if (job.awaitingPassword())
            ++requests;
    });
    bool done = false;
    int status = -1;
    bool cancelled = false;
    ModelTestSeam::execute(*model, caskInstall, std::nullopt, false, [&](int s, bool c) {
        status = s;
        cancelled = c;
        done = true;
    });
    report.insert("brokerWhileRunning", ModelTestSeam::hasAskpass(*model));

    QJsonArray asked;
    QJsonArray rejected;
    QJsonArray awaitingAfterAnswer;
    QElapsedTimer clock;
    for (const QString& answer : answers) {
        // Unanswered, sudo would wait for its helper for minutes; the bound only keeps a broken
        // answer from hanging the run.
        if (!QTest::qWaitFor([&] { return awaitingPassword(*model) || done; }, 30000))
            report.insert("error",
                          QStringLiteral("neither a password request nor the end in 30 s"));
        asked.append(awaitingPassword(*model));
        if (!awaitingPassword(*model))
            break;
        rejected.append(currentJob(*model)->passwordRejected());
        clock.start();
        // As the panel does it: the typed text is sent once, on Submit.
        if (answer == QLatin1String("right") || answer == QLatin1String("wrong"))
            currentJob(*model)->submitPassword(
                answer == QLatin1String("wrong") ? password + QStringLiteral("-x") : password);
        else if (answer == QLatin1String("cancel"))
            currentJob(*model)->cancelPassword();
        else
            session->stop();
        awaitingAfterAnswer.append(awaitingPassword(*model));
    }
    report.insert("asked", asked);
    report.insert("rejected", rejected);
    report.insert("awaitingAfterAnswer", awaitingAfterAnswer);
    report.insert("completed", QTest::qWaitFor([&] { return done; }, 30000));
    report.insert("millisecondsToEnd", double(clock.elapsed()));
    if (!done) {
        session->stop();
        if (!QTest::qWaitFor([&] { return done; }, 15000))
            report.insert("error", QStringLiteral("the command did not end even when stopped"));
    }

    report.insert("status", status);
    report.insert("cancelled", cancelled);
    report.insert("statusText", session->status());
    report.insert("failed", session->failed());
    report.insert("requests", requests);
    report.insert("awaitingAtEnd", awaitingPassword(*model));
    report.insert("rejectedAtEnd", currentJob(*model)->passwordRejected());
    report.insert("brokerAtEnd", ModelTestSeam::hasAskpass(*model));
    report.insert("passwordShown", session->output().contains(password));
    report.insert("output", session->output());
    report.insert("ranCaskInstall", harness.brewCalls().contains(caskInstall));
    const bool noChildren =
        QTest::qWaitFor([] { return TestSupport::childProcesses().isEmpty(); }, 5000);
    report.insert("children", noChildren ? 0 : int(TestSupport::childProcesses().size()));
    report.insert("leftovers", QJsonArray::fromStringList(entriesOf(harness.tempDir())));
    return report;
}

int actAsSudoUser(const QStringList& arguments) {
    QJsonObject report;
    if (const std::optional<QString> password = RunAsUser::readPassword())
        report = answerPasswordRequests(arguments.value(0).split(QLatin1Char(',')), *password);
    else
        report.insert("error", QStringLiteral("no password on standard input"));
    const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

ModelSudoTest::ModelSudoTest() {
    if (const std::optional<QStringList> arguments = RunAsUser::childArguments())
        std::exit(actAsSudoUser(*arguments));
}

void ModelSudoTest::initTestCase() {
    m_userUnusable = m_user.prepare();
}

void ModelSudoTest::passwordRequestIsAnswered_data() {
    if (!m_userUnusable.isEmpty())
        QSKIP(qPrintable(m_userUnusable)); // skips every row at once
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QList<int>>("exitStatuses");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<int>("failedTries"); // wrong passwords sudo counted

    QTest::newRow("right password") << "right" << QList<int>{0} << false << "Succeeded" << 0;
    // A wrong password is not sent again: the bar comes back, empty, and the next one counts.
    QTest::newRow("wrong, then right password")
        << "wrong,right" << QList<int>{0} << false << "Succeeded" << 0;
    QTest::newRow("wrong password, then cancelled")
        << "wrong,cancel" << QList<int>{1} << false << "Needs attention" << 1;
    // One Cancel ends it at once, and sudo counts no failed try.
    QTest::newRow("password cancelled")
        << "cancel" << QList<int>{1} << false << "Needs attention" << 0;
    // Whichever comes first: the broker's empty answer fails sudo (1), or the interrupt ends the
    // stand-in (130). Both mean it ended on its own, before the stop had to escalate to SIGTERM
    // or SIGKILL.
    QTest::newRow("stopped while asked")
        << "stop" << QList<int>{1, 130} << true << "Cancelled" << 0;
}

void ModelSudoTest::passwordRequestIsAnswered() {
    QFETCH(QString, answers);
    QFETCH(QList<int>, exitStatuses);
    QFETCH(bool, cancelled);
    QFETCH(QString, statusText);
    QFETCH(int, failedTries);

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QVERIFY(m_user.handOver(temporary.path()));
    const RunAsUser::Outcome outcome = m_user.run({answers}, temporary.path());
    const QByteArray said = "the child said: " + outcome.output + "\nand: " + outcome.errors;
    QVERIFY2(outcome.exitCode == 0, said.constData());
    const QJsonObject report = QJsonDocument::fromJson(outcome.output).object();
    QVERIFY2(!report.isEmpty() && !report.contains("error"), said.constData());
    qInfo("the command ended %g ms after the last answer",
          report.value("millisecondsToEnd").toDouble());

    QVERIFY2(report.value("ranCaskInstall").toBool(), said.constData());
    QVERIFY(report.value("brokerWhileRunning").toBool());
    // Asked once per answer: the first time plainly, every later time after a rejected one.
    const int answerCount = int(answers.count(QLatin1Char(','))) + 1;
    QJsonArray askedEachTime;
    QJsonArray rejectedEachTime;
    for (int i = 0; i < answerCount; ++i) {
        askedEachTime.append(true);
        rejectedEachTime.append(i > 0);
    }
    QCOMPARE(report.value("asked").toArray(), askedEachTime);
    QCOMPARE(report.value("rejected").toArray(), rejectedEachTime);
    QCOMPARE(report.value("requests").toInt(), answerCount);
    // The request is withdrawn at once, whatever the answer.
    QJsonArray notAwaiting;
    for (int i = 0; i < answerCount; ++i)
        notAwaiting.append(false);
    QCOMPARE(report.value("awaitingAfterAnswer").toArray(), notAwaiting);

    QVERIFY2(report.value("completed").toBool(), said.constData());
    const int status = report.value("status").toInt(-1);
    QVERIFY2(exitStatuses.contains(status),
             qPrintable(QStringLiteral("exit status %1").arg(status)));
    QCOMPARE(report.value("cancelled").toBool(), cancelled);
    QCOMPARE(report.value("statusText").toString(), statusText);
    QCOMPARE(report.value("failed").toBool(), status != 0 && !cancelled);
    QCOMPARE(report.value("awaitingAtEnd").toBool(true), false);
    QCOMPARE(report.value("rejectedAtEnd").toBool(true), false);
    QCOMPARE(report.value("brokerAtEnd").toBool(true), false);
    const QString output = report.value("output").toString();
    if (failedTries == 0)
        QVERIFY2(!output.contains(QStringLiteral("incorrect password attempt")),
                 qPrintable(output));
    else
        QVERIFY2(output.contains(QStringLiteral("%1 incorrect password attempt").arg(failedTries)),
                 qPrintable(output));

    // Nothing left behind: no child process, no askpass folder, no password in sight.
    QCOMPARE(report.value("children").toInt(-1), 0);
    QCOMPARE(report.value("leftovers").toArray(), QJsonArray());
    QVERIFY(!report.value("passwordShown").toBool(true));
    QVERIFY(!outcome.errors.contains(m_user.password()));
    QCOMPARE(entriesOf(temporary.path()), QStringList());
}

void ModelSudoTest::commandWithoutSudoGetsNoBroker() {
    // Runs as whoever runs the suite: a formula install never reaches sudo, so it needs no
    // account of its own.
    ModelHarness harness;
    auto model = harness.makeReadyModel({QStringLiteral("sudo")});
    QVERIFY(model);
    bool asked = false;
    onJobStateChanged(*model, this, [&](BrewJob& job) { asked = asked || job.awaitingPassword(); });
    const QStringList formulaInstall = {QStringLiteral("install"), QStringLiteral("--formula"),
                                        QStringLiteral("tree")};
    bool done = false;
    int status = -1;
    ModelTestSeam::execute(*model, formulaInstall, std::nullopt, false, [&](int s, bool) {
        status = s;
        done = true;
    });
    QVERIFY(model->session()->busy());
    QVERIFY(!ModelTestSeam::hasAskpass(*model));
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QCOMPARE(status, 0);
    QCOMPARE(model->session()->status(), QStringLiteral("Succeeded"));
    QVERIFY(!asked);
    QVERIFY(harness.brewCalls().contains(formulaInstall));
    QVERIFY2(model->session()->output().contains(QStringLiteral("Installing tree")),
             qPrintable(model->session()->output()));
    QCOMPARE(entriesOf(harness.tempDir()), QStringList());
}

QTEST_GUILESS_MAIN(ModelSudoTest)
#include "ModelSudoTest.moc"
