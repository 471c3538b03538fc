#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// The pure rules of the self-update: where release data lives, how tags and versions are read
// and compared, how the release archive is named and how the checksum list is parsed. No state,
// no network access.
namespace AppUpdate {

// Where release information, archives and checksums are fetched from. `standard()` is built
// from the configured hosts and is HTTPS only; tests point the fields at a local server.
struct Endpoints {
    // "owner/name" of the release repository.
    QString repo;
    // Scheme and host (optionally a port and a base path) of GitHub's REST API.
    QUrl apiBase;
    // Scheme and host of GitHub's web site (release pages and release downloads).
    QUrl webBase;
    // The project's download site; the checksum list lives below it.
    QUrl downloadSite;

    // The configured endpoints; a malformed or non-HTTPS setting stops the program.
    static Endpoints standard();

    bool operator==(const Endpoints&) const = default;
};

// The configured release repository, "owner/name".
QString repo();

// GitHub's latest-release endpoint of the repository.
QUrl latestReleaseAPI();
QUrl latestReleaseAPI(const Endpoints& endpoints);

// GitHub's web page of the latest release; it redirects to ".../releases/tag/<tag>".
QUrl latestReleasePage();
QUrl latestReleasePage(const Endpoints& endpoints);

// The published checksum list, "/downloads/SHA256SUMS.txt" on the download site.
QUrl checksumsURL();
QUrl checksumsURL(const Endpoints& endpoints);

// The numeric components of a version text ("v1.10-rc1" gives 1, 10); empty without digits.
QList<qint64> versionComponents(QStringView text);

// True only when both texts have components and `a` is greater, missing places counting as 0.
bool isNewer(QStringView a, QStringView than);

// The "tag_name" of a latest-release answer, unless missing, blank or not such JSON.
std::optional<QString> tagName(const QByteArray& latestReleaseJSON);

// The download URL of the first asset whose name ends in ".zip" (any case) and whose URL is an
// absolute http(s) URL; none when no asset qualifies.
std::optional<QUrl> zipAssetURL(const QByteArray& latestReleaseJSON);

// The tag at the end of a release page's final URL (".../tag/<tag>" with a version in it).
std::optional<QString> tag(const std::optional<QUrl>& releasePageURL);

// The tag without surrounding spaces and tabs and without one leading "v" or "V".
QString displayVersion(QStringView tag);

// "Cellarix-<display version>.zip", the name of a release's archive and its checksum line.
QString assetFileName(QStringView tag);

// GitHub's release-download URL of the archive of `tag`; none when it does not form a URL.
std::optional<QUrl> fallbackZipURL(const QString& tag);
std::optional<QUrl> fallbackZipURL(const QString& tag, const Endpoints& endpoints);

// File name → lower-case hex SHA-256 digest of every well-formed line; later lines win.
QMap<QString, QString> parseChecksums(QStringView text);

} // namespace AppUpdate
