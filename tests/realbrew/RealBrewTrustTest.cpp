#include "RealBrew.h"

#include <QFile>
#include <QTest>

// A tap the user has not trusted (the launcher's --untrusted: local/test is installed but not in
// this run's trust store). Homebrew leaves its formulae out of the JSON lists without a word and
// refuses to install from it; the app says which tap and how to trust it, and never trusts it
// on the user's behalf.
class RealBrewTrustTest : public QObject {
    Q_OBJECT

private:
    RecordingPlatform m_platform;
    std::unique_ptr<BrewModel> m_model;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!QFile::exists(RealBrew::trustStorePath()), "expected no trust store");
        QString why;
        m_model = RealBrew::readyModel(m_platform, &why);
        if (!m_model)
            QFAIL(qPrintable(why));
    }

    void untrustedTapIsNamed() {
        m_model->inventory()->refreshInstalled();
        QVERIFY(RealBrew::waitIdle(*m_model));
        QCOMPARE(m_model->inventory()->inventoryError(), QString());
        // Homebrew itself drops the tap's tinyhello from the list ...
        QVERIFY(!RealBrew::installed(*m_model, "tinyhello"));
        // ... and the app says why, and what to run.
        const QString notice = m_model->inventory()->untrustedTapNotice();
        QVERIFY2(notice.contains(QStringLiteral("local/test")), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("brew trust --tap local/test")),
                 qPrintable(notice));
        QVERIFY(!QFile::exists(RealBrew::trustStorePath()));
    }

    void searchThatMeetsTheUntrustedTapNamesIt() {
        // `brew search` fails outright once a match lies in the untrusted tap.
        m_model->search()->searchPackages(QStringLiteral("tiny"));
        QVERIFY(RealBrew::waitIdle(*m_model));
        QVERIFY(m_model->search()->searchResults().isEmpty());
        const QString error = m_model->search()->searchError();
        QVERIFY2(error.contains(QStringLiteral("brew trust --tap local/test")), qPrintable(error));
        QVERIFY(!QFile::exists(RealBrew::trustStorePath()));
    }

    void installFromUntrustedTapIsRefusedWithoutTrustingIt() {
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        int status = -1;
        QVERIFY(RealBrew::run(*m_model, {QStringLiteral("install"), QStringLiteral("tinyapp")},
                              &status));
        const QString output = m_model->session()->output();
        QCOMPARE(status, 1);
        QVERIFY(m_model->session()->failed());
        QVERIFY2(output.contains(QStringLiteral("untrusted tap local/test")), qPrintable(output));
        QVERIFY(answerer.questions().isEmpty());
        QVERIFY(!QFile::exists(QString::fromLatin1(RealBrew::prefix) + "/bin/tinyapp"));
        QVERIFY(!QFile::exists(RealBrew::trustStorePath()));
    }

    void cleanupTestCase() {
        if (m_model)
            QVERIFY(RealBrew::waitIdle(*m_model));
        m_model.reset();
    }
};

QTEST_GUILESS_MAIN(RealBrewTrustTest)
#include "RealBrewTrustTest.moc"
