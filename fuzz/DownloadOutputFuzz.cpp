// Homebrew's download and failure output against arbitrary text: the line parser, the rendered
// row and block readers, the tracking steps built on them and the recovery detector never
// produce a fraction outside [0, 1] or a negative byte count, and keep their other promises.
#include "FuzzCheck.h"

#include "console/DownloadGridParser.h"
#include "console/DownloadProgress.h"
#include "console/DownloadProgressParser.h"
#include "console/RecoveryHintDetector.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

using Action = DownloadProgressParser::Action;

void checkAction(const Action& action, const QString& detail) {
    switch (action.kind) {
    case Action::Kind::Progress:
        FUZZ_REQUIRE(std::isfinite(action.fraction) && action.fraction >= 0.0 &&
                         action.fraction <= 1.0,
                     detail);
        break;
    case Action::Kind::Bytes:
        FUZZ_REQUIRE(action.received >= 0 && action.total >= 0, detail);
        FUZZ_REQUIRE(!action.complete || action.received >= action.total, detail);
        FUZZ_REQUIRE(!action.name || !action.name->isEmpty(), detail);
        break;
    case Action::Kind::Start:
        FUZZ_REQUIRE(!action.url.isEmpty(), detail);
        break;
    case Action::Kind::None:
    case Action::Kind::Finish:
        break;
    }
}

void checkRow(const DownloadRow& row, const QString& detail) {
    FUZZ_REQUIRE(!row.name.isEmpty(), detail);
    FUZZ_REQUIRE(row.received >= 0 && row.total > 0 && row.received <= row.total, detail);
}

void checkState(const DownloadState& state, const QString& detail) {
    QSet<QString> names;
    for (const DownloadEntry& entry : state.downloads) {
        FUZZ_REQUIRE(!entry.name.isEmpty() && !names.contains(entry.name), detail);
        names.insert(entry.name);
        FUZZ_REQUIRE(entry.receivedBytes >= 0 && entry.totalBytes >= 0, detail);
        if (entry.fractionOverride)
            FUZZ_REQUIRE(*entry.fractionOverride >= 0.0 && *entry.fractionOverride <= 1.0, detail);
        FUZZ_REQUIRE(entry.fraction() >= 0.0 && entry.fraction() <= 1.0, detail);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString detail = QStringLiteral("input: ") + visible(text);

    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        checkAction(DownloadProgressParser::parse(line), detail);
        if (const auto row = DownloadGridParser::row(line))
            checkRow(*row, detail);
        // Every pair of neighbouring words as a size and its unit.
        const QList<QStringView> words = line.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i + 1 < words.size(); ++i) {
            if (const auto bytes = DownloadProgressParser::bytes(words[i], words[i + 1]))
                FUZZ_REQUIRE(*bytes >= 0, detail);
        }
    }

    // The block is rows only, each one as the row reader reads its line.
    const QList<DownloadRow> block = DownloadGridParser::bottomBlock(text);
    for (const DownloadRow& row : block)
        checkRow(row, detail);

    // Tracking: the line stream, then the rendered rows, as a flush does.
    const DownloadState streamed = DownloadProgress::applyText(DownloadState{}, text);
    checkState(streamed, detail);
    const DownloadState merged = DownloadProgress::merge(streamed, block);
    checkState(merged, detail);
    // Merging never removes an entry nor turns a finished one back into a running one.
    for (const DownloadEntry& before : streamed.downloads) {
        const auto after =
            std::find_if(merged.downloads.cbegin(), merged.downloads.cend(),
                         [&](const DownloadEntry& e) { return e.name == before.name; });
        FUZZ_REQUIRE(after != merged.downloads.cend(), detail);
        FUZZ_REQUIRE(!before.done || after->done, detail);
    }
    FUZZ_REQUIRE(DownloadProgress::merge(merged, block).downloads.size() == merged.downloads.size(),
                 detail);

    if (const auto hint = RecoveryHintDetector::detect(text)) {
        if (hint->token) {
            FUZZ_REQUIRE(!hint->token->isEmpty() && text.contains(*hint->token), detail);
            FUZZ_REQUIRE(!hint->token->startsWith(u' ') && !hint->token->endsWith(u' '), detail);
        }
        if (hint->kind == RecoveryHint::Kind::StaleAppArtifact)
            FUZZ_REQUIRE(hint->isCask == true, detail);
        FUZZ_REQUIRE(!hint->message().isEmpty() && !hint->actionTitle().isEmpty(), detail);
    }
    return 0;
}
