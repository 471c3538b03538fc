/*
 * Fetches typed values from a JSON object and returns nothing when the key is absent or holds
 * another type. The type is tested before the conversion because Qt's conversions return a default
 * for a wrong type, which would look like a real empty value.
 */
#include "JsonLookup.h"

#include <algorithm>

namespace JsonLookup {

std::optional<QString> stringAt(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> stringListAt(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList strings;
    strings.reserve(array.size());
    // An element of another type discards the strings gathered so far: ["a", 1] gives nothing,
    // while [] gives an empty list.
    for (const QJsonValue element : array) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QJsonArray> objectListAt(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    QJsonArray array = value.toArray();
    // all_of is true for an empty array, so [] counts as present. PackageDocument::read relies on
    // this to accept output without casks.
    if (!std::all_of(array.cbegin(), array.cend(),
                     [](const QJsonValue& element) { return element.isObject(); }))
        return std::nullopt;
    return array;
}

std::optional<QJsonObject> objectAt(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

} // namespace JsonLookup
