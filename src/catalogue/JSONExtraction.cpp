#include "JSONExtraction.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace JSONExtraction {

QByteArray object(const QByteArray& output) {
    const qsizetype first = output.indexOf('{');
    const qsizetype last = output.lastIndexOf('}');
    if (first < 0 || last < first)
        return output;
    if (first == 0 && last == output.size() - 1)
        return output; // shares the buffer instead of copying it
    return output.sliced(first, last - first + 1);
}

ParseResult<QJsonObject> readObject(const QByteArray& output) {
    const QByteArray text = object(output);
    if (text.trimmed().isEmpty())
        return ParseResult<QJsonObject>::failure(
            QStringLiteral("Homebrew printed no JSON (the output is empty)."));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return ParseResult<QJsonObject>::failure(
            QStringLiteral("The output is not valid JSON: %1 at byte %2.")
                .arg(error.errorString())
                .arg(error.offset));
    if (!document.isObject())
        return ParseResult<QJsonObject>::failure(
            corruptData(QStringLiteral("the top level is not an object")));
    return ParseResult<QJsonObject>::success(document.object());
}

QString corruptData(const QString& detail) {
    return QStringLiteral("The data isn't in the expected format: %1.").arg(detail);
}

} // namespace JSONExtraction
