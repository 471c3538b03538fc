#pragma once

#include "console/DownloadAction.h"

#include <QString>
#include <QStringView>

#include <optional>

// Classifies Homebrew's line-by-line download output (the "==> Downloading" header, curl's "#"
// bar, byte-count lines). Pure functions; safe to call from any thread.
namespace DownloadProgressParser {

using Action = DownloadAction;

// What one completed output line says about downloads.
Action parse(QStringView line);

// Bytes for a size such as ("1.5", "MB"), in powers of 1024; nothing for an unknown unit, a
// malformed number or a result outside the signed 64-bit range.
std::optional<qint64> bytes(QStringView value, QStringView unit);

// Display name for a download URL: its last path segment, without query or fragment, decoded.
QString fileName(const QString& url);

// Whether a URL is Homebrew's own formula API metadata, which is not shown as a download.
bool isAPIMetadataURL(const QString& url);

// Host of Homebrew's public formula JSON API.
QString apiHost();

} // namespace DownloadProgressParser
