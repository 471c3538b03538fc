// Live downloads: the line stream and the rendered download block feed `downloads`.
#include "model/CommandSession.h"

#include "console/DownloadGridParser.h"
#include "console/DownloadProgress.h"

namespace {

// Homebrew redraws its download block at the bottom of the screen; this many lines of the
// console's end always hold it (a queue shows one row per download), and a flush never has to
// read the whole 500 KB console to find it.
constexpr int downloadBlockWindow = 256;

QStringView lastLines(QStringView text, int count) {
    qsizetype start = text.size();
    for (int seen = 0; seen <= count; ++seen) {
        start = text.first(start).lastIndexOf(u'\n');
        if (start < 0)
            return text;
    }
    return text.sliced(start + 1);
}

} // namespace

void CommandSession::storeDownloads(DownloadState next) {
    m_singleDownloadName = std::move(next.singleDownloadName);
    // Flushes run ten times a second; the list model signals only rows that really changed.
    m_downloadList->assign(next.downloads);
}

void CommandSession::detectDownload(const QString& cleanText) {
    if (!m_busy || m_stopping)
        return;
    storeDownloads(DownloadProgress::applyText({downloads(), m_singleDownloadName}, cleanText));
}

void CommandSession::syncDownloadsFromGrid() {
    if (!m_busy || m_stopping)
        return;
    const QString tail = consoleTail(downloadBlockWindow + 1);
    const QList<DownloadRow> rows =
        DownloadGridParser::bottomBlock(lastLines(tail, downloadBlockWindow));
    if (rows.isEmpty())
        return;
    storeDownloads(DownloadProgress::merge({downloads(), m_singleDownloadName}, rows));
}

void CommandSession::clearDownload() {
    m_singleDownloadName.reset();
    m_downloadList->assign({});
}
