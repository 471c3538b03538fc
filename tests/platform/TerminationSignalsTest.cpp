/*
 * Raises signals in the test process and checks that TerminationSignals turns them into Qt
 * signals. Signal handlers belong to the whole process, so each test keeps its instance in a local
 * scope, and its end frees the handlers for the next test.
 */
#include "platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

// volatile sig_atomic_t is the type a handler may write while ordinary code reads it.
volatile sig_atomic_t earlierHandlerCalls = 0;

extern "C" void earlierHandler(int) {
    earlierHandlerCalls = earlierHandlerCalls + 1;
}

} // namespace

// Real signals sent to the test process itself.
class TerminationSignalsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachSignalArrivesOnTheEventLoop_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void eachSignalArrivesOnTheEventLoop() {
        QFETCH(int, number);
        TerminationSignals signals_;
        QVERIFY(signals_.isActive());
        QSignalSpy received(&signals_, &TerminationSignals::received);
        // Without the handler the test process would end here.
        QCOMPARE(::raise(number), 0);
        // Delivered through the event loop, not from inside the handler.
        QCOMPARE(received.size(), 0);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toInt(), number);
    }

    // Both are raised before the event loop runs, so they have to be queued in order and not
    // merged into one.
    void signalsInARowAreEachDelivered() {
        TerminationSignals signals_;
        QSignalSpy received(&signals_, &TerminationSignals::received);
        QCOMPARE(::raise(SIGHUP), 0);
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received.at(0).at(0).toInt(), int(SIGHUP));
        QCOMPARE(received.at(1).at(0).toInt(), int(SIGTERM));
    }

    void previousHandlersComeBack() {
        struct sigaction earlier {};
        earlier.sa_handler = earlierHandler;
        sigemptyset(&earlier.sa_mask);
        struct sigaction original {};
        // Installed before the instance exists, so this is the handler it finds and must bring
        // back. The one before it is kept in original for the end of the test.
        QCOMPARE(::sigaction(SIGTERM, &earlier, &original), 0);
        {
            TerminationSignals signals_;
            QSignalSpy received(&signals_, &TerminationSignals::received);
            QCOMPARE(::raise(SIGTERM), 0);
            QTRY_COMPARE(received.size(), 1);
            QCOMPARE(int(earlierHandlerCalls), 0);
        }
        // raise() returns only after the handler has run, so the count can be read without the
        // event loop.
        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(int(earlierHandlerCalls), 1);
        QCOMPARE(::sigaction(SIGTERM, &original, nullptr), 0);
    }

    // The second instance stays inactive while the first one lives.
    void onlyOneInstanceOwnsTheHandlers() {
        TerminationSignals first;
        TerminationSignals second;
        QVERIFY(first.isActive());
        QVERIFY(!second.isActive());
    }
};

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "TerminationSignalsTest.moc"
