// Throughput of the console's screen model against libvterm on the output shapes Homebrew
// produces, plus render and trim of a full console. See bench/README.md for the figures.

#include "process/TerminalEmulator.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <benchmark/benchmark.h>
extern "C" {
#include <vterm.h>
}

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr qsizetype kStreamBytes = 20 * 1024 * 1024;
constexpr qsizetype kChunkBytes = 8192;     // what the command runner reads at a time
constexpr qsizetype kConsoleLimit = 500000; // the console's trim limit in bytes
constexpr int kRedrawsPerLine = 200;

// Printable filler that changes from line to line so no two lines are identical.
QByteArray textLine(int index, int width) {
    static const QByteArray words =
        "==> Pouring wget--1.25.0.arm64_sonoma.bottle.tar.gz /home/linuxbrew/.linuxbrew/Cellar "
        "libidn2 openssl@3 ca-certificates gettext pcre2 Downloading Already downloaded ";
    QByteArray line;
    line.reserve(width);
    for (int k = 0; line.size() < width; ++k)
        line.append(words.at((index * 7 + k) % words.size()));
    return line;
}

// (1) Plain 80-column lines ending in CR LF, as a pseudo-terminal delivers them.
QByteArray plainLines() {
    QByteArray stream;
    stream.reserve(kStreamBytes + 100);
    for (int index = 0; stream.size() < kStreamBytes; ++index)
        stream.append(textLine(index, 80)).append("\r\n");
    return stream;
}

// One frame of curl's progress bar as Homebrew shows it: 80 columns, redrawn after a bare CR.
QByteArray progressFrame(int step) {
    const double percent = (step % 1000) / 10.0;
    const int cells = int(73 * percent / 100.0);
    QByteArray frame = "\r" + QByteArray(cells, '#') + QByteArray(73 - cells, ' ');
    return frame + QByteArray::number(percent, 'f', 1).rightJustified(6, ' ') + "%";
}

// (2) Progress-bar redraws with a bare CR, and CR LF after every 200 redraws.
QByteArray progressRedraws() {
    QByteArray stream;
    stream.reserve(kStreamBytes + 100);
    for (int step = 0; stream.size() < kStreamBytes; ++step) {
        stream.append(progressFrame(step));
        if (step % kRedrawsPerLine == kRedrawsPerLine - 1)
            stream.append("\r\n");
    }
    return stream;
}

// (3) A three-line download block redrawn in place: each line erased with ESC[2K and rewritten,
// then ESC[2A and CR back to the top; after every 200 redraws the block is left behind. Each line
// starts with a braille spinner glyph, as Homebrew's download queue draws it.
QByteArray blockRedraws() {
    static const char* const spinner[] = {"\u280B", "\u2819", "\u2839", "\u2838"};
    QByteArray stream;
    stream.reserve(kStreamBytes + 400);
    for (int cycle = 0; stream.size() < kStreamBytes; ++cycle) {
        for (int line = 0; line < 3; ++line) {
            stream.append("\033[2K").append(spinner[(cycle + line) % 4]);
            stream.append(" Bottle package").append(QByteArray::number(line)).append(" (1.2.3) ");
            const int cells = cycle % 27;
            stream.append(QByteArray(cells, '#')).append(QByteArray(27 - cells, ' '));
            stream.append(" Downloading ").append(QByteArray::number(cycle % 1000)).append("KB");
            stream.append(line < 2 ? "\r\n" : "");
        }
        stream.append(cycle % kRedrawsPerLine == kRedrawsPerLine - 1 ? "\r\n" : "\033[2A\r");
    }
    return stream;
}

const QByteArray& stream(int kind) {
    static const QByteArray streams[] = {plainLines(), progressRedraws(), blockRedraws()};
    return streams[kind];
}

const char* const kStreamNames[] = {"plain-lines", "progress-redraws", "block-redraws"};

// The console's path: 8 KB chunks decoded from UTF-8 (an incomplete character carried over by the
// decoder), an incomplete escape sequence held back for the next chunk, then feed and trim.
void feedCellarix(benchmark::State& state, int kind) {
    const QByteArray& bytes = stream(kind);
    for (auto _ : state) {
        TerminalEmulator terminal;
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString pending;
        for (qsizetype offset = 0; offset < bytes.size(); offset += kChunkBytes) {
            const QByteArrayView chunk =
                QByteArrayView(bytes).sliced(offset, std::min(kChunkBytes, bytes.size() - offset));
            QString text = decoder.decode(chunk);
            if (!pending.isEmpty())
                text.prepend(pending);
            const qsizetype complete = TerminalEmulator::completePrefixLength(text);
            terminal.feed(QStringView(text).first(complete));
            pending = text.sliced(complete);
            terminal.trim(kConsoleLimit);
        }
        benchmark::DoNotOptimize(terminal.lineCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// libvterm on a 24 x 80 screen, given the same chunks.
void feedLibvterm(benchmark::State& state, int kind) {
    const QByteArray& bytes = stream(kind);
    for (auto _ : state) {
        VTerm* vt = vterm_new(24, 80);
        vterm_set_utf8(vt, 1);
        VTermScreen* screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
        for (qsizetype offset = 0; offset < bytes.size(); offset += kChunkBytes) {
            const size_t length = size_t(std::min(kChunkBytes, bytes.size() - offset));
            vterm_input_write(vt, bytes.constData() + offset, length);
        }
        vterm_free(vt);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// A console of just over the trim limit, made of 80-column lines.
TerminalEmulator fullConsole() {
    TerminalEmulator terminal;
    for (int index = 0; terminal.utf8Size() <= kConsoleLimit; ++index)
        terminal.feed(QString::fromLatin1(textLine(index, 80) + "\r\n"));
    return terminal;
}

void renderConsole(benchmark::State& state) {
    const TerminalEmulator terminal = fullConsole();
    for (auto _ : state)
        benchmark::DoNotOptimize(terminal.render());
    state.SetBytesProcessed(state.iterations() * terminal.utf8Size());
}

void trimConsole(benchmark::State& state) {
    const TerminalEmulator full = fullConsole();
    for (auto _ : state) {
        state.PauseTiming();
        TerminalEmulator terminal = full;
        state.ResumeTiming();
        benchmark::DoNotOptimize(terminal.trim(kConsoleLimit));
        state.PauseTiming();
        terminal = TerminalEmulator(); // release the copy outside the measurement
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * full.utf8Size());
}

// Prints the usual table, then how each feed compares with libvterm and the render time.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end())
                m_rates[run.benchmark_name()] = rate->second.value;
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        std::printf("\nSummary (MB = 2^20 bytes):\n");
        for (const char* name : kStreamNames) {
            const std::string ours = std::string("Feed/") + name + "/cellarix";
            const std::string theirs = std::string("Feed/") + name + "/libvterm";
            if (!m_rates.count(ours) || !m_rates.count(theirs))
                continue;
            const double ratio = m_rates[ours] / m_rates[theirs];
            std::printf("  %-17s cellarix %8.1f MB/s  libvterm %8.1f MB/s  ratio %5.2fx %s\n", name,
                        m_rates[ours] / 1048576.0, m_rates[theirs] / 1048576.0, ratio,
                        ratio >= 2.0 ? "(target 2x met)" : "(below the 2x target)");
        }
        if (m_times.count("Render/500KB"))
            std::printf("  render 500 KB     %.3f ms %s\n", m_times["Render/500KB"] / 1000.0,
                        m_times["Render/500KB"] < 500.0 ? "(target < 0.5 ms met)"
                                                        : "(above the 0.5 ms target)");
        if (m_times.count("Trim/500KB"))
            std::printf("  trim 500 KB       %.3f ms\n", m_times["Trim/500KB"] / 1000.0);
        ConsoleReporter::Finalize();
    }

private:
    std::map<std::string, double> m_rates;
    std::map<std::string, double> m_times; // microseconds per iteration
};

} // namespace

int main(int argc, char** argv) {
    for (int kind = 0; kind < 3; ++kind) {
        const std::string prefix = std::string("Feed/") + kStreamNames[kind];
        benchmark::RegisterBenchmark((prefix + "/cellarix").c_str(), feedCellarix, kind)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "/libvterm").c_str(), feedLibvterm, kind)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Render/500KB", renderConsole)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Trim/500KB", trimConsole)->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
