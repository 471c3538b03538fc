#include "platform/TemporaryFile.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fresh UUID makes a collision practically impossible; the few retries only cover a name that
// something else created first, which O_EXCL refuses to reuse.
constexpr int attempts = 4;

} // namespace

QString TemporaryFile::uniquePath(const QString& directory, const QString& prefix,
                                  const QString& suffix) {
    return QDir(directory).filePath(QStringLiteral("Cellarix-") + prefix +
                                    QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                    suffix);
}

std::shared_ptr<TemporaryFile> TemporaryFile::create(const QString& prefix, const QString& suffix,
                                                     QString* error) {
    // Qt reports a TMPDIR that does not exist as an empty path, which would mean the current
    // directory; like mktemp, refuse instead.
    const QString directory = QDir::tempPath();
    int lastError = ENOENT;
    for (int attempt = 0; !directory.isEmpty() && attempt < attempts; ++attempt) {
        const QString path = uniquePath(directory, prefix, suffix);
        const int fd =
            ::open(QFile::encodeName(path).constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            lastError = errno;
            if (lastError == EEXIST)
                continue;
            break;
        }
        // The umask may only take permissions away, but make the mode exact all the same.
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        ::close(fd);
        return std::shared_ptr<TemporaryFile>(new TemporaryFile(path));
    }
    if (error) {
        const QString shown = directory.isEmpty() ? qEnvironmentVariable("TMPDIR") : directory;
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(shown),
                                              QString::fromLocal8Bit(std::strerror(lastError)));
    }
    return nullptr;
}

TemporaryFile::~TemporaryFile() {
    remove();
}

std::optional<QByteArray> TemporaryFile::readAll() const {
    QFile file(m_path);
    if (m_removed || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

void TemporaryFile::remove() {
    if (m_removed)
        return;
    m_removed = true;
    QFile::remove(m_path);
}
