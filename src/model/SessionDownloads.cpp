// Live downloads: the line stream and the rendered download block feed `downloads`.
#include "model/CommandSession.h"

#include "console/DownloadGridParser.h"
#include "console/DownloadProgress.h"

namespace {

// Homebrew redraws its download block at the bottom of the screen; this many lines of the
// console's end always hold it (a queue shows one row per download), and a flush never has to
// read the whole 500 KB console to find it.
constexpr int downloadBlockWindow = 257;

} // namespace

void CommandSession::storeDownloads(DownloadState next) {
    m_singleDownloadName = std::move(next.singleDownloadName);
    // Flushes run ten times a second; the list model signals only rows that really changed.
    downloadList()->assign(next.downloads);
}

void CommandSession::trackDownloads(const QString& cleanText) {
    const BrewJob* job = runningJob();
    if (!job || job->stopping())
        return;
    DownloadState state{downloads(), m_singleDownloadName};
    if (!cleanText.isEmpty())
        state = DownloadProgress::applyText(std::move(state), cleanText);
    // A "==>" line ends the line-stream download and empties the list; the rows still on screen
    // come back in the same step, so the view never sees them vanish and return.
    const QList<DownloadRow> rows =
        DownloadGridParser::bottomBlock(m_console->tail(downloadBlockWindow));
    if (cleanText.isEmpty() && rows.isEmpty())
        return; // most flushes of a command that downloads nothing
    if (!rows.isEmpty())
        state = DownloadProgress::merge(std::move(state), rows);
    storeDownloads(std::move(state));
}

void CommandSession::clearDownload() {
    m_singleDownloadName.reset();
    downloadList()->assign({});
}
