// Cost of one console update on screen: the model's flush and the view's work on the GUI thread,
// then the frame, for the console view and for the text view it replaced, on consoles of
// 50 KB, 200 KB and 500 KB. Offscreen with the software renderer, as a machine without a GPU
// draws the panel.
#include "ModelHarness.h"
#include "model/ModelTestSeam.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextCursor>
#include <QTextDocument>
#include <QtQml/qqmlextensionplugin.h>

#include <ctime>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The text view the console used to have: a TextEdit whose document takes the changed tail of
// the whole console text on every flush. Kept here only as the baseline the figures compare with.
class BaselineTextSync : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickTextDocument* document MEMBER m_document WRITE setDocument)
    Q_PROPERTY(QString text MEMBER m_text WRITE setText)

public:
    using QObject::QObject;

    void setDocument(QQuickTextDocument* document) {
        m_document = document;
        if (m_document)
            m_document->textDocument()->setPlainText(m_text);
    }
    void setText(const QString& text) {
        if (m_text == text)
            return;
        const QString previous = m_text;
        m_text = text;
        if (!m_document)
            return;
        QTextDocument* document = m_document->textDocument();
        const qsizetype limit = std::min(previous.size(), m_text.size());
        qsizetype common = 0;
        while (common < limit && previous[common] == m_text[common])
            ++common;
        if (common == 0 && !previous.isEmpty()) {
            document->setPlainText(m_text);
            return;
        }
        QTextCursor cursor(document);
        cursor.setPosition(int(common));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.insertText(m_text.mid(common));
    }

private:
    QQuickTextDocument* m_document = nullptr;
    QString m_text;
};

// The panel's console area: 420 wide (the panel's width less its margins), 140 high.
const QByteArray consoleOutputHost = R"qml(
    import QtQuick
    import Cellarix.Ui
    Rectangle {
        property QtObject session
        width: 420
        height: 140
        color: Themes.native(false).consoleBackground
        ConsoleOutput {
            anchors.fill: parent
            lines: parent.session ? parent.session.lines : null
            follow: true
            theme: Themes.native(false)
        }
    }
)qml";

const QByteArray textViewHost = R"qml(
    import QtQuick
    import QtQuick.Controls.Basic
    import Cellarix.Ui
    import Baseline
    Rectangle {
        id: host
        property QtObject session
        readonly property string text: session ? session.output : ""
        readonly property theme theme: Themes.native(false)
        width: 420
        height: 140
        color: theme.consoleBackground
        ScrollView {
            id: scroller
            anchors.fill: parent
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            TextEdit {
                id: edit
                width: scroller.availableWidth
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.family: "monospace"
                font.pixelSize: 11
                color: host.theme.text
                selectionColor: host.theme.accent
                leftPadding: 12
                rightPadding: 12
                topPadding: 12
                bottomPadding: 12
                onContentHeightChanged: scroller.ScrollBar.vertical.position =
                    1.0 - scroller.ScrollBar.vertical.size
            }
        }
        ConsoleTextSync {
            document: edit.textDocument
            text: host.text
        }
    }
)qml";

enum class View { ConsoleOutput, TextView };

// Finished command output, ~64-byte lines, to about `bytes`.
QByteArray filler(qsizetype bytes) {
    QByteArray text;
    int i = 0;
    while (text.size() < bytes) {
        text += "==> Pouring python@3.12--3.12.7.arm64_sonoma.bottle.tar.gz line ";
        text += QByteArray::number(i++);
        text += "\r\n";
    }
    return text;
}

// One flush period of curl's bar redrawn with bare CRs on the console's last line.
QByteArray progressRedraws(int first) {
    QByteArray text;
    for (int k = 0; k < 10; ++k) {
        text += "\r";
        text += QByteArray((first + k) % 60 + 1, '#');
        text += QByteArray(60 - (first + k) % 60, ' ');
        text += "  ";
        text += QByteArray::number((first + k) % 100);
        text += ".0%";
    }
    return text;
}

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void polishAll(QQuickItem* item) {
    item->ensurePolished();
    for (QQuickItem* child : item->childItems())
        polishAll(child);
}

// A running command's model with a console of `bytes`, shown by `view` in an offscreen window.
class ShownConsole {
public:
    ShownConsole(View view, qsizetype bytes) : m_model(m_harness.makeReadyModel()) {
        // A pseudo-terminal stand-in command that prints nothing after its first line: the rest
        // of the console is what the bench feeds it.
        if (!m_model || !startCommandThatRunsUntilStopped(*m_model)) {
            m_error = QStringLiteral("the stand-in command did not start");
            return;
        }
        ModelTestSeam::feedPending(*m_model, filler(bytes));
        ModelTestSeam::flush(*m_model, false);

        QQmlComponent component(&m_engine);
        component.setData(view == View::ConsoleOutput ? consoleOutputHost : textViewHost,
                          QUrl(QStringLiteral("qrc:/Cellarix/Ui/BenchHost.qml")));
        m_root = qobject_cast<QQuickItem*>(component.create());
        if (!m_root) {
            m_error = component.errorString();
            return;
        }
        m_root->setParentItem(m_window.contentItem());
        m_root->setProperty("session", QVariant::fromValue<QObject*>(m_model->session()));
        m_window.resize(420, 140);
        m_window.show();
        for (int k = 0; k < 100 && !m_window.isExposed(); ++k)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        m_window.grabWindow();
    }
    ~ShownConsole() { delete m_root; }

    const QString& error() const { return m_error; }
    qsizetype consoleBytes() const { return m_model->session()->output().toUtf8().size(); }

    struct Cost {
        qint64 guiNs = 0;
        qint64 renderNs = 0;
        qint64 guiCpuNs = 0;
        qint64 renderCpuNs = 0;
    };

    // One flush of `bytes`: wall and thread CPU time of the GUI thread's work and of the frame
    // (the software renderer draws on the calling thread).
    Cost update(const QByteArray& bytes) {
        Cost cost;
        QElapsedTimer timer;
        qint64 cpu = threadCpuNs();
        timer.start();
        ModelTestSeam::feedPending(*m_model, bytes);
        ModelTestSeam::flush(*m_model, false);
        QCoreApplication::processEvents();
        polishAll(m_window.contentItem());
        cost.guiNs = timer.nsecsElapsed();
        cost.guiCpuNs = threadCpuNs() - cpu;
        cpu = threadCpuNs();
        timer.restart();
        const QImage frame = m_window.grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        cost.renderNs = timer.nsecsElapsed();
        cost.renderCpuNs = threadCpuNs() - cpu;
        return cost;
    }

private:
    ModelHarness m_harness;
    std::unique_ptr<BrewModel> m_model;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQuickItem* m_root = nullptr;
    QString m_error;
};

constexpr int updates = 60;
// Room for the appended lines, so that the console stays at its size and never trims while
// measured (the limit is 500,000 bytes).
constexpr qsizetype appendRoom = updates * 70;

void measure(benchmark::State& state, View view, bool appendLines) {
    const qsizetype target = state.range(0) * 1000;
    ShownConsole console(view, target - appendRoom);
    if (!console.error().isEmpty()) {
        state.SkipWithError(qPrintable(console.error()));
        return;
    }
    ShownConsole::Cost total;
    int k = 0;
    for (auto _ : state) {
        const QByteArray bytes = appendLines
                                     ? "==> Installing dependencies for wget: libunistring " +
                                           QByteArray::number(k) + "\r\n"
                                     : progressRedraws(k);
        ++k;
        const ShownConsole::Cost cost = console.update(bytes);
        total.guiNs += cost.guiNs;
        total.renderNs += cost.renderNs;
        total.guiCpuNs += cost.guiCpuNs;
        total.renderCpuNs += cost.renderCpuNs;
        state.SetIterationTime(double(cost.guiNs + cost.renderNs) / 1e9);
    }
    const auto perUpdateMs = [&](qint64 ns) {
        return double(ns) / 1e6 / double(state.iterations());
    };
    state.counters["gui_ms"] = perUpdateMs(total.guiNs);
    state.counters["render_ms"] = perUpdateMs(total.renderNs);
    state.counters["gui_cpu_ms"] = perUpdateMs(total.guiCpuNs);
    state.counters["render_cpu_ms"] = perUpdateMs(total.renderCpuNs);
    state.counters["console_KB"] = double(console.consoleBytes()) / 1000.0;
}

void BM_ConsoleOutput_AppendLine(benchmark::State& state) {
    measure(state, View::ConsoleOutput, true);
}
void BM_ConsoleOutput_ProgressRedraw(benchmark::State& state) {
    measure(state, View::ConsoleOutput, false);
}
void BM_TextView_AppendLine(benchmark::State& state) {
    measure(state, View::TextView, true);
}
void BM_TextView_ProgressRedraw(benchmark::State& state) {
    measure(state, View::TextView, false);
}

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(50)->Arg(200)->Arg(500)->ArgName("KB");
    bench->Iterations(updates)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ConsoleOutput_AppendLine)->Apply(sizes);
BENCHMARK(BM_ConsoleOutput_ProgressRedraw)->Apply(sizes);
BENCHMARK(BM_TextView_AppendLine)->Apply(sizes);
BENCHMARK(BM_TextView_ProgressRedraw)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("CELLARIX_FAKEBREW_DIR"))
        qputenv("CELLARIX_FAKEBREW_DIR", CELLARIX_BENCH_SOURCE_DIR "/tests/fakebrew");
    QGuiApplication app(argc, argv);
    qmlRegisterType<BaselineTextSync>("Baseline", 1, 0, "ConsoleTextSync");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "ConsoleViewBench.moc"
