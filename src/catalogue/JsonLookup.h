#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <optional>

// Lenient typed look-ups in Homebrew's JSON: a value of the wrong type (null included) counts as
// missing, and an array with one element of another type counts as missing as a whole.
namespace JsonLookup {

// The string at `key`.
std::optional<QString> stringAt(const QJsonObject& object, QLatin1StringView key);

// The array at `key` when every element is a string.
std::optional<QStringList> stringListAt(const QJsonObject& object, QLatin1StringView key);

// The array at `key` when every element is an object.
std::optional<QJsonArray> objectListAt(const QJsonObject& object, QLatin1StringView key);

// The object at `key`.
std::optional<QJsonObject> objectAt(const QJsonObject& object, QLatin1StringView key);

} // namespace JsonLookup
