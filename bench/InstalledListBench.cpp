// The installed view with a large Homebrew setup: one character typed into (or erased from) the
// filter of 5,000 installed packages, until the next frame is drawn offscreen. That frame is the
// whole cost a person waits for on the GUI thread: the filter model's refilter, the list's
// relayout (rows leave, rows are created or reused) and the software renderer's pass.

#include "model/ModelTestSeam.h"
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

constexpr int packageCount = 5000;

// Names shaped like Homebrew's: a stem, a suffix and a number, so that a single letter matches
// part of the list, as it does on a real setup.
QList<InstalledPackage> syntheticPackages() {
    const QStringList stems{QStringLiteral("lib"),  QStringLiteral("py"),   QStringLiteral("node"),
                            QStringLiteral("open"), QStringLiteral("xorg"), QStringLiteral("rust"),
                            QStringLiteral("qt"),   QStringLiteral("kde")};
    const QStringList suffixes{QStringLiteral("ssl"),    QStringLiteral("png"),
                               QStringLiteral("utils"),  QStringLiteral("server"),
                               QStringLiteral("client"), QStringLiteral("tools")};
    QList<InstalledPackage> packages;
    packages.reserve(packageCount);
    for (int i = 0; i < packageCount; ++i) {
        InstalledPackage package;
        package.name = stems[i % stems.size()] + suffixes[(i / stems.size()) % suffixes.size()] +
                       QStringLiteral("-") + QString::number(i);
        package.token = package.name;
        package.detail = QStringLiteral("Library or tool number %1").arg(i);
        package.version = QStringLiteral("%1.%2.%3").arg(i % 7).arg(i % 13).arg(i % 5);
        package.kind = i % 10 == 0 ? QStringLiteral("App") : QStringLiteral("Formula");
        packages.append(package);
    }
    return packages;
}

// The installed list as the panel shows it, in an offscreen window.
class InstalledListScene {
public:
    InstalledListScene() : m_model(false) {
        ModelTestSeam::setReady(m_model, true);
        ModelTestSeam::setPackages(m_model, syntheticPackages());
        IconImageProvider::install(m_engine);
        QQmlComponent component(&m_engine);
        // A base inside the module's folder, so that `import Cellarix.Ui` resolves as in the app.
        component.setData("import QtQuick\nimport Cellarix.Ui\nInstalledModeView {}\n",
                          QUrl(QStringLiteral("qrc:/Cellarix/Ui/BenchHost.qml")));
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        m_root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(&m_model)}})));
        if (!m_root)
            qFatal("%s", qPrintable(component.errorString()));
        m_root->setParentItem(m_window.contentItem());
        m_root->setSize(QSizeF(510, 260));
        m_window.resize(510, 260);
        m_window.show();
        frame();
    }

    Inventory& inventory() { return *m_model.inventory(); }
    int rows() const { return m_model.inventory()->filteredPackageList()->count(); }
    // Polishes, lays out and renders the window once.
    void frame() { benchmark::DoNotOptimize(m_window.grabWindow()); }

private:
    BrewModel m_model;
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
