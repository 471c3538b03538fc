#pragma once

#include <QString>

#include <optional>

// Digests of files on disk, read in bounded chunks so that large downloads need little memory.
namespace FileDigest {

// Bytes read per step.
inline constexpr qint64 chunkSize = 1048576;

// The SHA-256 of the file at `path` as 64 lower-case hex digits; none when the file cannot be
// opened or a read fails part-way.
std::optional<QString> sha256Hex(const QString& path);

} // namespace FileDigest
