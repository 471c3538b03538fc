#include "platform/OffThreadTask.h"

#include <QTest>
#include <QThread>

#include <future>
#include <memory>

// The worker that does heavy work off the GUI thread: where jobs run, where results
// arrive, which results count, and what happens when its owner goes while a job runs.
class OffThreadTaskTest : public QObject {
    Q_OBJECT

    struct Delivered {
        QList<int> values;
        QList<QThread*> threads;
    };

    static OffThreadTask<int>::Delivery recordInto(Delivered& delivered) {
        return [&delivered](int value) {
            delivered.values.append(value);
            delivered.threads.append(QThread::currentThread());
        };
    }

private Q_SLOTS:
    void jobRunsOffThisThreadAndTheResultArrivesHere() {
        OffThreadTask<int> task;
        Delivered delivered;
        std::promise<QThread*> jobThread;
        std::future<QThread*> ranOn = jobThread.get_future();
        task.start(
            [&jobThread] {
                jobThread.set_value(QThread::currentThread());
                return 42;
            },
            recordInto(delivered));
        QVERIFY(task.pending());
        QTRY_COMPARE(delivered.values, QList<int>{42});
        QVERIFY(ranOn.get() != QThread::currentThread());
        QCOMPARE(delivered.threads, QList<QThread*>{QThread::currentThread()});
        QVERIFY(!task.pending());
    }

    // A job whose result stops counting before it arrives: a second job started while it still
    // runs supersedes it, and a cancel drops it. Only the second job's result arrives, whichever
    // finishes first, and the first one's never does, not even once the task has joined it.
    void onlyTheNewestJobDelivers_data() {
        QTest::addColumn<bool>("cancelFirst");
        QTest::newRow("superseded") << false;
        QTest::newRow("cancelled, then another started") << true;
    }
    void onlyTheNewestJobDelivers() {
        QFETCH(bool, cancelFirst);
        Delivered delivered;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        {
            OffThreadTask<int> task;
            task.start(
                [released] {
                    released.wait();
                    return 1;
                },
                recordInto(delivered));
            if (cancelFirst) {
                task.cancel();
                QVERIFY(!task.pending());
            }
            task.start([] { return 2; }, recordInto(delivered));
            QTRY_COMPARE(delivered.values, QList<int>{2});
            QVERIFY(!task.pending());
            release.set_value();
            // Destroying the task waits for the first job.
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(delivered.values, QList<int>{2});
    }

    // The owner goes while its job runs: the destructor waits for the job, and the result,
    // already posted or not, never reaches the owner.
    void ownerGoneWhileAJobRuns() {
        Delivered delivered;
        auto task = std::make_unique<OffThreadTask<int>>();
        std::promise<void> started;
        std::future<void> running = started.get_future();
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        auto jobData = std::make_shared<int>(7);
        task->start(
            [&started, released, jobData] {
                started.set_value();
                released.wait();
                return *jobData;
            },
            recordInto(delivered));
        running.wait();
        release.set_value();
        task.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(delivered.values.isEmpty());
        // The job and its captures are gone with the worker.
        QCOMPARE(jobData.use_count(), 1);
    }

    // Results are moved, not copied, and may be large.
    void largeResultsArriveWhole() {
        OffThreadTask<QList<QString>> task;
        QList<QString> received;
        task.start(
            [] {
                QList<QString> rows;
                for (int row = 0; row < 5000; ++row)
                    rows.append(QStringLiteral("package-%1").arg(row));
                return rows;
            },
            [&received](QList<QString> rows) { received = std::move(rows); });
        QTRY_COMPARE(received.size(), 5000);
        QCOMPARE(received.last(), QStringLiteral("package-4999"));
    }
};

QTEST_GUILESS_MAIN(OffThreadTaskTest)
#include "OffThreadTaskTest.moc"
