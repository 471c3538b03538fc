// What the panel costs over time in a real window (run it under Xvfb: `xvfb-run -a`): frames
// drawn and CPU used by the whole process while a command runs silently, during a 5 MB flood of
// output, after the Installed filter is erased at 5,000 packages, and while the panel sits idle
// with the command field focused; resident memory before three floods, after them and after
// Clear; and start-up to idle and resident memory against a minimal Qt Quick window, each
// started as its own process with the same renderer. The panel chooses its renderer as the app
// does. Every figure is the median of several runs.
#include "DashboardHarness.h"
#include "PackageViewProbe.h"
#include "model/CommandSession.h"
#include "model/Inventory.h"
#include "model/ModelTestSeam.h"

#if __has_include("app/RendererChoice.h")
#include "app/RendererChoice.h"
#define CELLARIX_HAS_RENDERER_CHOICE 1
#endif
#if __has_include("app/FontWarmUp.h")
#include "app/FontWarmUp.h"
#define CELLARIX_HAS_FONT_WARM_UP 1
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickStyle>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// Runs of each scenario (CELLARIX_BENCH_RUNS overrides).
int runs() {
    const int wanted = qEnvironmentVariableIntValue("CELLARIX_BENCH_RUNS");
    return wanted > 0 ? wanted : 5;
}

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double processCpu() {
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// CPU seconds of the threads that only draw: Qt Quick's render thread and Mesa's rasteriser
// threads. What the process spends besides them (and besides frames drawn on the GUI thread) is
// the app's own work.
double drawingThreadsCpu() {
    const double tick = double(sysconf(_SC_CLK_TCK));
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (!name.startsWith("QSGRenderThread") && !name.startsWith("llvmpipe") &&
            !name.startsWith("softpipe"))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // Fields 14 and 15 of stat (utime, stime) are 11 and 12 after the state.
        total += (fields.value(11).toDouble() + fields.value(12).toDouble()) / tick;
    }
    return total;
}

double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Counts the frames a window presents, when the last one was, and the CPU the GUI thread spent
// drawing them (the software renderer draws there; a render thread is counted by name above).
class FrameCounter : public QObject {
public:
    // The counter is the connections' context: they end with it, whichever thread draws.
    explicit FrameCounter(QQuickWindow& window) {
        const Qt::HANDLE gui = QThread::currentThreadId();
        connect(
            &window, &QQuickWindow::beforeSynchronizing, this,
            [this, gui] {
                if (QThread::currentThreadId() == gui)
                    m_frameStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            },
            Qt::DirectConnection);
        connect(
            &window, &QQuickWindow::frameSwapped, this,
            [this, gui] {
                ++m_frames;
                m_lastFrameNs = monotonicNs();
                if (QThread::currentThreadId() == gui && m_frameStart >= 0) {
                    m_guiDrawing =
                        m_guiDrawing + cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - m_frameStart;
                    m_frameStart = -1;
                }
            },
            Qt::DirectConnection);
    }
    int frames() const { return m_frames; }
    qint64 lastFrameNs() const { return m_lastFrameNs; }
    double guiDrawingCpu() const { return m_guiDrawing; }

private:
    std::atomic<int> m_frames = 0;
    std::atomic<qint64> m_lastFrameNs = 0;
    double m_frameStart = -1;
    std::atomic<double> m_guiDrawing = 0;
};

// Runs the event loop for `ms`, blocking while there is nothing to do, as the app's loop does.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until no frame has been drawn for `quietMs` (or `capMs` have passed);
// returns when the last frame was, or `sinceNs` when there was none.
qint64 waitForIdle(const FrameCounter& frames, qint64 sinceNs, int quietMs, int capMs) {
    const qint64 start = monotonicNs();
    while (monotonicNs() - start < qint64(capMs) * 1000000) {
        settle(50);
        const qint64 last = std::max(frames.lastFrameNs(), sinceNs);
        if (monotonicNs() - last >= qint64(quietMs) * 1000000)
            return last;
    }
    return -1;
}

struct Interval {
    double seconds = 0;
    double cpu = 0;
    double drawingCpu = 0;
    int frames = 0;
    double cpuPercent() const { return cpu / seconds * 100.0; }
    double fps() const { return frames / seconds; }
    double ownCpu() const { return cpu - drawingCpu; }
};

// Measures CPU and frames from construction to `end()`.
class Meter {
public:
    explicit Meter(const FrameCounter& frames)
        : m_counter(frames), m_startNs(monotonicNs()), m_cpu(processCpu()),
          m_drawing(drawingThreadsCpu() + frames.guiDrawingCpu()), m_frames(frames.frames()) {}
    qint64 startNs() const { return m_startNs; }
    Interval end(qint64 atNs = -1) const {
        Interval interval;
        interval.seconds = double((atNs < 0 ? monotonicNs() : atNs) - m_startNs) / 1e9;
        interval.cpu = processCpu() - m_cpu;
        interval.drawingCpu = drawingThreadsCpu() + m_counter.guiDrawingCpu() - m_drawing;
        interval.frames = m_counter.frames() - m_frames;
        return interval;
    }

private:
    const FrameCounter& m_counter;
    qint64 m_startNs;
    double m_cpu;
    double m_drawing;
    int m_frames;
};

using Figures = std::map<QString, std::vector<double>>;

void print(const Figures& figures) {
    for (const auto& [name, values] : figures) {
        QStringList each;
        for (double value : values)
            each.append(QString::number(value, 'f', 3));
        std::printf("%-40s median %10.3f   (%s)\n", qPrintable(name), median(values),
                    qPrintable(each.join(QStringLiteral(", "))));
    }
    std::fflush(stdout);
}

QString rendererName(const QQuickWindow& window) {
    switch (window.rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software:
        return QStringLiteral("software");
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("opengl");
    default:
        return QStringLiteral("other");
    }
}

// Runs `doctor` on the stand-in with `scenarios`; calls `whileRunning` once it has started and
// then waits in the event loop (as the app does) until it ends. False when it did not end.
bool runCommand(DashboardHarness& panel, const QStringList& scenarios, int capMs,
                const std::function<void()>& whileRunning = {}) {
    panel.models.setScenarios(panel.model(), scenarios);
    QEventLoop running;
    bool done = false;
    QTimer::singleShot(capMs, &running, &QEventLoop::quit);
    ModelTestSeam::execute(panel.model(), {QStringLiteral("doctor")}, std::nullopt, false,
                           [&](int, bool) {
                               done = true;
                               running.quit();
                           });
    if (whileRunning)
        whileRunning();
    if (!done)
        running.exec();
    return done;
}

// The idle panel with the command field focused, a silent command, three floods and Clear.
void consoleScenarios(Figures& figures, const QString& silentScenario) {
    DashboardHarness panel;
    const QString error = panel.start();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    FrameCounter frames(panel.view());
    std::printf("renderer: %s\n", qPrintable(rendererName(panel.view())));
    waitForIdle(frames, monotonicNs(), 1000, 10000);

    // Idle with the command field focused: the caret blinks.
    QQuickItem* input = panel.find(QStringLiteral("consoleInput"));
    if (!input) {
        std::fprintf(stderr, "no command field\n");
        return;
    }
    panel.click(input);
    settle(1000);
    {
        const Meter meter(frames);
        settle(10000);
        const Interval idle = meter.end();
        figures[QStringLiteral("idle_focused_cpu_percent")].push_back(idle.cpuPercent());
        figures[QStringLiteral("idle_focused_fps")].push_back(idle.fps());
    }

    // A command that prints nothing for ten seconds: measured from its second to its seventh.
    runCommand(panel, {silentScenario}, 30000, [&] {
        settle(1000);
        const Meter meter(frames);
        settle(6000);
        const Interval silent = meter.end();
        figures[QStringLiteral("silent_command_cpu_percent")].push_back(silent.cpuPercent());
        figures[QStringLiteral("silent_command_fps")].push_back(silent.fps());
    });
    panel.model().session()->clear();
    waitForIdle(frames, monotonicNs(), 1000, 10000);
    settle(1000);

    // Three floods of 5 MB, then Clear.
    const double before = residentMiB();
    for (int flood = 0; flood < 3; ++flood) {
        const Meter meter(frames);
        if (!runCommand(panel, {QStringLiteral("flood-output")}, 60000))
            std::fprintf(stderr, "the flood did not finish\n");
        const Interval run = meter.end();
        if (flood == 0) {
            figures[QStringLiteral("flood_cpu_s")].push_back(run.cpu);
            figures[QStringLiteral("flood_own_cpu_s")].push_back(run.ownCpu());
            figures[QStringLiteral("flood_cpu_over_own")].push_back(run.cpu / run.ownCpu());
            figures[QStringLiteral("flood_fps")].push_back(run.fps());
            figures[QStringLiteral("flood_wall_s")].push_back(run.seconds);
        }
    }
    settle(1000);
    const double afterFloods = residentMiB();
    panel.model().session()->clear();
    settle(2000);
    const double cleared = residentMiB();
    figures[QStringLiteral("rss_before_floods_MiB")].push_back(before);
    figures[QStringLiteral("rss_after_3_floods_MiB")].push_back(afterFloods);
    figures[QStringLiteral("rss_after_clear_MiB")].push_back(cleared);
    figures[QStringLiteral("rss_clear_minus_before_MiB")].push_back(cleared - before);
}

// Erasing a one-letter filter of the Installed list at 5,000 packages, until nothing is drawn.
void filterScenario(Figures& figures) {
    DashboardHarness panel;
    const QString error = panel.start({QStringLiteral("large")});
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    FrameCounter frames(panel.view());
    panel.model().inventory()->setInstalledTabMode(Inventory::Mode::Installed);
    panel.model().setSelectedTab(BrewModel::Tab::Installed);
    if (!QTest::qWaitFor(
            [&] {
                return panel.model().inventory()->inventoryLoaded() &&
                       !panel.model().session()->busy();
            },
            60000)) {
        std::fprintf(stderr, "the 5,000 packages were not read\n");
        return;
    }
    // The caret's own blink (measured with the idle panel) would keep the window from ever
    // falling quiet: without it, the frames left are the erase's. The next run's idle panel
    // blinks again.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
    QQuickItem* field = PackageViewProbe::findIn(panel.find(QStringLiteral("installedSearch")),
                                                 QStringLiteral("searchField"));
    panel.click(field);
    waitForIdle(frames, monotonicNs(), 1000, 120000);
    {
        QTest::keyClick(&panel.view(), Qt::Key_G);
        // At most a minute of drawing after the key; the time to idle says how long it was.
        waitForIdle(frames, monotonicNs(), 1000, 60000);
        const Meter meter(frames);
        QTest::keyClick(&panel.view(), Qt::Key_Backspace);
        const qint64 idleAt = waitForIdle(frames, meter.startNs(), 1000, 60000);
        const Interval erased = meter.end(idleAt < 0 ? -1 : idleAt);
        figures[QStringLiteral("filter_erase_to_idle_ms")].push_back(
            idleAt < 0 ? 60000.0 : erased.seconds * 1000.0);
        figures[QStringLiteral("filter_erase_cpu_ms")].push_back(erased.cpu * 1000.0);
        figures[QStringLiteral("filter_erase_frames")].push_back(erased.frames);
    }
    hints->setCursorFlashTime(flashTime);
}

// Items in the window's visual tree (the panel and its popups, loaded rows included): what
// creating the content cost, counted once it is idle.
int itemsIn(QQuickItem* top) {
    int count = 0;
    QList<QQuickItem*> pending{top};
    while (!pending.isEmpty()) {
        ++count;
        pending.append(pending.takeFirst()->childItems());
    }
    return count;
}

// One start of a window in a process of its own: what it prints is read by startupScenario.
// `kind` is "panel" (the model finds the stand-in first, then the panel is loaded and shown),
// "app" (as the app starts: the panel is shown at once and the model finds the stand-in
// meanwhile) or "minimal".
int startupChild(const QString& kind, qint64 spawnedNs, int argc, char** argv) {
    const bool isPanel = kind != QLatin1String("minimal");
    std::unique_ptr<QGuiApplication> app;
    if (isPanel)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
#ifdef CELLARIX_HAS_RENDERER_CHOICE
    if (isPanel)
        RendererChoice::apply();
#endif
#ifdef CELLARIX_HAS_FONT_WARM_UP
    // As the app does before it loads the panel.
    std::optional<FontWarmUp> fonts;
    if (isPanel)
        fonts.emplace();
#endif
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const qint64 applicationNs = monotonicNs();
    // CPU of the whole process by then, for each phase's share of it.
    const double applicationCpu = processCpu();
    double loadedCpu = -1;
    qint64 loadedNs = -1;
    const auto sinceSpawn = [spawnedNs](qint64 atNs) { return double(atNs - spawnedNs) / 1e6; };
    std::unique_ptr<DashboardHarness> panel;
    std::unique_ptr<QQuickView> minimal;
    std::unique_ptr<FrameCounter> frames;
    qint64 firstFrameNs = -1;
    // Ready as a person sees it: Homebrew found and the first lists read.
    qint64 readyNs = -1;
    const auto stampReady = [&] {
        if (readyNs < 0 && panel->model().session()->ready() && !panel->model().session()->busy())
            readyNs = monotonicNs();
    };
    const auto countFrames = [&](QQuickWindow& window) {
        loadedNs = monotonicNs();
        loadedCpu = processCpu();
        if (panel) {
            // A model that was ready before the panel was loaded counts from then.
            stampReady();
            QObject::connect(panel->model().session(), &CommandSession::busyChanged, stampReady);
            QObject::connect(panel->model().session(), &CommandSession::readyChanged, stampReady);
        }
        frames = std::make_unique<FrameCounter>(window);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, frames.get(),
            [&firstFrameNs] {
                if (firstFrameNs < 0)
                    firstFrameNs = monotonicNs();
            },
            Qt::DirectConnection);
    };
    QQuickWindow* window = nullptr;
    if (isPanel) {
        panel = std::make_unique<DashboardHarness>();
        const QString error = kind == QLatin1String("app") ? panel->startWhileFinding(countFrames)
                                                           : panel->start({}, countFrames);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        window = &panel->view();
    } else {
        minimal = std::make_unique<QQuickView>();
        minimal->setResizeMode(QQuickView::SizeRootObjectToView);
        const QString source =
            qEnvironmentVariable("CELLARIX_BENCH_HOME") + QStringLiteral("/minimal.qml");
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write("import QtQuick\nRectangle { color: \"white\" }\n") < 0)
            return 1;
        file.close();
        minimal->setSource(QUrl::fromLocalFile(source));
        minimal->resize(550, 840);
        countFrames(*minimal);
        minimal->show();
        window = minimal.get();
    }
    const qint64 shownNs = monotonicNs();
    const qint64 idleAt = waitForIdle(*frames, shownNs, 1000, 30000);
    std::printf("renderer=%s application_ms=%.1f loaded_ms=%.1f first_frame_ms=%.1f idle_ms=%.1f "
                "rss_MiB=%.1f cpu_s=%.3f application_cpu_s=%.3f loaded_cpu_s=%.3f frames=%d "
                "items=%d",
                qPrintable(rendererName(*window)), sinceSpawn(applicationNs), sinceSpawn(loadedNs),
                sinceSpawn(firstFrameNs), sinceSpawn(idleAt < 0 ? monotonicNs() : idleAt),
                residentMiB(), processCpu(), applicationCpu, loadedCpu, frames->frames(),
                itemsIn(window->contentItem()));
    if (panel)
        std::printf(" ready_ms=%.1f", sinceSpawn(readyNs < 0 ? monotonicNs() : readyNs));
    std::printf("\n");
    return 0;
}

// Starts `kind` as its own process `runs` times and records its figures under `label`.
void startupScenario(Figures& figures, const QString& kind, const QString& label,
                     const QProcessEnvironment& environment) {
    for (int run = 0; run < runs(); ++run) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 spawned = monotonicNs();
        // No application object yet: the executable is found through /proc.
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QStringLiteral("--startup"), kind, QString::number(spawned)});
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            continue;
        }
        const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        for (const QString& field : line.split(QLatin1Char(' '))) {
            const qsizetype equals = field.indexOf(QLatin1Char('='));
            const QString name = field.left(equals);
            if (name == QLatin1String("renderer")) {
                if (run == 0)
                    std::printf("%s: renderer %s\n", qPrintable(label),
                                qPrintable(field.mid(equals + 1)));
                continue;
            }
            figures[label + QLatin1Char('_') + name].push_back(field.mid(equals + 1).toDouble());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // The panel's stores and the stand-in's state stay in a folder of the run's own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    if (qEnvironmentVariableIsEmpty("CELLARIX_BENCH_HOME")) {
        qputenv("CELLARIX_BENCH_HOME", home.path().toLocal8Bit());
        for (const char* variable :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(variable, home.path().toLocal8Bit());
    }
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("CELLARIX_FAKEBREW_DIR"))
        qputenv("CELLARIX_FAKEBREW_DIR", CELLARIX_BENCH_SOURCE_DIR "/tests/fakebrew");
    if (qEnvironmentVariableIsEmpty("CELLARIX_SOURCE_DIR"))
        qputenv("CELLARIX_SOURCE_DIR", CELLARIX_BENCH_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "PanelFrameBench draws in a real window: run it under xvfb-run -a\n");
        return 1;
    }

    if (argc == 4 && qstrcmp(argv[1], "--startup") == 0)
        return startupChild(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toLongLong(), 1,
                            argv);

    const QStringList only =
        argc > 1 ? QString::fromLatin1(argv[1]).split(QLatin1Char(',')) : QStringList();
    const auto wanted = [&](const char* part) {
        return only.isEmpty() || only.contains(QLatin1String(part));
    };

    Figures figures;
    if (wanted("startup")) {
        // The start-ups first, before this process has loaded anything into the page cache
        // that they would not.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        startupScenario(figures, QStringLiteral("panel"), QStringLiteral("start_panel"),
                        environment);
        QProcessEnvironment software = environment;
        software.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        startupScenario(figures, QStringLiteral("panel"), QStringLiteral("start_panel_sw"),
                        software);
        startupScenario(figures, QStringLiteral("app"), QStringLiteral("start_app"), environment);
        startupScenario(figures, QStringLiteral("app"), QStringLiteral("start_app_sw"), software);
        startupScenario(figures, QStringLiteral("minimal"), QStringLiteral("start_minimal"),
                        environment);
        startupScenario(figures, QStringLiteral("minimal"), QStringLiteral("start_minimal_sw"),
                        software);
        print(figures);
    }

    QApplication app(argc, argv);
#ifdef CELLARIX_HAS_RENDERER_CHOICE
    RendererChoice::apply();
#endif
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // `doctor` that prints nothing for ten seconds.
    const QString silent = home.filePath(QStringLiteral("silent-command.json"));
    QFile scenario(silent);
    if (!scenario.open(QIODevice::WriteOnly) ||
        scenario.write(R"({"description": "doctor prints nothing for ten seconds.",
 "rules": [{"match": ["doctor"], "steps": [{"sleep": 10}, {"default": true}]}]})") < 0)
        return 1;
    scenario.close();

    for (int run = 0; run < runs(); ++run) {
        if (wanted("console"))
            consoleScenarios(figures, silent);
        if (wanted("filter"))
            filterScenario(figures);
        // The figures so far, in case a long run is cut short.
        std::printf("after run %d of %d:\n", run + 1, runs());
        print(figures);
    }
    return 0;
}
