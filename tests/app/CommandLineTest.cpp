#include "AppProcess.h"

#include <QTest>

// The real executable's command line, with no display: what it prints and how it exits.
class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printsAndExits_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("errors");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--bogus")} << 2 << QByteArray()
            << QByteArray("Unknown option 'bogus'.\nTry 'cellarix --help'.\n");
        QTest::newRow("unknown short option")
            << QStringList{QStringLiteral("-z")} << 2 << QByteArray()
            << QByteArray("Unknown option 'z'.\nTry 'cellarix --help'.\n");
        // AppProcess gives --brew its path; a second one without a value is refused the same way.
        QTest::newRow("option without its value")
            << QStringList{QStringLiteral("--brew")} << 2 << QByteArray()
            << QByteArray("Missing value after '--brew'.\nTry 'cellarix --help'.\n");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QByteArray("--brew <path>") << QByteArray();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QByteArray("Cellarix ") << QByteArray();
    }

    void printsAndExits() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, errors);
        AppSession session;
        QVERIFY(session.isValid());
        // Nothing to show on: the options are read before any display is opened.
        session.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
        session.environment.remove(QStringLiteral("DISPLAY"));
        session.environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        session.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        AppProcess app(session, arguments);
        QVERIFY(app.process().waitForFinished(30000));
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), exitCode);
        const QByteArray printed = app.process().readAllStandardOutput();
        if (output.isEmpty())
            QCOMPARE(printed, QByteArray());
        else
            QVERIFY2(printed.contains(output), printed.constData());
        // The error output is read as it comes; what is left arrives with the exit.
        QCOMPARE(app.log() + app.process().readAllStandardError(), errors);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
