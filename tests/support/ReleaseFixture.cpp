/*
 * Builds the zip archives, bundle folders and HTTP routes with which a test plays a release host
 * on a local server. bundleEntries() describes a bundle, zipArchive() turns such a list into bytes
 * in memory, and publishArchive() serves bytes like these. The path functions spell the addresses
 * for both sides: the publish methods register routes under them and build links from them, and
 * their leading parts have to agree with the bases in endpoints(). Each publish method sets just
 * its own routes, so a test combines the ones its case needs.
 */
#include "ReleaseFixture.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// Reports the whole block as taken; libarchive treats a negative count as a failed write.
la_ssize_t appendToBuffer(archive*, void* buffer, const void* data, size_t size) {
    static_cast<QByteArray*>(buffer)->append(static_cast<const char*>(data), qsizetype(size));
    return la_ssize_t(size);
}

} // namespace

QByteArray zipArchive(const QList<ZipEntry>& entries) {
    // Declared before the writer so that it outlives it: freeing a writer that is still open
    // closes it, which can append here once more.
    QByteArray bytes;
    const std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
    bool ok = archive_write_set_format_zip(writer.get()) == ARCHIVE_OK &&
              archive_write_open2(writer.get(), &bytes, nullptr, appendToBuffer, nullptr,
                                  nullptr) == ARCHIVE_OK;
    for (const ZipEntry& item : entries) {
        // Stopping before the next entry is allocated leaves nothing to free on this path.
        if (!ok)
            break;
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.constData());
        // A folder gets 0755 whatever its `permissions` says; the file type is set separately.
        archive_entry_set_perm(entry, mode_t(item.folder ? 0755 : item.permissions));
        archive_entry_set_mtime(entry, 1700000000, 0);
        archive_entry_set_filetype(entry, item.folder ? AE_IFDIR : AE_IFREG);
        if (!item.folder)
            archive_entry_set_size(entry, item.content.size());
        ok = archive_write_header(writer.get(), entry) == ARCHIVE_OK;
        // A short write counts as failure, and the entry is still freed below because nothing
        // returns in between.
        if (ok && !item.folder)
            ok = archive_write_data(writer.get(), item.content.constData(),
                                    size_t(item.content.size())) == item.content.size();
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory, without which the bytes are not a complete
    // archive. The call stands left of && so that it also runs after an earlier failure.
    ok = archive_write_close(writer.get()) == ARCHIVE_OK && ok;
    return ok ? bytes : QByteArray();
}

// The prefix is joined as it stands, so it needs its own trailing slash: "folder/" gives
// "folder/Cellarix.app/VERSION". VERSION keeps the default mode 0644 and holds the version without
// a newline.
QList<ZipEntry> bundleEntries(const QByteArray& prefix, const QByteArray& version) {
    return {
        {prefix + "Cellarix.app/", {}, 0755, true},
        {prefix + "Cellarix.app/cellarix", "#!/bin/sh\necho Cellarix " + version + "\n", 0755},
        {prefix + "Cellarix.app/VERSION", version},
    };
}

QString installBundle(const QString& folder, const QByteArray& version) {
    const QString bundle = folder + QStringLiteral("/Cellarix.app");
    // mkpath() also succeeds when the folder exists, so a second call for the same folder replaces
    // the bundle's VERSION.
    if (!QDir().mkpath(bundle) ||
        TestSupport::writeExecutable(bundle, QStringLiteral("cellarix"), "#!/bin/sh\n").isEmpty())
        return {};
    QFile file(bundle + QStringLiteral("/VERSION"));
    const bool written = file.open(QIODevice::WriteOnly) && file.write(version) == version.size();
    return written ? bundle : QString();
}

// The server is declared before m_listening in the class and is therefore constructed before
// listen() is called on it.
ReleaseFixture::ReleaseFixture() : m_listening(m_server.listen()) {}

// The bases match the path functions: "/api" starts apiPath(), "/site" starts checksumsPath(), and
// the release pages and fallback downloads hang directly below the server's root.
AppUpdate::Endpoints ReleaseFixture::endpoints() const {
    return {QStringLiteral("cellarix/Cellarix"), m_server.url(QStringLiteral("/api")),
            m_server.url(), m_server.url(QStringLiteral("/site"))};
}

void ReleaseFixture::configure(ModelConfig& config) const {
    config.releaseEndpoints = endpoints();
}

QString ReleaseFixture::apiPath() {
    return QStringLiteral("/api/repos/cellarix/Cellarix/releases/latest");
}

QString ReleaseFixture::pagePath() {
    return QStringLiteral("/cellarix/Cellarix/releases/latest");
}

QString ReleaseFixture::tagPagePath(const QString& tag) {
    return QStringLiteral("/cellarix/Cellarix/releases/tag/") + tag;
}

QString ReleaseFixture::checksumsPath() {
    return QStringLiteral("/site/downloads/SHA256SUMS.txt");
}

QString ReleaseFixture::assetPath(const QString& tag) {
    return QStringLiteral("/assets/") + AppUpdate::assetFileName(tag);
}

QString ReleaseFixture::storedArchivePath(const QString& tag) {
    return QStringLiteral("/storage/") + AppUpdate::assetFileName(tag);
}

QString ReleaseFixture::fallbackArchivePath(const QString& tag) {
    return QStringLiteral("/cellarix/Cellarix/releases/download/%1/%2")
        .arg(tag, AppUpdate::assetFileName(tag));
}

void ReleaseFixture::publishRelease(const QString& tag, bool withZip) {
    QJsonArray assets;
    // The notes asset comes first, so a reader that takes the first asset instead of looking for
    // the archive's name gets the wrong file.
    assets.append(QJsonObject{
        {QStringLiteral("name"), QStringLiteral("NOTES.txt")},
        {QStringLiteral("browser_download_url"),
         m_server.url(QStringLiteral("/assets/NOTES.txt")).toString()},
    });
    if (withZip)
        assets.append(QJsonObject{
            {QStringLiteral("name"), AppUpdate::assetFileName(tag)},
            {QStringLiteral("browser_download_url"), m_server.url(assetPath(tag)).toString()},
        });
    const QJsonObject release{
        {QStringLiteral("tag_name"), tag},
        {QStringLiteral("name"), QStringLiteral("Cellarix ") + AppUpdate::displayVersion(tag)},
        {QStringLiteral("assets"), assets},
    };
    m_server.setRoute(apiPath(), {200,
                                  {{"Content-Type", "application/json"}},
                                  QJsonDocument(release).toJson(QJsonDocument::Compact)});
}

// Uses the same path as publishRelease(). The body is the same JSON for each status, so just the
// status code tells the cases apart.
void ReleaseFixture::failAPI(int status) {
    m_server.setRoute(apiPath(), {status,
                                  {{"Content-Type", "application/json"}},
                                  R"({"message":"API rate limit exceeded"})"});
}

void ReleaseFixture::publishReleasePage(const QString& tag) {
    // The tag is carried by the address of the redirect's target; the page body does not mention
    // it.
    m_server.setRedirect(pagePath(), m_server.url(tagPagePath(tag)));
    m_server.setRoute(tagPagePath(tag),
                      {200, {{"Content-Type", "text/html"}}, "<html>release</html>"});
}

void ReleaseFixture::publishArchive(const QString& tag, const QByteArray& archive) {
    // Like GitHub, the download addresses redirect to the storage host.
    const QString stored = storedArchivePath(tag);
    m_server.setRoute(stored, {200, {{"Content-Type", "application/zip"}}, archive});
    m_server.setRedirect(assetPath(tag), m_server.url(stored));
    m_server.setRedirect(fallbackArchivePath(tag), m_server.url(stored));
}

void ReleaseFixture::publishChecksums(const QByteArray& text) {
    m_server.setRoute(checksumsPath(), {200, {{"Content-Type", "text/plain"}}, text});
}
