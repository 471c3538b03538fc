#include "platform/LogindActivityInhibitor.h"
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");

// Answers Inhibit as logind does: with the write end of a fresh pipe, whose read end it keeps so
// the test can tell whether any copy of the write end is still open. Answers at once, or only
// when told to.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLogind() override {
        for (const int fd : std::as_const(readEnds))
            ::close(fd);
    }

    bool holdReplies = false;
    QList<QStringList> calls;
    QList<int> readEnds;
    QList<QDBusMessage> heldReplies;

    void sendHeldReplies() {
        for (const QDBusMessage& reply : std::as_const(heldReplies))
            m_connection.send(reply);
        heldReplies.clear();
    }

    // True while some copy of the descriptor handed out by call `index` is open.
    bool descriptorHeld(qsizetype index) const {
        pollfd entry{readEnds.at(index), POLLIN, 0};
        return ::poll(&entry, 1, 0) == 0;
    }

    QString state(qsizetype index) const {
        return descriptorHeld(index) ? QStringLiteral("held") : QStringLiteral("released");
    }

    // Each token makes two calls (sleep, then shutdown). Empty when both descriptors of token
    // `token` (counted from 0 in the order taken) are held (`held`) or both released (not
    // `held`); otherwise what was found.
    QString tokenHeld(qsizetype token, bool held) const {
        const qsizetype first = 2 * token;
        if (readEnds.size() < first + 2)
            return QStringLiteral("token %1 made %2 of its 2 calls")
                .arg(token)
                .arg(readEnds.size() - first);
        if (descriptorHeld(first) != held || descriptorHeld(first + 1) != held)
            return QStringLiteral("token %1: sleep %2, shutdown %3")
                .arg(token)
                .arg(state(first), state(first + 1));
        return {};
    }

    void setConnection(const QDBusConnection& connection) { m_connection = connection; }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        calls.append({what, who, why, mode});
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        readEnds.append(ends[0]);
        // The descriptor object keeps a copy of its own; this process keeps none.
        const QDBusUnixFileDescriptor descriptor(ends[1]);
        ::close(ends[1]);
        if (holdReplies) {
            setDelayedReply(true);
            heldReplies.append(message().createReply(QVariant::fromValue(descriptor)));
            return {};
        }
        return descriptor;
    }

private:
    QDBusConnection m_connection{QString()};
};

} // namespace

class LogindActivityInhibitorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<FakeLogind> m_logind;
    int m_connectionCount = 0;

    // A client connection of its own for each test, so no test sees another's calls.
    QDBusConnection clientBus() {
        return m_bus->connect(QStringLiteral("client%1").arg(++m_connectionCount));
    }

private Q_SLOTS:
    void init() {
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon did not start");
        m_logind = std::make_unique<FakeLogind>();
        QDBusConnection service = m_bus->connect(QStringLiteral("logind"));
        QVERIFY(service.isConnected());
        m_logind->setConnection(service);
        QVERIFY(
            service.registerObject(kLogindPath, m_logind.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(kLogindService));
    }

    void cleanup() {
        m_logind.reset();
        m_bus.reset();
    }

    void holdsTheDescriptorUntilReleased() {
        LogindActivityInhibitor inhibitor(clientBus());
        auto token = inhibitor.begin(QStringLiteral("Homebrew maintenance"));
        QTRY_VERIFY(inhibitor.settled());
        // Sleep waits for the command; shutdown is announced first, and waits only while the
        // app stops the command.
        QCOMPARE(m_logind->calls,
                 (QList<QStringList>{{"sleep", "Cellarix", "Homebrew maintenance", "block"},
                                     {"shutdown", "Cellarix", "Homebrew maintenance", "delay"}}));
        QCOMPARE(m_logind->tokenHeld(0, true), QString());
        token.reset();
        QCOMPARE(m_logind->tokenHeld(0, false), QString());
    }

    void beginDoesNotWaitForTheReply() {
        m_logind->holdReplies = true;
        LogindActivityInhibitor inhibitor(clientBus());
        // The fake answers on this thread: a call that waited for it could not get its reply.
        auto token = inhibitor.begin(QStringLiteral("x"));
        QVERIFY(!inhibitor.settled());
        QTRY_COMPARE(m_logind->heldReplies.size(), 2);
        QVERIFY(!inhibitor.settled());
        m_logind->sendHeldReplies();
        QTRY_VERIFY(inhibitor.settled());
        QCOMPARE(m_logind->tokenHeld(0, true), QString());
        token.reset();
        QCOMPARE(m_logind->tokenHeld(0, false), QString());
    }

    void releaseBeforeTheReplyReleasesOnArrival() {
        m_logind->holdReplies = true;
        LogindActivityInhibitor inhibitor(clientBus());
        auto token = inhibitor.begin(QStringLiteral("x"));
        QTRY_COMPARE(m_logind->heldReplies.size(), 2);
        token.reset();
        m_logind->sendHeldReplies();
        QTRY_VERIFY(inhibitor.settled());
        QTRY_COMPARE(m_logind->tokenHeld(0, false), QString());
    }

    void tokensAreIndependent() {
        LogindActivityInhibitor inhibitor(clientBus());
        auto first = inhibitor.begin(QStringLiteral("one"));
        auto second = inhibitor.begin(QStringLiteral("two"));
        QTRY_VERIFY(inhibitor.settled());
        QCOMPARE(m_logind->calls.size(), 4);
        first.reset();
        QCOMPARE(m_logind->tokenHeld(0, false), QString());
        QCOMPARE(m_logind->tokenHeld(1, true), QString());
        second.reset();
        QCOMPARE(m_logind->tokenHeld(1, false), QString());
    }

    void inhibitorGoneBeforeTheReply() {
        m_logind->holdReplies = true;
        auto inhibitor = std::make_unique<LogindActivityInhibitor>(clientBus());
        auto token = inhibitor->begin(QStringLiteral("x"));
        QTRY_COMPARE(m_logind->heldReplies.size(), 2);
        inhibitor.reset();
        m_logind->sendHeldReplies();
        QTRY_COMPARE(m_logind->tokenHeld(0, false), QString());
        token.reset(); // inert by now, and harmless
    }

    void inhibitorGoneReleasesHeldDescriptor() {
        auto inhibitor = std::make_unique<LogindActivityInhibitor>(clientBus());
        auto token = inhibitor->begin(QStringLiteral("x"));
        QTRY_VERIFY(inhibitor->settled());
        QCOMPARE(m_logind->tokenHeld(0, true), QString());
        inhibitor.reset();
        QCOMPARE(m_logind->tokenHeld(0, false), QString());
        token.reset();
    }

    void missingLogindIsSilent() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QDBusConnection service(QStringLiteral("logind"));
        QVERIFY(service.unregisterService(kLogindService));
        LogindActivityInhibitor inhibitor(clientBus());
        auto token = inhibitor.begin(QStringLiteral("x"));
        QVERIFY(token);
        QTRY_VERIFY(inhibitor.settled());
        QVERIFY(m_logind->calls.isEmpty());
        token.reset();
    }

    void noBusIsSilent() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        LogindActivityInhibitor inhibitor(QDBusConnection(QStringLiteral("never connected")));
        auto token = inhibitor.begin(QStringLiteral("x"));
        QVERIFY(token);
        QVERIFY(inhibitor.settled());
        QVERIFY(m_logind->calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(LogindActivityInhibitorTest)
#include "LogindActivityInhibitorTest.moc"
