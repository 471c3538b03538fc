/*
 * Builds the release URLs and interprets what comes back from them: release JSON, the final
 * address of the release page, version texts and the checksum list. URLs are made by appending a
 * path to a base from Endpoints, and the overloads without an Endpoints argument use the
 * configured set. Bad configuration ends the program, whereas bad remote data yields an empty
 * result that the caller must handle. Tags are passed on as received, and the display form is
 * derived from them where it is needed.
 */
#include "update/AppUpdate.h"

#include "console/ConsoleText.h"

#include "BuildSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace AppUpdate {

namespace {

// A configured host ("api.github.com") or site ("https://example.org/base") as an HTTPS base.
QUrl httpsBase(const char* setting) {
    QString text = QString::fromUtf8(setting).trimmed();
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    const QUrl url(text, QUrl::StrictMode);
    // A query or fragment is refused because paths are appended to the base as text and would end
    // up inside it.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        url.hasQuery() || url.hasFragment())
        qFatal("Release endpoint setting \"%s\" is not an https URL", setting);
    return url;
}

// `path` (starting with "/") below `base`, parsed strictly; none when it does not parse.
std::optional<QUrl> below(const QUrl& base, const QString& path) {
    // toEncoded() yields pure ASCII, so reading it as Latin-1 loses nothing.
    QString text = QString::fromLatin1(base.toEncoded());
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    text += path;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

// An endpoint URL: one that does not parse is a programming error.
QUrl endpoint(const QUrl& base, const QString& path) {
    // Suited to paths made from configuration. A path holding a tag from the network goes through
    // below() directly, so that an odd tag cannot end the program.
    const std::optional<QUrl> url = below(base, path);
    if (!url)
        qFatal("Release endpoint \"%s%s\" is not a valid URL", qPrintable(base.toString()),
               qPrintable(path));
    return *url;
}

// The category test takes in Unicode spaces such as the no-break space, but not line or paragraph
// separators.
bool isSpaceOrTab(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Trims spaces and tabs (not line breaks) from both ends.
QStringView trimmedSpacesAndTabs(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Expects the 64 digits of a SHA-256 value (32 bytes, two digits each). Upper case fails, so
// callers lower the text first.
bool isLowerHexDigest(QStringView digest) {
    if (digest.size() != 64)
        return false;
    for (const QChar c : digest) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

// Valid JSON whose top level is an array is turned down as well, so callers can look up keys
// straight away.
std::optional<QJsonObject> topLevelObject(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

Endpoints Endpoints::standard() {
    // Built on the first call and reused afterwards, so a bad setting stops the program at the
    // first use of the endpoints, not at start-up.
    static const Endpoints configured = [] {
        Endpoints endpoints;
        endpoints.repo = QString::fromUtf8(BuildSettings::releaseOwner) + QLatin1Char('/') +
                         QString::fromUtf8(BuildSettings::releaseRepo);
        endpoints.apiBase = httpsBase(BuildSettings::githubApiHost);
        endpoints.webBase = httpsBase(BuildSettings::githubWebHost);
        endpoints.downloadSite = httpsBase(BuildSettings::downloadSite);
        return endpoints;
    }();
    return configured;
}

QString repo() {
    return Endpoints::standard().repo;
}

QUrl latestReleaseAPI() {
    return latestReleaseAPI(Endpoints::standard());
}

QUrl latestReleaseAPI(const Endpoints& endpoints) {
    return endpoint(endpoints.apiBase,
                    QLatin1String("/repos/") + endpoints.repo + QLatin1String("/releases/latest"));
}

QUrl latestReleasePage() {
    return latestReleasePage(Endpoints::standard());
}

QUrl latestReleasePage(const Endpoints& endpoints) {
    return endpoint(endpoints.webBase,
                    QLatin1Char('/') + endpoints.repo + QLatin1String("/releases/latest"));
}

QUrl checksumsURL() {
    return checksumsURL(Endpoints::standard());
}

QUrl checksumsURL(const Endpoints& endpoints) {
    return endpoint(endpoints.downloadSite, QStringLiteral("/downloads/SHA256SUMS.txt"));
}

QList<qint64> versionComponents(QStringView text) {
    // Surrounding white space and one leading "v" go first, since the scan below would stop at
    // either and find no components.
    QStringView rest = text.trimmed();
    if (rest.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        rest = rest.sliced(1);

    // The longest prefix of number characters (any script) and dots; a suffix after "-" or a
    // space is a pre-release or build label and does not count.
    qsizetype prefixEnd = 0;
    while (prefixEnd < rest.size()) {
        const QChar c = rest[prefixEnd];
        if (c == QLatin1Char('.')) {
            ++prefixEnd;
        } else if (c.isHighSurrogate() && prefixEnd + 1 < rest.size() &&
                   rest[prefixEnd + 1].isLowSurrogate()) {
            // A number character outside the 16-bit range takes two code units. Both are judged
            // and stepped over together, so the prefix never ends in the middle of a pair.
            if (!QChar::isNumber(QChar::surrogateToUcs4(c, rest[prefixEnd + 1])))
                break;
            prefixEnd += 2;
        } else if (c.isNumber()) {
            ++prefixEnd;
        } else {
            break;
        }
    }

    QList<qint64> components;
    for (const QStringView piece : rest.first(prefixEnd).split(QLatin1Char('.'))) {
        // Leading, trailing or doubled dots leave empty pieces, which add no component: "1..2"
        // gives 1, 2.
        if (piece.isEmpty())
            continue;
        // Only ASCII decimal numbers that fit a signed 64-bit integer convert.
        bool asciiDigits = true;
        // The prefix may hold digits of other scripts. Such a piece is left out rather than
        // converted.
        for (const QChar c : piece)
            asciiDigits = asciiDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const qint64 value = asciiDigits ? piece.toLongLong(&ok, 10) : 0;
        if (ok)
            components.append(value);
    }
    return components;
}

bool isNewer(QStringView a, QStringView than) {
    const QList<qint64> left = versionComponents(a);
    const QList<qint64> right = versionComponents(than);
    // A text without a readable version never counts as newer or older, so a garbled tag cannot
    // lead to an offer.
    if (left.isEmpty() || right.isEmpty())
        return false;
    const qsizetype length = std::max(left.size(), right.size());
    // The first differing place decides, compared as numbers: "1.10" beats "1.9" because 10 > 9.
    // "1.2" against "1.2.0" compares 0 with 0 in the last place and ends as equal, which is not
    // newer.
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 x = i < left.size() ? left[i] : 0;
        const qint64 y = i < right.size() ? right[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

std::optional<QString> tagName(const QByteArray& latestReleaseJSON) {
    const std::optional<QJsonObject> release = topLevelObject(latestReleaseJSON);
    if (!release)
        return std::nullopt;
    const QJsonValue value = release->value(QLatin1String("tag_name"));
    if (!value.isString())
        return std::nullopt;
    const QString tag = value.toString();
    // Trimming serves the blank test alone. The tag is returned untouched because the download URL
    // needs its exact text.
    if (trimmedSpacesAndTabs(tag).isEmpty())
        return std::nullopt;
    return tag;
}

std::optional<QUrl> zipAssetURL(const QByteArray& latestReleaseJSON) {
    const std::optional<QJsonObject> release = topLevelObject(latestReleaseJSON);
    if (!release)
        return std::nullopt;
    const QJsonValue assets = release->value(QLatin1String("assets"));
    if (!assets.isArray())
        return std::nullopt;
    // An element that is not an object turns into an empty one, has no name and is skipped. The
    // search goes on past unusable assets, so a later ".zip" can still be chosen.
    for (const QJsonValue asset : assets.toArray()) {
        const QJsonValue name = asset.toObject().value(QLatin1String("name"));
        const QJsonValue link = asset.toObject().value(QLatin1String("browser_download_url"));
        if (!name.isString() ||
            !name.toString().endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            continue;
        if (!link.isString())
            continue;
        // Only a web address is downloaded; a file: or other scheme from the answer is skipped.
        const QUrl url(link.toString(), QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (url.isValid() && !url.host().isEmpty() &&
            (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
            return url;
    }
    return std::nullopt;
}

std::optional<QString> tag(const std::optional<QUrl>& releasePageURL) {
    if (!releasePageURL)
        return std::nullopt;
    // For "/owner/name/releases/tag/v1.4" the last two parts are "tag" and "v1.4". Empty parts are
    // dropped, so a trailing slash does no harm.
    const QStringList parts =
        releasePageURL->path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The size test must come first, as it keeps the index of the last but one part in range.
    if (parts.size() < 2 || parts[parts.size() - 2] != QLatin1String("tag"))
        return std::nullopt;
    if (versionComponents(parts.last()).isEmpty())
        return std::nullopt;
    return parts.last();
}

QString displayVersion(QStringView tag) {
    QStringView version = trimmedSpacesAndTabs(tag);
    // Removes a single letter: "v1.4" becomes "1.4", but "vv1" becomes "v1".
    if (version.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        version = version.sliced(1);
    return version.toString();
}

QString assetFileName(QStringView tag) {
    return QLatin1String("Cellarix-") + displayVersion(tag) + QLatin1String(".zip");
}

std::optional<QUrl> fallbackZipURL(const QString& tag) {
    return fallbackZipURL(tag, Endpoints::standard());
}

std::optional<QUrl> fallbackZipURL(const QString& tag, const Endpoints& endpoints) {
    // The folder is the tag as it stands, while the file name uses the display version: "v1.4"
    // gives ".../releases/download/v1.4/Cellarix-1.4.zip".
    return below(endpoints.webBase, QLatin1Char('/') + endpoints.repo +
                                        QLatin1String("/releases/download/") + tag +
                                        QLatin1Char('/') + assetFileName(tag));
}

QMap<QString, QString> parseChecksums(QStringView text) {
    QMap<QString, QString> digests;
    qsizetype lineStart = 0;
    // Runs one step past the end, so a last line without a line break is handled too. The size
    // check in the condition below keeps that step from reading text[i].
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !ConsoleText::isLineBreak(text[i]))
            continue;
        const QStringView line = text.sliced(lineStart, i - lineStart);
        lineStart = i + 1;
        // Only the space character separates the digest from the name; tabs belong to a piece.
        const QList<QStringView> pieces = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Blank lines and lines with a lone word have no digest and name pair.
        if (pieces.size() < 2)
            continue;
        // Lowering before the check accepts upper-case digests and gives callers a single form to
        // compare with.
        const QString digest = pieces.first().toString().toLower();
        if (isLowerHexDigest(digest))
            digests.insert(pieces.last().toString(), digest);
    }
    return digests;
}

} // namespace AppUpdate
