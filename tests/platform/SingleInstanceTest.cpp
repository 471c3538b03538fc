/*
 * Claims an instance lock through SingleInstance objects within one test process and checks the
 * role, the signal or the error that results. Each claiming test keeps its lock and socket in a
 * temporary folder of its own, so no test sees another's files. An owner answers through its event
 * loop, so the tests poll with the QTRY macros while an answer is due instead of blocking. The
 * fallback test has to use real paths under /tmp, and it removes them before it judges the
 * outcome.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The per-user instance lock in one process: a later claim made from another thread hands its
// request over; a lock whose owner is gone is taken over; the /tmp fallback folder must be
// private. Two real processes are tested with the cellarix executable in tests/app.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first claim has to be settled before the thread starts, otherwise either side could
    // become the primary.
    void laterClaimHandsItsRequestOver() {
        QTemporaryDir runtime;
        SingleInstance first(QStringLiteral("app.cellarix.Test"), runtime.path());
        QCOMPARE(first.claim("open"), SingleInstance::Role::Primary);
        QVERIFY(QFile::exists(first.lockPath()));
        QVERIFY(QFile::exists(first.socketPath()));
        QSignalSpy requests(&first, &SingleInstance::requestReceived);

        // The later launch blocks in claim(); this thread's event loop lets the first answer.
        std::future<SingleInstance::Role> later = std::async(std::launch::async, [&runtime] {
            SingleInstance second(QStringLiteral("app.cellarix.Test"), runtime.path());
            return second.claim("open");
        });
        QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 10000);
        QCOMPARE(requests.at(0).at(0).toByteArray(), QByteArray("open"));
        // Polling with a zero wait keeps the event loop turning. Calling get() before the future
        // is ready would block the very thread that has to answer the second claim.
        QTRY_VERIFY_WITH_TIMEOUT(
            later.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 10000);
        QCOMPARE(later.get(), SingleInstance::Role::Secondary);
    }

    // A raw socket client stands in for a later launch, so the request can be longer than one that
    // claim("open") sends.
    void overlongRequestIsDropped() {
        QTemporaryDir runtime;
        SingleInstance first(QStringLiteral("app.cellarix.Test"), runtime.path());
        QCOMPARE(first.claim("open"), SingleInstance::Role::Primary);
        QSignalSpy requests(&first, &SingleInstance::requestReceived);
        QLocalSocket client;
        client.connectToServer(first.socketPath());
        QVERIFY(client.waitForConnected(5000));
        client.write(QByteArray(4096, 'x'));
        QVERIFY(client.waitForBytesWritten(5000));
        // The owner closing the connection shows that it has dealt with the bytes. Only after that
        // does a count of zero mean the request was dropped and not merely still on its way.
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QLocalSocket::UnconnectedState, 10000);
        QCOMPARE(requests.count(), 0);
    }

    void lockOfAGoneProcessIsTakenOver() {
        QTemporaryDir runtime;
        // A child that exits at once leaves its pid unused; its lock and socket files stay.
        const pid_t child = fork();
        // _exit skips the exit handlers and the buffered output that the child inherited from the
        // test process.
        if (child == 0)
            _exit(0);
        QVERIFY(child > 0);
        int status = 0;
        // Until it is waited for, an exited child remains as a zombie and its pid still counts as
        // existing.
        QCOMPARE(waitpid(child, &status, 0), child);
        // The probe never claims; it only supplies the paths at which the leftovers are planted.
        SingleInstance probe(QStringLiteral("app.cellarix.Test"), runtime.path());
        QFile lock(probe.lockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock names the dead pid together with this machine's host name, so the pid refers to
        // a process here and not on another host.
        lock.write(QByteArray::number(child) + "\ncellarix\n" +
                   QSysInfo::machineHostName().toLocal8Bit() + "\n");
        lock.close();
        // A plain file takes the socket's place: the path is occupied, but nobody listens on it.
        QFile socket(probe.socketPath());
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();

        SingleInstance instance(QStringLiteral("app.cellarix.Test"), runtime.path());
        QCOMPARE(instance.claim("open"), SingleInstance::Role::Primary);
        QVERIFY2(instance.errorString().isEmpty(), qPrintable(instance.errorString()));
    }

    void fallbackFolderMustBePrivate_data() {
        QTest::addColumn<QString>("prepared");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("missing is created") << "missing" << true;
        QTest::newRow("private folder") << "private" << true;
        QTest::newRow("open to others") << "open" << false;
        // The link leads to a QTemporaryDir, which is itself owner-only, so the refusal must come
        // from the link and not from the target's mode.
        QTest::newRow("symbolic link") << "link" << false;
        QTest::newRow("plain file") << "file" << false;
    }
    void fallbackFolderMustBePrivate() {
        QFETCH(QString, prepared);
        QFETCH(bool, accepted);
        // A fresh UUID keeps the path clear of earlier or parallel runs; the "missing" row relies
        // on nothing being there.
        const QString appId =
            QStringLiteral("cellarix-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // This has to match the path privateFallbackDir builds from the id and the user id, since
        // the two are compared below.
        const QString path = QStringLiteral("/tmp/%1-%2").arg(appId).arg(getuid());
        QTemporaryDir target;
        const QByteArray native = QFile::encodeName(path);
        // "missing" has no branch here, so the path stays absent and the call has to create the
        // folder.
        if (prepared == QLatin1String("private"))
            QCOMPARE(mkdir(native.constData(), 0700), 0);
        else if (prepared == QLatin1String("open"))
            QCOMPARE(mkdir(native.constData(), 0700) | chmod(native.constData(), 0755), 0);
        else if (prepared == QLatin1String("link"))
            QVERIFY(QFile::link(target.path(), path));
        else if (prepared == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QString error;
        const QString dir = SingleInstance::privateFallbackDir(appId, &error);
        struct stat info {};
        // Recorded before the cleanup deletes the evidence, and checked after it, because a
        // failing check returns at once and would leave the path behind. lstat looks at the path
        // itself, so a link to a private folder does not pass as one.
        const bool isPrivateDir = lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
                                  (info.st_mode & 0777) == 0700;
        // Leave nothing in /tmp.
        if (QFileInfo(path).isSymLink() || QFileInfo(path).isFile())
            QFile::remove(path);
        else
            QDir(path).removeRecursively();

        if (accepted) {
            QCOMPARE(dir, path);
            QVERIFY(error.isEmpty());
            QVERIFY(isPrivateDir);
        } else {
            QVERIFY(dir.isEmpty());
            QVERIFY2(error.contains(path), qPrintable(error));
        }
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
