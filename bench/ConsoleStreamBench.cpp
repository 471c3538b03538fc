// The panel under a flood of output: the stand-in's `flood-output` scenario makes `doctor` print
// 5 MB in 10 seconds (500 KB/s) on the pseudo-terminal, shown by the real panel on the real model.
// Measured: how long after the command's exit "Succeeded" is the status, how late a key pressed
// during the stream reaches the panel, how much output waited unflushed, and the process's
// resident memory before the command, after it, and after Clear.
#include "DashboardHarness.h"
#include "model/ModelTestSeam.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <ctime>
#include <thread>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// State letter of process `pid` ('Z': exited, not yet reaped), 0 when it is gone.
char processState(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text[close + 2] : 0;
}

bool runsDoctor(qint64 pid) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("doctor");
}

qint64 parentOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 ? -1 : text.mid(close + 2).split(' ').value(1).toLongLong();
}

// Watches, off the GUI thread, for this process's child to exit (become a zombie): the moment
// the command ended, whatever the GUI thread was doing.
class ExitWatcher {
public:
    explicit ExitWatcher(const QElapsedTimer& clock) : m_clock(clock) {
        m_thread = std::thread([this] { watch(); });
    }
    ~ExitWatcher() {
        m_stop = true;
        m_thread.join();
    }
    qint64 exitedAt() const { return m_exitedAt; }

private:
    void watch() {
        const qint64 self = getpid();
        qint64 child = 0;
        while (!m_stop) {
            if (child == 0) {
                for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                    bool ok = false;
                    const qint64 pid = entry.toLongLong(&ok);
                    if (ok && parentOf(pid) == self && runsDoctor(pid)) {
                        child = pid;
                        break;
                    }
                }
            } else {
                const char state = processState(child);
                if (state == 'Z' || state == 0) {
                    m_exitedAt = m_clock.nsecsElapsed();
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(child == 0 ? 20 : 2));
        }
    }

    const QElapsedTimer& m_clock;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_exitedAt = -1;
    std::thread m_thread;
};

// Presses a key every 200 ms from another thread, as a person typing would, and records how
// long each press waited before the panel's window received it.
class KeyProbe : public QObject {
public:
    KeyProbe(QWindow* window, const QElapsedTimer& clock) : m_window(window), m_clock(clock) {
        window->installEventFilter(this);
    }
    void start() {
        // The events name the keyboard; make it here, on the GUI thread, not in the presser.
        QInputDevice::primaryKeyboard();
        m_thread = std::thread([this] {
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                m_sentAt = m_clock.nsecsElapsed();
                QCoreApplication::postEvent(
                    m_window, new QKeyEvent(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier));
            }
        });
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    ~KeyProbe() override { stop(); }
    qint64 worstNs() const { return m_worst; }
    int presses() const { return m_presses; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F35) {
            m_worst = std::max(m_worst, m_clock.nsecsElapsed() - m_sentAt.load());
            ++m_presses;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWindow* m_window;
    const QElapsedTimer& m_clock;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_sentAt = 0;
    qint64 m_worst = 0;
    int m_presses = 0;
    std::thread m_thread;
};

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop for `ms`, blocking while there is nothing to do, as the app's loop does.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_FloodOfOutput(benchmark::State& state) {
    for (auto _ : state) {
        DashboardHarness panel;
        const QString error = panel.start({QStringLiteral("flood-output")});
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        CommandSession* session = panel.model().session();
        settle(1000);

        // Idle: the panel open, nothing running. Whatever work happens now is periodic.
        int idleFrames = 0;
        const QMetaObject::Connection frames = QObject::connect(
            &panel.view(), &QQuickWindow::afterRendering, &panel.view(), [&] { ++idleFrames; },
            Qt::DirectConnection);
        const double idleCpuStart = processCpuSeconds();
        settle(5000);
        const double idleCpu = processCpuSeconds() - idleCpuStart;
        QObject::disconnect(frames);
        state.counters["idle_cpu_percent"] = idleCpu / 5.0 * 100.0;
        state.counters["idle_frames_in_5s"] = idleFrames;

        const qint64 before = residentBytes();

        QElapsedTimer clock;
        clock.start();
        qint64 succeededAt = -1;
        QObject::connect(session, &CommandSession::statusChanged, session, [&] {
            if (session->status() == QStringLiteral("Succeeded"))
                succeededAt = clock.nsecsElapsed();
        });
        qsizetype mostPending = 0;
        QTimer sampler;
        sampler.setInterval(50);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            mostPending = std::max(mostPending, ModelTestSeam::pending(panel.model()).size());
        });
        sampler.start();
        KeyProbe keys(&panel.view(), clock);
        ExitWatcher exit(clock);

        QEventLoop running;
        QTimer::singleShot(60000, &running, &QEventLoop::quit);
        ModelTestSeam::execute(panel.model(), {QStringLiteral("doctor")}, std::nullopt, false,
                               [&](int, bool) { running.quit(); });
        keys.start();
        running.exec();
        keys.stop();
        sampler.stop();
        settle(500);
        const qint64 after = residentBytes();
        const qsizetype consoleBytes = session->output().toUtf8().size();

        session->clear();
        settle(1000);
        const qint64 cleared = residentBytes();

        state.counters["succeeded_after_exit_ms"] =
            exit.exitedAt() < 0 || succeededAt < 0 ? -1.0
                                                   : double(succeededAt - exit.exitedAt()) / 1e6;
        state.counters["command_s"] = double(clock.elapsed()) / 1000.0;
        state.counters["worst_key_ms"] = double(keys.worstNs()) / 1e6;
        state.counters["key_presses"] = keys.presses();
        state.counters["most_pending_KB"] = double(mostPending) / 1000.0;
        state.counters["console_KB"] = double(consoleBytes) / 1000.0;
        state.counters["rss_before_MiB"] = double(before) / 1048576.0;
        state.counters["rss_after_MiB"] = double(after) / 1048576.0;
        state.counters["rss_cleared_MiB"] = double(cleared) / 1048576.0;
        state.counters["cleared_minus_before_MiB"] = double(cleared - before) / 1048576.0;
    }
}
BENCHMARK(BM_FloodOfOutput)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("CELLARIX_FAKEBREW_DIR"))
        qputenv("CELLARIX_FAKEBREW_DIR", CELLARIX_BENCH_SOURCE_DIR "/tests/fakebrew");
    if (qEnvironmentVariableIsEmpty("CELLARIX_SOURCE_DIR"))
        qputenv("CELLARIX_SOURCE_DIR", CELLARIX_BENCH_SOURCE_DIR);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
