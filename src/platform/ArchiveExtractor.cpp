#include "platform/ArchiveExtractor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace ArchiveExtractor {

namespace {

struct ReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReadDeleter>;
using Writer = std::unique_ptr<archive, WriteDeleter>;

// Link resolution gives up after as many hops as the kernel allows (ELOOP).
constexpr int maximumLinkHops = 40;

// What the check of one entry needs to know, kept from the first pass to compare the second.
struct Entry {
    QByteArray key; // relative path without "." parts or a trailing slash
    mode_t type = 0;
    QByteArray symlink;

    bool operator==(const Entry&) const = default;
};

// The messages of the unpacker, for translation.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ArchiveExtractor)
};

QString shown(const QByteArray& name) {
    return Text::tr("“%1”").arg(QString::fromUtf8(name));
}

QString libarchiveError(archive* a, const QString& fallback) {
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : fallback;
}

// The key of a relative name: "." and empty parts dropped; none for an absolute name or one
// with a ".." part.
std::optional<QByteArray> keyOf(const QByteArray& name) {
    if (name.startsWith('/'))
        return std::nullopt;
    QList<QByteArray> parts;
    for (const QByteArray& part : name.split('/')) {
        if (part == "..")
            return std::nullopt;
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    }
    return parts.join('/');
}

// Follows `target` from the folder `position` through the archive's own symbolic links, as the
// file system will once everything is unpacked. False when the walk leaves the destination
// folder or loops.
bool staysInside(QList<QByteArray>& position, const QByteArray& target,
                 const QHash<QByteArray, QByteArray>& links, int& hops) {
    if (target.startsWith('/'))
        return false;
    for (const QByteArray& part : target.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (position.isEmpty())
                return false;
            position.removeLast();
            continue;
        }
        position.append(part);
        const auto link = links.constFind(position.join('/'));
        if (link == links.cend())
            continue;
        if (++hops > maximumLinkHops)
            return false;
        position.removeLast();
        if (!staysInside(position, *link, links, hops))
            return false;
    }
    return true;
}

// Reads one entry's name, type and links, refusing what may not be unpacked on its own.
std::optional<Entry> describe(archive_entry* header, QString& error) {
    const char* rawName = archive_entry_pathname(header);
    if (!rawName || !*rawName) {
        error = Text::tr("The archive holds an entry without a readable name.");
        return std::nullopt;
    }
    const QByteArray name(rawName);
    const std::optional<QByteArray> key = keyOf(name);
    if (!key) {
        error = Text::tr("The archive entry %1 would be written outside the destination "
                         "folder.")
                    .arg(shown(name));
        return std::nullopt;
    }
    Entry entry;
    entry.key = *key;
    entry.type = archive_entry_filetype(header);
    if (archive_entry_hardlink(header)) {
        // Zip archives carry no hard links; an entry claiming one is not a release archive.
        error = Text::tr("The archive entry %1 is a hard link, which an application "
                         "bundle never holds.")
                    .arg(shown(name));
        return std::nullopt;
    }
    if (entry.type == AE_IFLNK) {
        const char* symlink = archive_entry_symlink(header);
        entry.symlink = symlink ? QByteArray(symlink) : QByteArray();
        if (entry.symlink.isEmpty() || entry.symlink.startsWith('/')) {
            error = Text::tr("The archive entry %1 is a link to %2, outside the "
                             "destination folder.")
                        .arg(shown(name), shown(entry.symlink));
            return std::nullopt;
        }
    } else if (entry.type != AE_IFREG && entry.type != AE_IFDIR) {
        error = Text::tr("The archive entry %1 is a special file, which an application "
                         "bundle never holds.")
                    .arg(shown(name));
        return std::nullopt;
    }
    if (entry.key.isEmpty() && entry.type != AE_IFDIR) {
        error = Text::tr("The archive entry %1 has no file name.").arg(shown(name));
        return std::nullopt;
    }
    return entry;
}

QString openZip(archive* reader, const QString& archivePath) {
    archive_read_support_format_zip(reader);
    if (archive_read_open_filename(reader, QFile::encodeName(archivePath).constData(), 65536) !=
        ARCHIVE_OK)
        return Text::tr("Could not open the archive %1: %2")
            .arg(archivePath, libarchiveError(reader, Text::tr("unreadable")));
    return {};
}

// Reads the next header and checks it; `entry` stays empty at the end of the archive.
QString nextEntry(archive* reader, archive_entry*& header, std::optional<Entry>& entry) {
    const int status = archive_read_next_header(reader, &header);
    if (status == ARCHIVE_EOF)
        return {};
    if (status < ARCHIVE_WARN)
        return Text::tr("The archive is damaged: %1")
            .arg(libarchiveError(reader, Text::tr("unreadable entry")));
    QString error;
    entry = describe(header, error);
    return entry ? QString() : error;
}

// The most an archive of `archiveSize` bytes may unpack to under `limits`.
qint64 unpackBudget(qint64 archiveSize, const Limits& limits) {
    const qint64 size = std::max<qint64>(archiveSize, 1);
    if (limits.ratio <= 0 || size > limits.totalBytes / limits.ratio)
        return limits.totalBytes;
    return std::min(limits.totalBytes, size * limits.ratio);
}

QString tooLarge(qint64 budget) {
    return Text::tr("The archive unpacks to more than %1 bytes, far more than an "
                    "application folder holds.")
        .arg(budget);
}

// Reads (and so decompresses) the current entry's data block by block, counting it against
// `budget`: more than that gives `overLimit`, and each block is handed to `onBlock`, whose error
// (non-empty) stops the read.
template <typename OnBlock>
QString readData(archive* reader, qint64& budget, const QString& overLimit, OnBlock onBlock) {
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return {};
        if (status < ARCHIVE_WARN)
            return Text::tr("The archive is damaged: %1")
                .arg(libarchiveError(reader, Text::tr("unreadable data")));
        if (qint64(size) > budget)
            return overLimit;
        budget -= qint64(size);
        if (QString error = onBlock(block, size, offset); !error.isEmpty())
            return error;
    }
}

// Measures the current entry's data: the headers' sizes are only claims.
QString measure(archive* reader, qint64& budget) {
    return readData(reader, budget, tooLarge(budget),
                    [](const void*, size_t, la_int64_t) { return QString(); });
}

// First pass: reads every header and all data and checks the archive as a whole. `budget`
// comes back less what the archive unpacks to.
QString survey(const QString& archivePath, QList<Entry>& entries, qint64& budget) {
    const Reader reader(archive_read_new());
    if (QString error = openZip(reader.get(), archivePath); !error.isEmpty())
        return error;
    for (;;) {
        archive_entry* header = nullptr;
        std::optional<Entry> entry;
        if (QString error = nextEntry(reader.get(), header, entry); !error.isEmpty())
            return error;
        if (!entry)
            break;
        entries.append(*entry);
        if (entry->type == AE_IFREG) {
            if (QString error = measure(reader.get(), budget); !error.isEmpty())
                return error;
        }
    }

    QHash<QByteArray, QByteArray> symlinks;
    QSet<QByteArray> seen;
    for (const Entry& entry : entries) {
        if (entry.key.isEmpty())
            continue;
        if (seen.contains(entry.key))
            return Text::tr("The archive lists %1 more than once.").arg(shown(entry.key));
        seen.insert(entry.key);
        if (entry.type == AE_IFLNK)
            symlinks.insert(entry.key, entry.symlink);
    }
    for (const Entry& entry : entries) {
        // Nothing may be unpacked through a link: the link could lead anywhere at that moment.
        const QList<QByteArray> parts = entry.key.split('/');
        for (qsizetype depth = 1; depth < parts.size(); ++depth) {
            if (symlinks.contains(parts.first(depth).join('/')))
                return Text::tr("The archive entry %1 lies behind a link.").arg(shown(entry.key));
        }
        if (symlinks.contains(entry.key)) {
            QList<QByteArray> position = parts;
            position.removeLast();
            int hops = 0;
            if (!staysInside(position, entry.symlink, symlinks, hops))
                return Text::tr("The archive entry %1 is a link to %2, outside the "
                                "destination folder.")
                    .arg(shown(entry.key), shown(entry.symlink));
        }
    }
    return {};
}

// Copies the current entry's data, never more in all than the survey measured (`remaining`).
QString copyData(archive* reader, archive* writer, qint64& remaining, const QString& changed) {
    return readData(reader, remaining, changed,
                    [writer](const void* block, size_t size, la_int64_t offset) {
                        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
                            return Text::tr("Could not write a file: %1")
                                .arg(libarchiveError(writer, Text::tr("write error")));
                        return QString();
                    });
}

// Second pass: unpacks the surveyed entries below `root`, checking that the archive still
// holds exactly them and no more than `surveyedBytes` of data.
QString unpack(const QString& archivePath, const QByteArray& root, const QList<Entry>& surveyed,
               qint64 surveyedBytes) {
    const Reader reader(archive_read_new());
    if (QString error = openZip(reader.get(), archivePath); !error.isEmpty())
        return error;
    const Writer writer(archive_write_disk_new());
    // Absolute names are refused by our own check; the destination prefix makes every name
    // absolute, so libarchive's own no-absolute-paths guard cannot be used without changing the
    // process-wide working folder.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    const QString changed = Text::tr("The archive changed while it was being unpacked.");
    qsizetype index = 0;
    for (;;) {
        archive_entry* header = nullptr;
        std::optional<Entry> entry;
        if (QString error = nextEntry(reader.get(), header, entry); !error.isEmpty())
            return error;
        if (!entry)
            break;
        if (index >= surveyed.size() || !(*entry == surveyed[index++]))
            return changed;
        if (entry->key.isEmpty())
            continue;
        archive_entry_set_pathname(header, (root + '/' + entry->key).constData());
        if (archive_write_header(writer.get(), header) < ARCHIVE_WARN)
            return Text::tr("Could not unpack %1: %2")
                .arg(shown(entry->key), libarchiveError(writer.get(), Text::tr("write error")));
        if (archive_entry_size(header) > 0) {
            if (QString copyError = copyData(reader.get(), writer.get(), surveyedBytes, changed);
                !copyError.isEmpty())
                return copyError;
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            return Text::tr("Could not unpack %1: %2")
                .arg(shown(entry->key), libarchiveError(writer.get(), Text::tr("write error")));
    }
    if (index != surveyed.size())
        return changed;
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return Text::tr("Could not finish unpacking: %1")
            .arg(libarchiveError(writer.get(), Text::tr("write error")));
    return {};
}

} // namespace

QString extractZip(const QString& archivePath, const QString& targetFolder, const Limits& limits) {
    // The destination without links in its own path, so that libarchive's guard against
    // unpacking through links only ever meets links the archive created.
    const QFileInfo target(targetFolder);
    const QString root = target.canonicalFilePath();
    if (root.isEmpty() || !target.isDir())
        return Text::tr("The destination folder %1 does not exist.").arg(targetFolder);
    const qint64 budget = unpackBudget(QFileInfo(archivePath).size(), limits);
    qint64 left = budget;
    QList<Entry> entries;
    if (QString error = survey(archivePath, entries, left); !error.isEmpty())
        return error;
    return unpack(archivePath, QFile::encodeName(root), entries, budget - left);
}

} // namespace ArchiveExtractor
