/*
 * Splits Homebrew's package JSON into its formula and cask lists and holds the fallback rules for
 * single fields. read is strict about the outline: both lists must be present, though either may
 * be empty. The field functions are lenient and replace a missing or wrongly typed value with a
 * substitute, so their callers have no error to handle.
 */
#include "PackageDocument.h"

#include "JSONExtraction.h"
#include "JsonLookup.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

// The messages, for translation; the English text is the source.
struct PackageDocumentText {
    Q_DECLARE_TR_FUNCTIONS(PackageDocument)
};

ParseResult<PackageDocument> PackageDocument::read(const QByteArray& output) {
    ParseResult<QJsonObject> top = JSONExtraction::readObject(output);
    if (!top)
        return ParseResult<PackageDocument>::failure(top.error());
    const QJsonObject object = top.takeValue();
    std::optional<QJsonArray> formulae = JsonLookup::objectListAt(object, "formulae"_L1);
    if (!formulae)
        return ParseResult<PackageDocument>::failure(JSONExtraction::corruptData(
            PackageDocumentText::tr("\"formulae\" is missing or not a list of objects")));
    std::optional<QJsonArray> casks = JsonLookup::objectListAt(object, "casks"_L1);
    if (!casks)
        return ParseResult<PackageDocument>::failure(JSONExtraction::corruptData(
            PackageDocumentText::tr("\"casks\" is missing or not a list of objects")));
    // Both members have the same type, so the order here must stay formulae, then casks; a swap
    // would compile.
    return ParseResult<PackageDocument>::success({std::move(*formulae), std::move(*casks)});
}

QString PackageDocument::none() {
    return QStringLiteral("—");
}

QString PackageDocument::formulaToken(const QJsonObject& formula, const QString& name) {
    // The fallback applies only when the field is missing or not a string; an empty string is
    // returned as it is.
    return JsonLookup::stringAt(formula, "full_name"_L1).value_or(name);
}

QString PackageDocument::formulaDetail(const QJsonObject& formula) {
    return JsonLookup::stringAt(formula, "desc"_L1)
        .value_or(QStringLiteral("Command-line tool or library"));
}

QString PackageDocument::formulaVersion(const QJsonObject& formula) {
    // The version is nested, so either level can be absent: no "versions" object and a null
    // "stable" both end in none().
    const std::optional<QJsonObject> versions = JsonLookup::objectAt(formula, "versions"_L1);
    if (!versions)
        return none();
    return JsonLookup::stringAt(*versions, "stable"_L1).value_or(none());
}

QString PackageDocument::caskToken(const QJsonObject& cask, const QString& token) {
    return JsonLookup::stringAt(cask, "full_token"_L1).value_or(token);
}

QString PackageDocument::caskName(const QJsonObject& cask, const QString& token) {
    // One element that is not a string voids the whole list: ["Editor", 1] gives the token,
    // although the first entry is usable text.
    const std::optional<QStringList> names = JsonLookup::stringListAt(cask, "name"_L1);
    if (!names || names->isEmpty())
        return token;
    return names->constFirst();
}

QString PackageDocument::caskDetail(const QJsonObject& cask) {
    return JsonLookup::stringAt(cask, "desc"_L1)
        .value_or(PackageDocumentText::tr("Homebrew application"));
}

QString PackageDocument::caskVersion(const QJsonObject& cask) {
    // Unlike a formula's, this version sits directly on the cask object.
    return JsonLookup::stringAt(cask, "version"_L1).value_or(none());
}
