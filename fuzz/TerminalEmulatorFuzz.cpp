// The console's screen model against arbitrary output: split feeding, size bookkeeping, seeding
// and trimming must all agree with feeding the whole text and rendering it.
#include "FuzzCheck.h"

#include "terminal/TerminalEmulator.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

QString describe(const QString& text, const std::vector<qsizetype>& cuts) {
    QStringList positions;
    for (const qsizetype cut : cuts)
        positions.append(QString::number(cut));
    return QStringLiteral("text: %1\ncuts: %2").arg(visible(text), positions.join(u','));
}

// Feeds `text` in pieces ending at `cuts`, the way the pipeline does: each time holding back
// the tail that completePrefixLength marks as an unfinished escape sequence.
TerminalEmulator feedInPieces(const QString& text, const std::vector<qsizetype>& cuts) {
    TerminalEmulator screen;
    QString pending;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        pending += QStringView(text).sliced(from, cut - from);
        from = cut;
        const qsizetype complete = TerminalEmulator::completePrefixLength(pending);
        screen.feed(QStringView(pending).first(complete));
        pending.remove(0, complete);
    }
    pending += QStringView(text).sliced(from);
    screen.feed(pending);
    return screen;
}

template <typename Detail>
void checkTrim(const TerminalEmulator& original, qsizetype limit, const Detail& detail) {
    TerminalEmulator trimmed = original;
    const QStringList before = original.render().split(u'\n');
    const bool changed = trimmed.trim(limit);
    const QString after = trimmed.render();
    FUZZ_REQUIRE(trimmed.utf8Size() == after.toUtf8().size(), detail());
    FUZZ_REQUIRE(trimmed.row() >= 0 && trimmed.row() < trimmed.lineCount(), detail());
    if (!changed) {
        FUZZ_REQUIRE(original.utf8Size() <= limit, detail());
        FUZZ_REQUIRE(after == original.render(), detail());
        return;
    }
    FUZZ_REQUIRE(original.utf8Size() > limit, detail());
    // Whole lines from the end, never a part of one, and never nothing.
    const QStringList kept = after.split(u'\n');
    FUZZ_REQUIRE(!kept.isEmpty() && kept.size() <= before.size(), detail());
    FUZZ_REQUIRE(before.sliced(before.size() - kept.size()) == kept, detail());
    // They fit in half the limit unless a single line is all that is left, and the next older
    // line would not have fitted.
    const qsizetype keptSize = after.toUtf8().size() + 1;
    if (kept.size() > 1)
        FUZZ_REQUIRE(keptSize <= limit / 2, detail());
    if (kept.size() < before.size()) {
        const qsizetype older = before[before.size() - kept.size() - 1].toUtf8().size() + 1;
        FUZZ_REQUIRE(keptSize + older > limit / 2, detail());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto cutCount = input.ConsumeIntegralInRange<int>(0, 8);
    std::vector<uint16_t> cutSeeds;
    for (int i = 0; i < cutCount; ++i)
        cutSeeds.push_back(input.ConsumeIntegral<uint16_t>());
    const auto trimLimit = input.ConsumeIntegralInRange<qsizetype>(0, 4096);
    // Mostly UTF-8 as commands print it; sometimes raw UTF-16, which also reaches lone
    // surrogates.
    const bool rawUnits = input.ConsumeBool();
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QString text = rawUnits ? QString(reinterpret_cast<const QChar*>(bytes.data()),
                                            qsizetype(bytes.size() / 2))
                                  : QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

    // Output arrives as decoded characters, so a piece never ends inside a surrogate pair.
    std::vector<qsizetype> cuts;
    for (const uint16_t seed : cutSeeds) {
        qsizetype cut = text.isEmpty() ? 0 : seed % (text.size() + 1);
        if (cut > 0 && cut < text.size() && text[cut].isLowSurrogate())
            --cut;
        cuts.push_back(cut);
    }
    std::sort(cuts.begin(), cuts.end());
    const auto detail = [&] { return describe(text, cuts); };

    TerminalEmulator whole;
    whole.feed(text);
    const QString rendered = whole.render();
    const TerminalEmulator pieces = feedInPieces(text, cuts);
    FUZZ_REQUIRE(pieces.render() == rendered, detail() + QStringLiteral("\nwhole: ") +
                                                  visible(rendered) + QStringLiteral("\npieces: ") +
                                                  visible(pieces.render()));
    FUZZ_REQUIRE(pieces.row() == whole.row() && pieces.column() == whole.column(), detail());

    FUZZ_REQUIRE(whole.utf8Size() == rendered.toUtf8().size(), detail());
    FUZZ_REQUIRE(whole.lineCount() == rendered.count(u'\n') + 1, detail());
    FUZZ_REQUIRE(whole.row() >= 0 && whole.row() < whole.lineCount(), detail());
    FUZZ_REQUIRE(whole.column() >= 0, detail());
    FUZZ_REQUIRE(whole.renderLines(0, whole.lineCount()) == rendered, detail());

    TerminalEmulator seeded;
    seeded.seed(rendered);
    FUZZ_REQUIRE(seeded.render() == rendered, detail());
    FUZZ_REQUIRE(seeded.utf8Size() == whole.utf8Size(), detail());

    checkTrim(whole, trimLimit, detail);
    return 0;
}
