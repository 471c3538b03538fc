#pragma once

#include <QString>

// Unpacks the application's release archive in-process, refusing anything that could write or
// point outside the destination folder.
namespace ArchiveExtractor {

// Unpacks the zip archive at `archivePath` into the existing folder `targetFolder`. Every entry
// is checked before anything is written: absolute names, ".." components, entries that pass
// through a link, symbolic links that lead outside the folder or loop, hard links, duplicate
// names and special files (devices, FIFOs, sockets) make the whole archive refused. Regular
// files keep their execute bits (less the umask); set-id bits are never restored. Returns an
// empty string on success, otherwise a message that says what went wrong.
[[nodiscard]] QString extractZip(const QString& archivePath, const QString& targetFolder);

} // namespace ArchiveExtractor
