/*
 * Finds the JSON object inside Homebrew's output, parses it and words the failures. readObject
 * first narrows the output with object, then rejects blank text, text that does not parse and a
 * top level of another type, in that order. corruptData holds the wording shared with callers that
 * check deeper fields.
 */
#include "JSONExtraction.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>

// The messages, for translation; the English text is the source.
struct JSONExtractionText {
    Q_DECLARE_TR_FUNCTIONS(JSONExtraction)
};

namespace JSONExtraction {

QByteArray object(const QByteArray& output) {
    const qsizetype first = output.indexOf('{');
    const qsizetype last = output.lastIndexOf('}');
    // The second test covers a closing brace that comes first: "}{" has first 1 and last 0, which
    // would give a length of 0 below.
    if (first < 0 || last < first)
        return output;
    if (first == 0 && last == output.size() - 1)
        return output; // shares the buffer instead of copying it
    // Both braces are kept: in "ok {}" first is 3 and last is 4, so 2 bytes are taken.
    return output.sliced(first, last - first + 1);
}

ParseResult<QJsonObject> readObject(const QByteArray& output) {
    const QByteArray text = object(output);
    if (text.trimmed().isEmpty())
        return ParseResult<QJsonObject>::failure(
            JSONExtractionText::tr("Homebrew printed no JSON (the output is empty)."));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // The reported offset counts from the start of the cut text, not from the start of the output.
    if (error.error != QJsonParseError::NoError)
        return ParseResult<QJsonObject>::failure(
            JSONExtractionText::tr("The output is not valid JSON: %1 at byte %2.")
                .arg(error.errorString())
                .arg(error.offset));
    if (!document.isObject())
        return ParseResult<QJsonObject>::failure(
            corruptData(JSONExtractionText::tr("the top level is not an object")));
    return ParseResult<QJsonObject>::success(document.object());
}

QString corruptData(const QString& detail) {
    return JSONExtractionText::tr("The data isn't in the expected format: %1.").arg(detail);
}

} // namespace JSONExtraction
