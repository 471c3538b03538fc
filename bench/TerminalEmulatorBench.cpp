// Throughput of the console's screen model against libvterm on the output shapes Homebrew
// produces, plus render and trim of a full console. See bench/README.md for the figures.

#include "terminal/TerminalEmulator.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <benchmark/benchmark.h>
extern "C" {
#include <vterm.h>
}

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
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

// (4) Lines of mixed UTF-8 ending in CR LF: CJK, Cyrillic, emoji joined with ZWJ and with
// skin-tone modifiers, flags, text with combining marks (precomposed and decomposed), a check
// mark with its presentation selector, and ASCII between them. About half the bytes are
// non-ASCII.
QByteArray mixedUtf8() {
    static const char* const pieces[] = {
        "\u4E2D\u6587\u5B57\u7B26",                   // CJK
        "\u3053\u3093\u306B\u3061\u306F",             // kana
        "\u041F\u0440\u0438\u0432\u0435\u0442",       // Cyrillic
        "\U0001F469\u200D\U0001F4BB",                 // woman technologist (ZWJ sequence)
        "\U0001F468\u200D\U0001F469\u200D\U0001F467", // family
        "\U0001F44D\U0001F3FD",                       // thumbs up, skin tone
        "\U0001F1E9\U0001F1EA",                       // flag
        "e\u0301te\u0301",                            // decomposed accents
        "Vie\u0302\u0323t",                           // two marks on one base
        "\u00E9t\u00E9 na\u00EFve",                   // precomposed
        "\u2714\uFE0E done",                          // Homebrew's check mark
        "\u0915\u094D\u0937",                         // Devanagari conjunct
        "\U0001F37A brew",                            // beer mug
    };
    constexpr int pieceCount = int(sizeof(pieces) / sizeof(pieces[0]));
    QByteArray stream;
    stream.reserve(kStreamBytes + 200);
    for (int index = 0; stream.size() < kStreamBytes; ++index) {
        QByteArray line = textLine(index, 12);
        for (int k = 0; k < 6; ++k)
            line.append(' ').append(pieces[(index * 5 + k * 3) % pieceCount]);
        stream.append(line).append("\r\n");
    }
    return stream;
}

// (5) Homebrew's own concurrent download display as it redraws on a terminal: each cycle is one
// synchronized update (ESC[?2026h ... ESC[?2026l); downloads finished since the last cycle are
// printed once with a green check mark and scroll away, then every pending download is drawn
// with a blue braille spinner, label, bar, phase and sizes, each line followed by ESC[K, and the
// cursor goes back to the first pending line (ESC[<n-1>F, or ESC[0G for a single line).
QByteArray brewDownloadRedraws() {
    static const char* const spinner[] = {"\u280B", "\u2819", "\u281A", "\u281E", "\u2816",
                                          "\u2826", "\u2834", "\u2832", "\u2833", "\u2813"};
    constexpr int pending = 4;
    constexpr int cyclesPerDownload = 120;
    constexpr int barCells = 26;
    QByteArray stream;
    stream.reserve(kStreamBytes + 2000);
    auto label = [](int download) {
        return ("Bottle package" + QByteArray::number(download) + " (1." +
                QByteArray::number(download % 10) + ".0)")
            .leftJustified(24, ' ');
    };
    auto sizes = [](double received, double total) {
        return QByteArray::number(received, 'f', 1).rightJustified(5, ' ') + "MB/" +
               QByteArray::number(total, 'f', 1).rightJustified(5, ' ') + "MB";
    };
    for (int cycle = 0; stream.size() < kStreamBytes; ++cycle) {
        stream.append("\033[?2026h");
        // The downloads are staggered so that one finishes every cyclesPerDownload / pending.
        const int first = cycle / (cyclesPerDownload / pending);
        if (cycle > 0 && cycle % (cyclesPerDownload / pending) == 0) {
            const double total = 1.5 + (first - 1) % 7;
            stream.append("\033[32m\u2714\uFE0E\033[0m ").append(label(first - 1));
            stream.append(QByteArray(barCells, ' ')).append(" Downloaded  ");
            stream.append(sizes(total, total)).append("\n\033[K");
        }
        for (int slot = 0; slot < pending; ++slot) {
            const int download = first + slot;
            const int age = cycle - (download * (cyclesPerDownload / pending) - cyclesPerDownload);
            const double fraction = std::clamp(age / double(cyclesPerDownload), 0.0, 1.0);
            const double total = 1.5 + download % 7;
            const int cells = int(barCells * fraction);
            stream.append("\033[34m").append(spinner[(cycle + slot) % 10]).append("\033[0m ");
            stream.append(label(download));
            stream.append(QByteArray(cells, '#')).append(QByteArray(barCells - cells, ' '));
            stream.append(" Downloading ").append(sizes(total * fraction, total));
            stream.append(slot + 1 < pending ? "\n\033[K" : "\033[K");
        }
        stream.append("\033[" + QByteArray::number(pending - 1) + "F\033[?2026l");
    }
    return stream;
}

const QByteArray& stream(int kind) {
    static const QByteArray streams[] = {plainLines(), progressRedraws(), blockRedraws(),
                                         mixedUtf8(), brewDownloadRedraws()};
    return streams[kind];
}

struct StreamKind {
    const char* name;
    double target; // the least ratio over libvterm's throughput that is acceptable
};

constexpr StreamKind kStreams[] = {
    {"plain-lines", 2.0}, {"progress-redraws", 2.0}, {"block-redraws", 2.0},
    {"mixed-utf8", 4.0},  {"brew-downloads", 4.0},
};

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

// Prints the usual table, then how each feed compares with libvterm and the render time. The
// figures are the medians of the repetitions, so one run slowed down by other work on the machine
// does not decide a ratio.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // Without repetitions there is no aggregate: the single run stands for itself.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && m_medians.count(name))
                continue;
            if (median)
                m_medians.insert(name);
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end())
                m_rates[name] = rate->second.value;
            m_times[name] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        std::printf("\nSummary (MB = 2^20 bytes; medians of the repetitions):\n");
        for (const StreamKind& kind : kStreams) {
            const std::string ours = std::string("Feed/") + kind.name + "/cellarix";
            const std::string theirs = std::string("Feed/") + kind.name + "/libvterm";
            if (!m_rates.count(ours) || !m_rates.count(theirs))
                continue;
            const double ratio = m_rates[ours] / m_rates[theirs];
            std::printf("  %-17s cellarix %8.1f MB/s  libvterm %8.1f MB/s  ratio %5.2fx (target "
                        "%.0fx %s)\n",
                        kind.name, m_rates[ours] / 1048576.0, m_rates[theirs] / 1048576.0, ratio,
                        kind.target, ratio >= kind.target ? "met" : "missed");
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
    std::set<std::string> m_medians; // names whose median has been seen
    std::map<std::string, double> m_rates;
    std::map<std::string, double> m_times; // microseconds per iteration
};

} // namespace

int main(int argc, char** argv) {
    for (int kind = 0; kind < int(std::size(kStreams)); ++kind) {
        const std::string prefix = std::string("Feed/") + kStreams[kind].name;
        benchmark::RegisterBenchmark((prefix + "/cellarix").c_str(), feedCellarix, kind)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "/libvterm").c_str(), feedLibvterm, kind)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Render/500KB", renderConsole)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Trim/500KB", trimConsole)->Unit(benchmark::kMicrosecond);

    // Five interleaved repetitions reported as aggregates unless the command line says otherwise
    // (a later flag overrides an earlier one).
    std::vector<char*> arguments(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregates});
    int count = int(arguments.size());
    arguments.push_back(nullptr); // argv[argc], as main receives it
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
