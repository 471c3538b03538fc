#pragma once

#include <QString>
#include <QtGlobal>

// Unpacks the application's release archive in-process, refusing anything that could write or
// point outside the destination folder.
namespace ArchiveExtractor {

// How much an archive may unpack to. An application folder is tens of megabytes; anything far
// beyond is a damaged or hostile archive (a "zip bomb") that would fill the disk.
struct Limits {
    qint64 totalBytes = qint64(1) << 30; // all files together
    qint64 ratio = 1000;                 // unpacked bytes per byte of archive
};

// Unpacks the zip archive at `archivePath` into the existing folder `targetFolder`. Every entry
// is checked before anything is written: absolute names, ".." components, entries that pass
// through a link, symbolic links that lead outside the folder or loop, hard links, duplicate
// names and special files (devices, FIFOs, sockets) make the whole archive refused, and so does
// content that really unpacks (whatever the headers claim) to more than `limits` allow. Regular
// files keep their execute bits (less the umask); set-id bits are never restored. Returns an
// empty string on success, otherwise a message that says what went wrong.
[[nodiscard]] QString extractZip(const QString& archivePath, const QString& targetFolder,
                                 const Limits& limits = Limits());

} // namespace ArchiveExtractor
