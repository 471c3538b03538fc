// Cost of one console flush on a full console: screen model feed, trim, render, and the prompt
// and download detectors that read the console's end.
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

// About 500,000 bytes of finished command output, as a long upgrade leaves it.
QByteArray fullConsole() {
    QByteArray text;
    int i = 0;
    while (text.size() < 495000) {
        text += "==> Pouring python@3.12--3.12.7.arm64_sonoma.bottle.tar.gz line ";
        text += QByteArray::number(i++);
        text += "\r\n";
    }
    return text;
}

// One flush period's worth of a progress bar redrawn with bare CRs at 10 MB/s.
QByteArray progressBurst(qsizetype bytes) {
    QByteArray text;
    int percent = 0;
    while (text.size() < bytes) {
        text += "\r";
        text += QByteArray(60, '#');
        text += "  ";
        text += QByteArray::number(percent++ % 100);
        text += ".0%";
    }
    return text;
}

// A model running a pseudo-terminal stand-in command that prints nothing after its first line,
// its console filled with `fullConsole()`; null when the command did not start.
struct RunningModel {
    ModelHarness harness;
    std::unique_ptr<BrewModel> model;
};

std::unique_ptr<RunningModel> runningModel() {
    auto running = std::make_unique<RunningModel>();
    running->model = running->harness.makeReadyModel();
    if (!running->model || !startCommandThatRunsUntilStopped(*running->model))
        return nullptr;
    ModelTestSeam::feedPending(*running->model, fullConsole());
    ModelTestSeam::flush(*running->model, false);
    return running;
}

void BM_FlushOneLineOnFullConsole(benchmark::State& state) {
    const std::unique_ptr<RunningModel> running = runningModel();
    if (!running) {
        state.SkipWithError("the stand-in command did not start");
        return;
    }
    BrewModel* model = running->model.get();
    const QByteArray line = "==> Installing dependencies for wget: libunistring, libidn2\r\n";
    for (auto _ : state) {
        ModelTestSeam::feedPending(*model, line);
        ModelTestSeam::flush(*model, false);
        benchmark::DoNotOptimize(model->session()->output().size());
    }
    state.counters["console_bytes"] = double(model->session()->output().toUtf8().size());
}
BENCHMARK(BM_FlushOneLineOnFullConsole)->Unit(benchmark::kMillisecond);

// A producer at 10 MB/s hands the console 1 MB per 0.1 s flush; the flush must take well under
// 0.1 s so that the pending buffer never grows.
void BM_FlushTenthOfASecondAt10MBps(benchmark::State& state) {
    const std::unique_ptr<RunningModel> running = runningModel();
    if (!running) {
        state.SkipWithError("the stand-in command did not start");
        return;
    }
    BrewModel* model = running->model.get();
    const QByteArray burst = progressBurst(1000000);
    for (auto _ : state) {
        ModelTestSeam::feedPending(*model, burst);
        ModelTestSeam::flush(*model, false);
        benchmark::DoNotOptimize(model->session()->output().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * burst.size());
    state.counters["pending_left"] = double(ModelTestSeam::pending(*model).size());
}
BENCHMARK(BM_FlushTenthOfASecondAt10MBps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("CELLARIX_FAKEBREW_DIR"))
        qputenv("CELLARIX_FAKEBREW_DIR", CELLARIX_BENCH_SOURCE_DIR "/tests/fakebrew");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
