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

// The child's side: one cask install through a fresh model on the stand-in. `answer` is what the
// user does once the password is asked: "right", "wrong", "cancel" or "stop".
QJsonObject answerPasswordRequest(const QString& answer, const QString& password) {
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
    int requests = 0;
    QObject::connect(model->session(), &CommandSession::awaitingPasswordChanged, model.get(), [&] {
        if (model->session()->awaitingPassword())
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

    if (!QTest::qWaitFor([&] { return model->session()->awaitingPassword() || done; }, 30000))
        report.insert("error", QStringLiteral("neither a password request nor the end in 30 s"));
    report.insert("asked", model->session()->awaitingPassword());
    QElapsedTimer clock;
    clock.start();
    if (model->session()->awaitingPassword()) {
        // As the panel does it: the typed text is the draft, and submitting sends the draft. The
        // draft is the right password even when the user cancels or stops, so that a draft sent
        // by mistake would let sudo succeed.
        model->session()->setPasswordDraft(
            answer == QLatin1String("wrong") ? password + QStringLiteral("-x") : password);
        if (answer == QLatin1String("right") || answer == QLatin1String("wrong"))
            model->session()->submitPassword(model->session()->passwordDraft());
        else if (answer == QLatin1String("cancel"))
            model->session()->cancelPassword();
        else
            model->session()->stop();
        report.insert("awaitingAfterAnswer", model->session()->awaitingPassword());
        report.insert("draftAfterAnswer", model->session()->passwordDraft());
    }
    // Unanswered, sudo would wait for its helper for minutes; the bound only keeps a broken
    // answer from hanging the run.
    report.insert("completed", QTest::qWaitFor([&] { return done; }, 30000));
    report.insert("millisecondsToEnd", double(clock.elapsed()));
    if (!done) {
        model->session()->stop();
        if (!QTest::qWaitFor([&] { return done; }, 15000))
            report.insert("error", QStringLiteral("the command did not end even when stopped"));
    }

    report.insert("status", status);
    report.insert("cancelled", cancelled);
    report.insert("statusText", model->session()->status());
    report.insert("failed", model->session()->failed());
    report.insert("requests", requests);
    report.insert("awaitingAtEnd", model->session()->awaitingPassword());
    report.insert("draftAtEnd", model->session()->passwordDraft());
    report.insert("brokerAtEnd", ModelTestSeam::hasAskpass(*model));
    report.insert("passwordShown", model->session()->output().contains(password));
    report.insert("output", model->session()->output());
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
        report = answerPasswordRequest(arguments.value(0), *password);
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
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QList<int>>("exitStatuses");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("statusText");

    QTest::newRow("right password") << "right" << QList<int>{0} << false << "Succeeded";
    QTest::newRow("wrong password") << "wrong" << QList<int>{1} << false << "Needs attention";
    QTest::newRow("password cancelled") << "cancel" << QList<int>{1} << false << "Needs attention";
    // Whichever comes first: the broker's empty answer fails sudo (1), or the interrupt ends the
    // stand-in (130). Both mean it ended on its own, before the stop had to escalate to SIGTERM
    // or SIGKILL.
    QTest::newRow("stopped while asked") << "stop" << QList<int>{1, 130} << true << "Cancelled";
}

void ModelSudoTest::passwordRequestIsAnswered() {
    QFETCH(QString, answer);
    QFETCH(QList<int>, exitStatuses);
    QFETCH(bool, cancelled);
    QFETCH(QString, statusText);

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QVERIFY(m_user.handOver(temporary.path()));
    const RunAsUser::Outcome outcome = m_user.run({answer}, temporary.path());
    const QByteArray said = "the child said: " + outcome.output + "\nand: " + outcome.errors;
    QVERIFY2(outcome.exitCode == 0, said.constData());
    const QJsonObject report = QJsonDocument::fromJson(outcome.output).object();
    QVERIFY2(!report.isEmpty() && !report.contains("error"), said.constData());
    qInfo("the command ended %g ms after the answer", report.value("millisecondsToEnd").toDouble());

    QVERIFY2(report.value("ranCaskInstall").toBool(), said.constData());
    QVERIFY(report.value("brokerWhileRunning").toBool());
    QVERIFY2(report.value("asked").toBool(), said.constData());
    // The request is withdrawn and the typed text forgotten at once, whatever the answer.
    QCOMPARE(report.value("awaitingAfterAnswer").toBool(true), false);
    QCOMPARE(report.value("draftAfterAnswer").toString(QStringLiteral("missing")), QString());

    QVERIFY2(report.value("completed").toBool(), said.constData());
    const int status = report.value("status").toInt(-1);
    QVERIFY2(exitStatuses.contains(status),
             qPrintable(QStringLiteral("exit status %1").arg(status)));
    QCOMPARE(report.value("cancelled").toBool(), cancelled);
    QCOMPARE(report.value("statusText").toString(), statusText);
    QCOMPARE(report.value("failed").toBool(), status != 0 && !cancelled);
    QCOMPARE(report.value("requests").toInt(), 1);
    QCOMPARE(report.value("awaitingAtEnd").toBool(true), false);
    QCOMPARE(report.value("draftAtEnd").toString(QStringLiteral("missing")), QString());
    QCOMPARE(report.value("brokerAtEnd").toBool(true), false);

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
    connect(model->session(), &CommandSession::awaitingPasswordChanged, this,
            [&] { asked = asked || model->session()->awaitingPassword(); });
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
