#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

// Runs a job on a worker thread of its own and hands its result to the thread that owns the task
// (the GUI thread), through that thread's event loop. Only the newest job counts: starting
// another or cancelling drops the result of one that still runs. The worker shares nothing with
// the owner but the job it was given and the result it posts; the owner joins each worker before
// it reads that worker's result. Destroying the task waits for the jobs still running and drops
// their results, so nothing is delivered to an owner that is gone.
template <typename Result> class OffThreadTask {
public:
    using Job = std::function<Result()>;
    using Delivery = std::function<void(Result)>;

    OffThreadTask() = default;
    ~OffThreadTask() {
        for (auto& [generation, worker] : m_workers)
            worker.join();
    }
    OffThreadTask(const OffThreadTask&) = delete;
    OffThreadTask& operator=(const OffThreadTask&) = delete;

    // Runs `job` off this thread; `deliver` gets its result here unless superseded first.
    void start(Job job, Delivery deliver) {
        const quint64 generation = ++m_generation;
        m_delivery = std::move(deliver);
        QObject* receiver = &m_receiver;
        OffThreadTask* self = this;
        auto work = [receiver, self, generation, job = std::move(job)] {
            QMetaObject::invokeMethod(
                receiver,
                [self, generation, result = job()]() mutable { self->finish(generation, result); },
                Qt::QueuedConnection);
        };
        try {
            m_workers.emplace(generation, std::thread(std::move(work)));
        } catch (const std::system_error&) {
            // No thread to spare: the job runs here, and its result still arrives through the
            // event loop like every other.
            work();
        }
    }

    // Drops the result of the job that runs, if any.
    void cancel() {
        ++m_generation;
        m_delivery = {};
    }

    // A job was started and its result has not been delivered or dropped yet.
    bool pending() const { return bool(m_delivery); }

private:
    // `result` is the worker's: it is read only once the worker has been joined, which orders
    // everything the worker wrote before anything here reads it.
    void finish(quint64 generation, Result& result) {
        if (auto worker = m_workers.find(generation); worker != m_workers.end()) {
            worker->second.join();
            m_workers.erase(worker);
        }
        if (generation != m_generation || !m_delivery)
            return;
        Delivery delivery = std::exchange(m_delivery, {});
        delivery(std::move(result));
    }

    // Lives on the owner's thread; results are posted to it, and go with it.
    QObject m_receiver;
    std::map<quint64, std::thread> m_workers;
    quint64 m_generation = 0;
    Delivery m_delivery;
};
