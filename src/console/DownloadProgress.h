#pragma once

#include "console/DownloadEntry.h"
#include "console/DownloadProgressParser.h"
#include "console/DownloadRow.h"
#include "console/DownloadState.h"

#include <QList>
#include <QString>
#include <QStringView>

// Byte-count formatting and the pure steps that turn parsed download output into the list of
// live downloads; the model holds the resulting state and only decides when to call these.
namespace DownloadProgress {

// A byte count for display: "512 bytes", "1.5 KB", ... up to "TB", powers of 1024.
QString format(qint64 bytes);

// The state after one parsed output line; byte-count lines are left to the rendered rows.
DownloadState apply(DownloadState state, const DownloadProgressParser::Action& action);

// The state after every line of a chunk of cleaned output ("\n" and "\r" both end a line).
DownloadState applyText(DownloadState state, QStringView cleanedText);

// The state after merging rendered rows: updates entries by name, appends new ones, never
// removes one and never turns a finished entry back into a running one.
DownloadState merge(DownloadState state, const QList<DownloadRow>& rows);

// "\nDownloads:\n" and one line per entry, appended to copied console text; empty without
// entries.
QString copyText(const QList<DownloadEntry>& downloads);

} // namespace DownloadProgress
