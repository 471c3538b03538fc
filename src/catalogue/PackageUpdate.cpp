/*
 * Decodes Homebrew's report of outdated packages into a sorted list and builds the upgrade command
 * for each. parse runs decodeList on the formulae and then the casks, and decodeList runs
 * decodeUpdate on each element. The first error travels up unchanged and no partial list is
 * returned. This is stricter than InstalledPackage, which skips records it cannot use.
 */
#include "PackageUpdate.h"

#include "JSONExtraction.h"
#include "JsonLookup.h"
#include "PackageKind.h"
#include "PackageName.h"
#include "PackageSort.h"

#include <QCoreApplication>
#include <QJsonArray>

using namespace Qt::StringLiterals;

// The messages, for translation; the English text is the source.
struct PackageUpdateText {
    Q_DECLARE_TR_FUNCTIONS(PackageUpdate)
};

QString PackageUpdate::id() const {
    // The id keeps the full name, so packages of the same kind and short name from two taps remain
    // separate rows.
    return PackageKind::identity(kind, name);
}

QString PackageUpdate::displayName() const {
    return PackageName::shortName(name);
}

bool PackageUpdate::valid() const {
    return PackageName::isValid(name);
}

QStringList PackageUpdate::arguments() const {
    // The name loses its tap here: the formula "local/test/tinyhello" gives "upgrade",
    // "--formula", "tinyhello".
    const QString command = PackageName::shortName(name);
    // Casks get their own list because PackageKind::arguments has no place for the extra "--force"
    // option.
    if (kind == PackageKind::app())
        return {QStringLiteral("upgrade"), QStringLiteral("--cask"), QStringLiteral("--force"),
                command};
    return PackageKind::arguments(QStringLiteral("upgrade"), kind, command);
}

namespace {

using Decoded = ParseResult<PackageUpdate>;

// Strict decoding of one element: every required key must hold exactly the type Homebrew
// prints, so that a changed format is reported instead of half-read.
Decoded decodeUpdate(const QJsonValue& element, QLatin1StringView list, qsizetype index,
                     const QString& kind) {
    const auto fail = [&](const QString& problem) {
        // The position is shown counting from one, so index 0 of the formulae reads: item 1 of
        // "formulae" has no "name" text.
        return Decoded::failure(JSONExtraction::corruptData(
            PackageUpdateText::tr("item %1 of \"%2\" %3").arg(index + 1).arg(list).arg(problem)));
    };
    if (!element.isObject())
        return fail(PackageUpdateText::tr("is not an object"));
    const QJsonObject object = element.toObject();

    // Only the type is checked. An empty name passes here, and valid() then returns false for it.
    const std::optional<QString> name = JsonLookup::stringAt(object, "name"_L1);
    if (!name)
        return fail(PackageUpdateText::tr("has no \"name\" text"));

    // A list of strings, or else a single string standing for a one-element list.
    std::optional<QStringList> installed =
        JsonLookup::stringListAt(object, "installed_versions"_L1);
    // A list with one element that is not a string fails both look-ups, so it is reported as an
    // error, not shortened.
    if (!installed) {
        if (std::optional<QString> single = JsonLookup::stringAt(object, "installed_versions"_L1))
            installed = QStringList{*single};
    }
    if (!installed)
        return fail(PackageUpdateText::tr("has no \"installed_versions\" list or text"));

    const std::optional<QString> current = JsonLookup::stringAt(object, "current_version"_L1);
    if (!current)
        return fail(PackageUpdateText::tr("has no \"current_version\" text"));

    // The raw value is read because a missing or null "pinned" is allowed and means false, while a
    // wrong type such as 1 must be an error. JsonLookup would make these cases look the same.
    const QJsonValue pinned = object.value("pinned"_L1);
    if (!pinned.isUndefined() && !pinned.isNull() && !pinned.isBool())
        return fail(PackageUpdateText::tr("has a \"pinned\" value that is not true or false"));

    return Decoded::success(PackageUpdate{*name, *installed, *current, pinned.toBool(false), kind});
}

using DecodedList = ParseResult<QList<PackageUpdate>>;

// Decodes the whole list at `key`, or fails with the first element's error.
DecodedList decodeList(const QJsonObject& top, QLatin1StringView key, const QString& kind) {
    // JsonLookup::objectListAt would reject the list without telling which element is wrong.
    // Checking only for an array here lets decodeUpdate name the item.
    const QJsonValue value = top.value(key);
    if (!value.isArray())
        return DecodedList::failure(JSONExtraction::corruptData(
            PackageUpdateText::tr("\"%1\" is missing or not a list").arg(key)));
    const QJsonArray array = value.toArray();
    QList<PackageUpdate> updates;
    updates.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        Decoded decoded = decodeUpdate(array.at(index), key, index, kind);
        if (!decoded)
            return DecodedList::failure(decoded.error());
        updates.append(decoded.takeValue());
    }
    return DecodedList::success(std::move(updates));
}

} // namespace

ParseResult<QList<PackageUpdate>> PackageUpdate::parse(const QByteArray& output) {
    const ParseResult<QJsonObject> top = JSONExtraction::readObject(output);
    if (!top)
        return DecodedList::failure(top.error());
    // Formulae are decoded and checked first, so when both lists are faulty the error for the
    // formulae is the one returned.
    DecodedList formulae = decodeList(top.value(), "formulae"_L1, PackageKind::formula());
    if (!formulae)
        return formulae;
    DecodedList casks = decodeList(top.value(), "casks"_L1, PackageKind::app());
    if (!casks)
        return casks;
    // Formulae must precede casks in this sum, since the sort leaves equal names in their incoming
    // order.
    QList<PackageUpdate> updates = formulae.takeValue() + casks.takeValue();
    PackageSort::sortByName(updates);
    return DecodedList::success(std::move(updates));
}
