#include "console/DownloadGridParser.h"

#include "console/ConsoleText.h"
#include "console/DownloadProgressParser.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QRegularExpression& rowRegex() {
    static const QRegularExpression expression = ConsoleText::compile(
        QStringLiteral(R"((?:Cask|Bottle|Formula)\s+([A-Za-z0-9@._+-]+)\b.*?Download(ing|ed)\s+)"
                       R"(([\d.]+)\s*([KMGT]?B)\s*/\s*([\d.]+)\s*([KMGT]?B))"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Homebrew labels a bottle's manifest "Bottle Manifest <name> (<version>)" after the status
// glyph; the row pattern would read "Manifest" as the package name there.
const QRegularExpression& manifestRegex() {
    static const QRegularExpression expression =
        ConsoleText::compile(QStringLiteral(R"(^(?:\S+\s+)?Bottle\s+Manifest\s+[A-Za-z0-9@._+-])"));
    return expression;
}

// A line of the download display that tracks a bottle's manifest rather than a package, in
// whatever phase (with or without sizes). `line` is trimmed.
bool isManifestLine(QStringView line) {
    return manifestRegex().match(line).hasMatch();
}

} // namespace

namespace DownloadGridParser {

std::optional<DownloadRow> row(QStringView renderedLine) {
    const QStringView line = ConsoleText::trimSpacesAndTabs(renderedLine);
    if (line.isEmpty())
        return std::nullopt;
    if (isManifestLine(line))
        return std::nullopt;
    const QRegularExpressionMatch match = rowRegex().match(line);
    if (!match.hasMatch())
        return std::nullopt;

    const QStringView name = ConsoleText::trimBlanks(match.capturedView(1));
    if (name.isEmpty())
        return std::nullopt;
    const std::optional<qint64> received =
        DownloadProgressParser::bytes(match.capturedView(3), match.capturedView(4));
    const std::optional<qint64> total =
        DownloadProgressParser::bytes(match.capturedView(5), match.capturedView(6));
    if (!received || !total || *total <= 0)
        return std::nullopt;

    // Homebrew's check mark carries a text-presentation selector (U+2714 U+FE0E); a prefix
    // test on the first code point accepts it with or without one.
    const bool done = line.startsWith(u'\u2714') || line.startsWith(u'\u2713') ||
                      match.capturedView(2).compare(u"ed", Qt::CaseInsensitive) == 0 ||
                      *received >= *total;
    return DownloadRow{name.toString(), *received, std::max(*total, *received), done};
}

QList<DownloadRow> bottomBlock(QStringView renderedText) {
    QList<DownloadRow> block;
    qsizetype end = renderedText.size();
    while (true) {
        if (block.isEmpty()) {
            // Every row says "Downloading" or "Downloaded": jump straight to the last line that
            // could be one instead of matching every line of a console that has none.
            const qsizetype hit =
                renderedText.first(end).lastIndexOf(u"ownload", -1, Qt::CaseInsensitive);
            if (hit < 0)
                break;
            const qsizetype lineEnd = renderedText.first(end).indexOf(u'\n', hit);
            if (lineEnd >= 0)
                end = lineEnd;
        }
        const qsizetype newline = renderedText.first(end).lastIndexOf(u'\n');
        const QStringView line = renderedText.sliced(newline + 1, end - newline - 1);
        if (std::optional<DownloadRow> parsed = row(line))
            block.append(std::move(*parsed));
        else if (!block.isEmpty() && !isManifestLine(ConsoleText::trimSpacesAndTabs(line)))
            break; // manifest lines belong to the same display and do not end the block
        if (newline < 0)
            break;
        end = newline;
    }
    std::reverse(block.begin(), block.end());
    return block;
}

} // namespace DownloadGridParser
