#pragma once

#include "console/DownloadRow.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Reads Homebrew's redrawn download display (one status line per package) from rendered
// console text. Pure functions; safe to call from any thread.
namespace DownloadGridParser {

// The download row one rendered line shows; nothing for any other line, including the
// "Bottle Manifest" lines, whose downloads are not the packages themselves.
std::optional<DownloadRow> row(QStringView renderedLine);

// The bottom-most block of consecutive row lines of a rendered text, top to bottom; lines
// below the block are skipped, the first non-row line above it ends it. "Bottle Manifest"
// lines inside the block give no row but do not end it: Homebrew draws them among the others.
QList<DownloadRow> bottomBlock(QStringView renderedText);

} // namespace DownloadGridParser
