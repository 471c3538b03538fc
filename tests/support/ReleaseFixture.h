#pragma once

#include "LocalHttpServer.h"
#include "model/ModelConfig.h"
#include "update/AppUpdate.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a zip archive written by a test: a regular file (with its mode) or a folder.
struct ZipEntry {
    QByteArray name;
    QByteArray content;
    int permissions = 0644;
    bool folder = false;
};

// A zip archive holding exactly `entries`, names as given, written with libarchive; empty when
// writing fails.
QByteArray zipArchive(const QList<ZipEntry>& entries);

// The entries of a release bundle "Cellarix.app" below `prefix` ("" or "folder/"): its
// executable and a VERSION file holding `version`.
QList<ZipEntry> bundleEntries(const QByteArray& prefix, const QByteArray& version);

// Makes <folder>/Cellarix.app, an installed bundle of `version` (its executable and a VERSION
// file), and returns its path; empty when a file could not be written.
QString installBundle(const QString& folder, const QByteArray& version);

// GitHub's release feed and pages and the project's download site, laid out on a local server
// the way the real hosts lay them out, for the release repository "cellarix/Cellarix".
class ReleaseFixture {
public:
    ReleaseFixture();

    bool isListening() const { return m_listening; }
    LocalHttpServer& server() { return m_server; }
    AppUpdate::Endpoints endpoints() const;
    // Points the model's release endpoints at this server.
    void configure(ModelConfig& config) const;

    // Server paths of each resource.
    static QString apiPath();
    static QString pagePath();
    static QString tagPagePath(const QString& tag);
    static QString checksumsPath();
    // Where the release JSON's zip asset points.
    static QString assetPath(const QString& tag);
    // Where both archive addresses redirect to, the storage host that sends the bytes.
    static QString storedArchivePath(const QString& tag);
    // Where GitHub serves a release's archive by tag (the URL used when the JSON has no zip).
    static QString fallbackArchivePath(const QString& tag);

    // The latest-release JSON with a notes asset and, when `withZip`, the zip asset.
    void publishRelease(const QString& tag, bool withZip = true);
    // The latest-release API answers `status` (for example 403, rate limited).
    void failAPI(int status);
    // The latest-release page redirects to the page of `tag`.
    void publishReleasePage(const QString& tag);
    // The archive at the asset and fallback paths of `tag`.
    void publishArchive(const QString& tag, const QByteArray& archive);
    // SHA256SUMS.txt with `text` as its body.
    void publishChecksums(const QByteArray& text);

private:
    LocalHttpServer m_server;
    bool m_listening = false;
};
