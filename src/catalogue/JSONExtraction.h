#pragma once

#include "ParseResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Reading the JSON object out of what `brew` wrote to standard output, which may carry other
// text (warnings, blank lines) before or after the object.
namespace JSONExtraction {

// The bytes from the first "{" through the last "}", or the input unchanged when there is no such
// pair. Braces are not balanced: a "}" in trailing text extends the cut and the reader then fails.
QByteArray object(const QByteArray& output);

// Cuts the object out and reads it; fails with the reader's message when the text is not JSON,
// and with a corrupt-data message when it is JSON but not an object.
ParseResult<QJsonObject> readObject(const QByteArray& output);

// The message for JSON that does not have the expected shape; `detail` says what is wrong.
QString corruptData(const QString& detail);

} // namespace JSONExtraction
