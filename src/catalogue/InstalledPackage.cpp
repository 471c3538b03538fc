/*
 * Turns Homebrew's JSON for installed packages into a sorted list of records, and derives a
 * record's row id and uninstall command from its kind and token. parse has PackageDocument split
 * the output into formulae and casks, then hands each element to the matching helper. A helper
 * returns nothing for a record it cannot use, which shortens the list, while a document with the
 * wrong outline fails the whole parse.
 */
#include "InstalledPackage.h"

#include "JsonLookup.h"
#include "PackageDocument.h"
#include "PackageKind.h"
#include "PackageName.h"
#include "PackageSort.h"

using namespace Qt::StringLiterals;

QString InstalledPackage::id() const {
    return PackageKind::identity(kind, token);
}

bool InstalledPackage::canUninstall() const {
    return PackageName::isValid(token);
}

QStringList InstalledPackage::uninstallArguments() const {
    // The list is built for any token, valid or not; canUninstall is the separate test. A formula
    // with the token "wget" gives "uninstall", "--formula", "wget".
    return PackageKind::arguments(QStringLiteral("uninstall"), kind, token);
}

namespace {

std::optional<InstalledPackage> installedFormula(const QJsonObject& formula) {
    const std::optional<QString> name = JsonLookup::stringAt(formula, "name"_L1);
    // The look-up is all or nothing: one element that is not an object makes the whole list count
    // as missing, and the formula is then left out.
    const std::optional<QJsonArray> installed = JsonLookup::objectListAt(formula, "installed"_L1);
    // A nameless record names nothing to show or uninstall.
    if (!name || name->isEmpty() || !installed || installed->isEmpty())
        return std::nullopt;
    QStringList versions;
    for (const QJsonValue keg : *installed) {
        if (std::optional<QString> version = JsonLookup::stringAt(keg.toObject(), "version"_L1))
            versions.append(*version);
    }
    // The values are matched to the members by position: token, name, detail, version, kind. All
    // are strings, so two swapped ones would still compile.
    return InstalledPackage{PackageDocument::formulaToken(formula, *name), *name,
                            PackageDocument::formulaDetail(formula),
                            versions.join(QStringLiteral(", ")), PackageKind::formula()};
}

std::optional<InstalledPackage> installedCask(const QJsonObject& cask) {
    const std::optional<QString> token = JsonLookup::stringAt(cask, "token"_L1);
    if (!token || token->isEmpty())
        return std::nullopt;
    // Homebrew prints the installed version as one string (null when not installed); a list of
    // strings is accepted as well.
    QStringList versions;
    // A null fails both look-ups, so the list stays empty and the cask is dropped below.
    if (std::optional<QString> single = JsonLookup::stringAt(cask, "installed"_L1))
        versions.append(*single);
    else if (std::optional<QStringList> list = JsonLookup::stringListAt(cask, "installed"_L1))
        versions = *list;
    // A null QString compares equal to an empty one, so blank entries go too and cannot leave
    // stray separators in the joined text.
    versions.removeAll(QString());
    if (versions.isEmpty())
        return std::nullopt;
    return InstalledPackage{
        PackageDocument::caskToken(cask, *token), PackageDocument::caskName(cask, *token),
        PackageDocument::caskDetail(cask), versions.join(QStringLiteral(", ")), PackageKind::app()};
}

} // namespace

ParseResult<QList<InstalledPackage>> InstalledPackage::parse(const QByteArray& output) {
    const ParseResult<PackageDocument> document = PackageDocument::read(output);
    if (!document)
        return ParseResult<QList<InstalledPackage>>::failure(document.error());
    QList<InstalledPackage> packages;
    packages.reserve(document.value().formulae.size() + document.value().casks.size());
    for (const QJsonValue formula : document.value().formulae) {
        if (std::optional<InstalledPackage> package = installedFormula(formula.toObject()))
            packages.append(std::move(*package));
    }
    // Casks have to be appended after the formulae, because the stable sort keeps this order for
    // equal names.
    for (const QJsonValue cask : document.value().casks) {
        if (std::optional<InstalledPackage> package = installedCask(cask.toObject()))
            packages.append(std::move(*package));
    }
    PackageSort::sortByName(packages);
    return ParseResult<QList<InstalledPackage>>::success(std::move(packages));
}
