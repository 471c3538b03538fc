/*
 * Builds the details of one package from Homebrew's JSON, and formats its install size and checks
 * its homepage address. parse tries the first formula and then the first cask, filling the same
 * record from either through PackageDocument's field rules. Optional fields that cannot be read
 * become empty or absent instead of failing the parse. Only a document that cannot be read, or one
 * without a usable first entry in either list, gives no result.
 */
#include "PackageInfo.h"

#include "JSONExtraction.h"
#include "JsonLookup.h"
#include "PackageDocument.h"
#include "PackageKind.h"

#include <QJsonArray>
#include <QUrl>

#include <array>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> trimmedCaveats(const QJsonObject& package) {
    const std::optional<QString> caveats = JsonLookup::stringAt(package, "caveats"_L1);
    if (!caveats)
        return std::nullopt;
    // Caveats made only of white space become absent here, so a present value always has visible
    // text to show.
    QString trimmed = caveats->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString homepageOf(const QJsonObject& package) {
    return JsonLookup::stringAt(package, "homepage"_L1).value_or(QString());
}

QStringList caskDependencies(const QJsonObject& cask) {
    const std::optional<QJsonObject> dependsOn = JsonLookup::objectAt(cask, "depends_on"_L1);
    if (!dependsOn)
        return {};
    // Each list has its own fallback, so an unreadable "formula" list does not hide the casks.
    // Formula names come first in the result.
    return JsonLookup::stringListAt(*dependsOn, "formula"_L1).value_or(QStringList()) +
           JsonLookup::stringListAt(*dependsOn, "cask"_L1).value_or(QStringList());
}

} // namespace

bool PackageInfo::homepageIsValid() const {
    // Strict mode reports a malformed address as invalid. The default tolerant mode would correct
    // some mistakes, and the test would then pass for a text that differs from the stored one.
    const QUrl url(homepage, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // The host test refuses an address such as "https:page", which has an accepted scheme but
    // names no server.
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

std::optional<PackageInfo> PackageInfo::parse(const QByteArray& output) {
    const ParseResult<QJsonObject> top = JSONExtraction::readObject(output);
    if (!top)
        return std::nullopt;

    // The lists are looked up one by one instead of through PackageDocument::read, which would
    // reject output that lacks either of them.
    const std::optional<QJsonArray> formulae = JsonLookup::objectListAt(top.value(), "formulae"_L1);
    if (formulae && !formulae->isEmpty()) {
        const QJsonObject formula = formulae->first().toObject();
        // Only the first formula is examined. If it has no name, control falls through to the
        // casks, not to the next formula.
        if (const std::optional<QString> name = JsonLookup::stringAt(formula, "name"_L1)) {
            return PackageInfo{
                PackageDocument::formulaToken(formula, *name),
                *name,
                PackageKind::formula(),
                PackageDocument::formulaDetail(formula),
                homepageOf(formula),
                PackageDocument::formulaVersion(formula),
                JsonLookup::stringListAt(formula, "dependencies"_L1).value_or(QStringList()),
                formulaInstallSize(formula),
                trimmedCaveats(formula)};
        }
    }

    const std::optional<QJsonArray> casks = JsonLookup::objectListAt(top.value(), "casks"_L1);
    if (casks && !casks->isEmpty()) {
        const QJsonObject cask = casks->first().toObject();
        if (const std::optional<QString> token = JsonLookup::stringAt(cask, "token"_L1)) {
            // Values follow the member order, in which the kind comes third, unlike in
            // InstalledPackage. The absent value near the end is the install size, which is read
            // for formulae only.
            return PackageInfo{PackageDocument::caskToken(cask, *token),
                               PackageDocument::caskName(cask, *token),
                               PackageKind::app(),
                               PackageDocument::caskDetail(cask),
                               homepageOf(cask),
                               PackageDocument::caskVersion(cask),
                               caskDependencies(cask),
                               std::nullopt,
                               trimmedCaveats(cask)};
        }
    }
    return std::nullopt;
}

std::optional<QString> PackageInfo::formulaInstallSize(const QJsonObject& formula) {
    const std::optional<QJsonArray> installed = JsonLookup::objectListAt(formula, "installed"_L1);
    if (!installed)
        return std::nullopt;
    // The first keg with a numeric size decides the result; sizes of several kegs are not added
    // up.
    for (const QJsonValue keg : *installed) {
        const QJsonValue size = keg.toObject().value("installed_size"_L1);
        if (!size.isDouble())
            continue;
        // Out-of-range numbers would make the integer conversion undefined; report them as
        // the largest count instead.
        const double bytes = size.toDouble();
        // This lies just below the largest qint64, about 9.22e18, so any smaller positive value
        // converts without overflow.
        constexpr double limit = 9.2e18;
        if (bytes >= limit)
            return formatBytes(std::numeric_limits<qint64>::max());
        // Hugely negative numbers become 0, which formatBytes shows as none(), the same as it does
        // for other negative counts.
        return formatBytes(bytes <= -limit ? 0 : qint64(bytes));
    }
    return std::nullopt;
}

QString PackageInfo::formatBytes(qint64 bytes) {
    if (bytes < 1)
        return PackageDocument::none();
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    static constexpr std::array<const char*, 5> units = {"B", "KB", "MB", "GB", "TB"};
    // The first division already gives kilobytes, hence the starting index of 1: 1536 bytes is 1.5
    // with "KB". 1048524 bytes is about 1023.949, which rounds to 1023.9 and is not promoted.
    double value = double(bytes) / 1024.0;
    size_t unit = 1;
    // Promote when the one-decimal text would read 1024.0 (1048575 bytes is "1.0 MB", not
    // "1024.0 KB").
    while (std::round(value * 10.0) >= 1024.0 * 10.0 && unit < units.size() - 1) {
        value /= 1024.0;
        // The index stops at the last unit, so larger sizes only grow in number, as in "2048.0
        // TB".
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1StringView(units[unit]));
}
