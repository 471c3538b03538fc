/*
 * Two inputs feed one state. Cleaned output lines go through applyText, the parser and apply,
 * while rendered rows go through merge; each step takes the state by value and returns the next
 * one. The link between them is singleDownloadName: a header sets it, percentages are ignored
 * without it, and merge clears it once a row of that name appears.
 */
#include "console/DownloadProgress.h"

#include <algorithm>

namespace {

// The pointer leads into the list itself, so it must not be used after a later append, which may
// move the entries.
DownloadEntry* entryNamed(QList<DownloadEntry>& downloads, const QString& name) {
    const auto found = std::find_if(downloads.begin(), downloads.end(),
                                    [&](const DownloadEntry& entry) { return entry.name == name; });
    return found == downloads.end() ? nullptr : &*found;
}

} // namespace

namespace DownloadProgress {

QString format(qint64 bytes) {
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024.0;
    int divisions = 1;
    // 1572864 bytes start as 1536.0 KB and become 1.5 MB with divisions at 2, which selects
    // units[1]. The limit of 4 keeps the index inside the array, so larger values stay in TB.
    while (value >= 1024.0 && divisions < 4) {
        value /= 1024.0;
        ++divisions;
    }
    return QString::number(value, 'f', 1) + u' ' + QLatin1String(units[divisions - 1]);
}

DownloadState apply(DownloadState state, const DownloadProgressParser::Action& action) {
    using Kind = DownloadProgressParser::Action::Kind;
    switch (action.kind) {
    case Kind::Start:
        state.singleDownloadName = action.fileName;
        break;
    case Kind::Progress:
        if (!state.singleDownloadName)
            break;
        if (DownloadEntry* entry = entryNamed(state.downloads, *state.singleDownloadName))
            entry->fractionOverride = action.fraction;
        else
            state.downloads.append(
                DownloadEntry{*state.singleDownloadName, 0, 0, false, action.fraction});
        break;
    case Kind::Finish:
        // This drops the whole list, including entries that came from rendered rows, and not just
        // the single download.
        state = DownloadState{};
        break;
    case Kind::Bytes:
    case Kind::None:
        break;
    }
    return state;
}

DownloadState applyText(DownloadState state, QStringView cleanedText) {
    qsizetype begin = 0;
    while (begin <= cleanedText.size()) {
        qsizetype end = begin;
        while (end < cleanedText.size() && cleanedText[end] != u'\n' && cleanedText[end] != u'\r')
            ++end;
        // Skips the empty stretch between the "\r" and "\n" of a pair. Text after the last break
        // is parsed as a line too.
        if (end > begin)
            state = apply(std::move(state),
                          DownloadProgressParser::parse(cleanedText.sliced(begin, end - begin)));
        begin = end + 1;
    }
    return state;
}

DownloadState merge(DownloadState state, const QList<DownloadRow>& rows) {
    for (const DownloadRow& row : rows) {
        if (state.singleDownloadName == row.name)
            state.singleDownloadName.reset();
        DownloadEntry* entry = entryNamed(state.downloads, row.name);
        if (!entry) {
            state.downloads.append(DownloadEntry{row.name, 0, 0, false, {}, false});
            entry = &state.downloads.last();
        }
        if (row.hasBytes) {
            entry->receivedBytes = row.received;
            // A total seen before stays when the row loses it again (a cask's "Verified 160.0
            // B/-------" after its download); the counts never shrink to an unknown zero.
            if (row.total > 0 || entry->totalBytes < row.received)
                entry->totalBytes = row.total;
            // The override wins in fraction(), so a leftover percentage would hide the newer
            // counts.
            entry->fractionOverride.reset();
        }
        // Must run before the next line, which reads the result: a failure is kept for good and
        // also clears an earlier done.
        entry->failed = entry->failed || row.failed;
        entry->done = !entry->failed && (entry->done || row.done);
    }
    return state;
}

QString copyText(const QList<DownloadEntry>& downloads) {
    if (downloads.isEmpty())
        return {};
    QString text = QStringLiteral("\nDownloads:\n");
    for (const DownloadEntry& entry : downloads)
        text += entry.copyLine();
    return text;
}

} // namespace DownloadProgress
