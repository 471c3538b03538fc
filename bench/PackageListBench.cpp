// The installed and updates lists with a large installation: 5,000 installed packages and 300
// outdated ones, as the Homebrew stand-in's `large` scenario prints them. Measured: parsing the
// two documents (off the GUI thread in the app), the filter of the installed list for one typed
// character (GUI thread), and the keyed diff that applies a refresh to the list under its filter
// (GUI thread).

#include "catalogue/InstalledPackage.h"
#include "catalogue/PackageUpdate.h"
#include "model/Inventory.h"
#include "model/RecordFilterModel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct Documents {
    QByteArray installed;
    QByteArray outdated;
    QList<InstalledPackage> packages;
};

// What the stand-in prints for the large installation, read once.
const Documents& documents() {
    static const Documents loaded = [] {
        Documents result;
        QTemporaryDir state;
        auto brew = [&](const QStringList& arguments) {
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("FAKEBREW_STATE"), state.path());
            environment.insert(QStringLiteral("FAKEBREW_SCENARIO"), QStringLiteral("large"));
            process.setProcessEnvironment(environment);
            process.start(QStringLiteral(CELLARIX_FAKEBREW), arguments);
            if (!process.waitForFinished(600000) || process.exitCode() != 0)
                return QByteArray();
            return process.readAllStandardOutput();
        };
        result.installed = brew(
            {QStringLiteral("info"), QStringLiteral("--json=v2"), QStringLiteral("--installed")});
        result.outdated = brew({QStringLiteral("outdated"), QStringLiteral("--json=v2")});
        if (ParseResult<QList<InstalledPackage>> parsed = InstalledPackage::parse(result.installed))
            result.packages = parsed.takeValue();
        return result;
    }();
    return loaded;
}

bool checkData(benchmark::State& state) {
    const Documents& data = documents();
    if (data.packages.size() != 5000) {
        state.SkipWithError("the stand-in's large scenario did not give 5,000 packages");
        return false;
    }
    return true;
}

// The installed filter as it was before the haystacks were kept per row: every row's record
// copied out of the source, the text trimmed and the haystack joined anew for every row and
// every keystroke. Kept to show what the current filter saves.
class RecordCopyingFilter : public QSortFilterProxyModel {
public:
    explicit RecordCopyingFilter(QAbstractItemModel* source) { setSourceModel(source); }
    void setText(const QString& text) {
        m_text = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
        const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
        const QVariant record = sourceModel()->data(row, RecordListModel::RecordRole);
        return Inventory::matchesFilter(record.value<InstalledPackage>(), m_text.trimmed());
    }

private:
    QString m_text;
};

struct CurrentFilter {
    InstalledListModel list;
    RecordFilterModel filter{&list, [](const QVariant& record) {
                                 return Inventory::filterHaystack(record.value<InstalledPackage>());
                             }};
    void setText(const QString& text) { filter.setFilterText(text.trimmed()); }
    int shown() const { return filter.rowCount(); }
};

struct PreviousFilter {
    InstalledListModel list;
    RecordCopyingFilter filter{&list};
    void setText(const QString& text) { filter.setText(text); }
    int shown() const { return filter.rowCount(); }
};

// Typing "cedar" and deleting it again, one keystroke per iteration.
const QStringList keystrokes = {
    QStringLiteral(""),     QStringLiteral("c"),     QStringLiteral("ce"),   QStringLiteral("ced"),
    QStringLiteral("ceda"), QStringLiteral("cedar"), QStringLiteral("ceda"), QStringLiteral("ced"),
    QStringLiteral("ce"),   QStringLiteral("c")};

template <typename Filter> void typeAndDelete(benchmark::State& state) {
    if (!checkData(state))
        return;
    Filter filter;
    filter.list.assign(documents().packages);
    qsizetype next = 0;
    qint64 shown = 0;
    for (auto _ : state) {
        filter.setText(keystrokes[next]);
        shown += filter.shown();
        next = (next + 1) % keystrokes.size();
    }
    state.counters["rows_shown_avg"] = double(shown) / double(state.iterations());
}

void BM_FilterKeystroke(benchmark::State& state) {
    typeAndDelete<CurrentFilter>(state);
}
void BM_FilterKeystrokePreviousFilter(benchmark::State& state) {
    typeAndDelete<PreviousFilter>(state);
}

// The keystrokes that change the most rows: a first character that few packages contain, which
// hides nearly all of them, and clearing it again, which shows them all.
const QString rareCharacter = QStringLiteral("z");

void BM_FilterFirstCharacter(benchmark::State& state) {
    if (!checkData(state))
        return;
    CurrentFilter filter;
    filter.list.assign(documents().packages);
    for (auto _ : state) {
        filter.setText(rareCharacter);
        state.PauseTiming();
        state.counters["rows_shown"] = filter.shown();
        filter.setText(QString());
        state.ResumeTiming();
    }
}

void BM_FilterClear(benchmark::State& state) {
    if (!checkData(state))
        return;
    CurrentFilter filter;
    filter.list.assign(documents().packages);
    for (auto _ : state) {
        state.PauseTiming();
        filter.setText(rareCharacter);
        state.ResumeTiming();
        filter.setText(QString());
        state.PauseTiming();
        state.counters["rows_shown"] = filter.shown();
        state.ResumeTiming();
    }
}

// A refresh in which one package changed (a new version), applied under an active filter.
void BM_KeyedDiffOneChanged(benchmark::State& state) {
    if (!checkData(state))
        return;
    CurrentFilter filter;
    const QList<InstalledPackage>& before = documents().packages;
    QList<InstalledPackage> after = before;
    after[2500].version += QStringLiteral("_1");
    filter.list.assign(before);
    filter.setText(QStringLiteral("lib"));
    bool flip = false;
    for (auto _ : state) {
        filter.list.assign(flip ? before : after);
        flip = !flip;
    }
}

// The first read: 5,000 rows into an empty list under its filter.
void BM_KeyedDiffFirstLoad(benchmark::State& state) {
    if (!checkData(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto filter = std::make_unique<CurrentFilter>();
        state.ResumeTiming();
        filter->list.assign(documents().packages);
        state.PauseTiming();
        filter.reset();
        state.ResumeTiming();
    }
}

void BM_InstalledParse(benchmark::State& state) {
    if (!checkData(state))
        return;
    const QByteArray& bytes = documents().installed;
    for (auto _ : state) {
        ParseResult<QList<InstalledPackage>> parsed = InstalledPackage::parse(bytes);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["document_MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

void BM_OutdatedParse(benchmark::State& state) {
    if (!checkData(state))
        return;
    const QByteArray& bytes = documents().outdated;
    for (auto _ : state) {
        ParseResult<QList<PackageUpdate>> parsed = PackageUpdate::parse(bytes);
        benchmark::DoNotOptimize(parsed);
    }
    if (ParseResult<QList<PackageUpdate>> parsed = PackageUpdate::parse(bytes))
        state.counters["updates"] = double(parsed.value().size());
}

} // namespace

BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeystrokePreviousFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterFirstCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterClear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedDiffOneChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedDiffFirstLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstalledParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutdatedParse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Generating the stand-in's documents takes seconds; done once, before any timing.
    std::fprintf(stderr, "Reading the stand-in's large installation…\n");
    (void)documents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
