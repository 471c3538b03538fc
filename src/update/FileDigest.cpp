/*
 * One buffer is reused for the whole file, so memory use doesn't grow with its size. An empty file
 * yields the digest of no bytes, not nullopt.
 */
#include "update/FileDigest.h"

#include <QCryptographicHash>
#include <QFile>

namespace FileDigest {

std::optional<QString> sha256Hex(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(chunk.data(), chunk.size());
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        // The last chunk is usually shorter than the buffer, whose tail holds stale bytes.
        hash.addData(QByteArrayView(chunk.constData(), count));
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace FileDigest
