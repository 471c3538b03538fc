// Live downloads: the line stream and the rendered download block feed `downloads`.
#include "model/BrewModel.h"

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

void store(BrewModel& model, const QList<DownloadEntry>& current, DownloadState next,
           std::optional<QString>& singleDownloadName) {
    singleDownloadName = std::move(next.singleDownloadName);
    // Flushes run ten times a second; views redraw only when the list really changed.
    if (next.downloads != current)
        model.setDownloads(next.downloads);
}

} // namespace

void BrewModel::detectDownload(const QString& cleanText) {
    if (!m_busy || m_stopping)
        return;
    store(*this, m_downloads,
          DownloadProgress::applyText({m_downloads, m_singleDownloadName}, cleanText),
          m_singleDownloadName);
}

void BrewModel::syncDownloadsFromGrid() {
    if (!m_busy || m_stopping)
        return;
    const QList<DownloadRow> rows =
        DownloadGridParser::bottomBlock(lastLines(m_output, downloadBlockWindow));
    if (rows.isEmpty())
        return;
    store(*this, m_downloads, DownloadProgress::merge({m_downloads, m_singleDownloadName}, rows),
          m_singleDownloadName);
}

void BrewModel::clearDownload() {
    m_singleDownloadName.reset();
    if (!m_downloads.isEmpty())
        setDownloads({});
}
