// The installed view with a large Homebrew setup: one character typed into (or erased from) the
// filter of 5,000 installed packages, until the next frame is drawn offscreen. That frame is the
// whole cost a person waits for on the GUI thread: the filter model's refilter, the list's
// relayout (rows leave, rows are created or reused) and the software renderer's pass.

#include "ModelHarness.h"
#include "ui/IconImageProvider.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The stand-in's `large` installation: 5,000 installed packages, 800 of them casks.
constexpr int packageCount = 5000;

// The installed list as the panel shows it, in an offscreen window.
class InstalledListScene {
public:
    InstalledListScene() {
        // Read through the stand-in as the Installed tab reads it, before anything is timed; no
        // background check runs while the benchmarks do.
        m_harness.config.firstBackgroundCheckDelay = std::chrono::hours(1);
        m_model = m_harness.makeReadyModel({QStringLiteral("large")});
        if (!m_model || !readInstalled(*m_model, 300000))
            qFatal("the stand-in's large installation could not be read");
        if (m_model->inventory()->packages().size() != packageCount)
            qFatal("the stand-in listed %d installed packages, not %d",
                   int(m_model->inventory()->packages().size()), packageCount);
        IconImageProvider::install(m_engine);
        QQmlComponent component(&m_engine);
        // A base inside the module's folder, so that `import Cellarix.Ui` resolves as in the app.
        component.setData("import QtQuick\nimport Cellarix.Ui\nInstalledModeView {}\n",
                          QUrl(QStringLiteral("qrc:/Cellarix/Ui/BenchHost.qml")));
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        m_root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}})));
        if (!m_root)
            qFatal("%s", qPrintable(component.errorString()));
        m_root->setParentItem(m_window.contentItem());
        m_root->setSize(QSizeF(510, 260));
        m_window.resize(510, 260);
        m_window.show();
        frame();
    }

    Inventory& inventory() { return *m_model->inventory(); }
    int rows() const { return m_model->inventory()->filteredPackageList()->count(); }
    // Polishes, lays out and renders the window once.
    void frame() { benchmark::DoNotOptimize(m_window.grabWindow()); }

private:
    ModelHarness m_harness;
    std::unique_ptr<BrewModel> m_model;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};

// Made by main() inside the application's lifetime, shared by the benchmarks.
InstalledListScene* theScene = nullptr;

InstalledListScene& scene() {
    return *theScene;
}

// Each iteration types "g" into the empty filter or erases it again, alternately; both are one
// keystroke, and each is followed by the frame that shows it.
void BM_InstalledFilterKeystroke(benchmark::State& state) {
    InstalledListScene& list = scene();
    list.inventory().setFilterText(QString());
    list.frame();
    bool typed = false;
    int shownRows = 0;
    for (auto _ : state) {
        typed = !typed;
        list.inventory().setFilterText(typed ? QStringLiteral("g") : QString());
        list.frame();
        shownRows += list.rows();
    }
    state.counters["packages"] = packageCount;
    state.counters["rows_after"] =
        benchmark::Counter(shownRows, benchmark::Counter::kAvgIterations);
    list.inventory().setFilterText(QString());
}
BENCHMARK(BM_InstalledFilterKeystroke)->Unit(benchmark::kMillisecond);

// The same frame with nothing changed: what drawing alone costs, for comparison.
void BM_InstalledFrameUnchanged(benchmark::State& state) {
    InstalledListScene& list = scene();
    list.inventory().setFilterText(QString());
    list.frame();
    for (auto _ : state)
        list.frame();
}
BENCHMARK(BM_InstalledFrameUnchanged)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen and software-rendered, as the view tests run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("CELLARIX_FAKEBREW_DIR"))
        qputenv("CELLARIX_FAKEBREW_DIR", CELLARIX_BENCH_SOURCE_DIR "/tests/fakebrew");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    InstalledListScene list;
    theScene = &list;
    benchmark::RunSpecifiedBenchmarks();
    theScene = nullptr;
    benchmark::Shutdown();
    return 0;
}
