#include "console/DownloadGridParser.h"

#include "console/ConsoleText.h"
#include "console/DownloadProgressParser.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Homebrew's row: label, optional bar, the phase and "fetched/total" with the total drawn as
// dashes while it is unknown. Phases: Downloadable#phase in Homebrew's download queue.
const QRegularExpression& rowRegex() {
    static const QRegularExpression expression = ConsoleText::compile(
        QStringLiteral(R"((?:Cask|Bottle|Formula)\s+([A-Za-z0-9@._+-]+)\b.*?\b)"
                       R"((Preparing|Downloading|Downloaded|Verifying|Verified|Extracting)\s+)"
                       R"(([\d.]+)\s*([KMGT]?B)\s*/\s*(?:([\d.]+)\s*([KMGT]?B)|-+))"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// A finished row without byte counts: a file that came from the cache or from a local path, or
// the report line Homebrew prints off a terminal. Only a check mark or a cross makes it a row; a
// spinner before any bytes does not.
const QRegularExpression& markedRowRegex() {
    static const QRegularExpression expression = ConsoleText::compile(
        QStringLiteral(R"(^(\x{2714}|\x{2713}|\x{2718})\x{FE0E}?\s*(?:Cask|Bottle|Formula)\s+)"
                       R"(([A-Za-z0-9@._+-]+)\s+\()"));
    return expression;
}

bool startsWithCheckMark(QStringView line) {
    // Homebrew's check mark carries a text-presentation selector (U+2714 U+FE0E); a prefix
    // test on the first code point accepts it with or without one.
    return line.startsWith(u'\u2714') || line.startsWith(u'\u2713');
}

bool startsWithCross(QStringView line) {
    return line.startsWith(u'\u2718');
}

// The phases after which the file is complete on disk.
bool isFinishedPhase(QStringView phase) {
    return phase.compare(u"Downloaded", Qt::CaseInsensitive) == 0 ||
           phase.compare(u"Verified", Qt::CaseInsensitive) == 0;
}

std::optional<DownloadRow> markedRow(QStringView line) {
    const QRegularExpressionMatch match = markedRowRegex().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const bool failed = startsWithCross(line);
    return DownloadRow{match.captured(2), 0, 0, !failed, failed, false};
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

// The last place in `text` that could belong to a row: every row names its kind.
qsizetype lastRowHint(QStringView text) {
    qsizetype hit = -1;
    for (QStringView kind : {QStringView(u"Formula"), QStringView(u"Bottle"), QStringView(u"Cask")})
        hit = std::max(hit, text.lastIndexOf(kind, -1, Qt::CaseInsensitive));
    return hit;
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
        return markedRow(line);

    const QStringView name = ConsoleText::trimBlanks(match.capturedView(1));
    if (name.isEmpty())
        return std::nullopt;
    const std::optional<qint64> received =
        DownloadProgressParser::bytes(match.capturedView(3), match.capturedView(4));
    if (!received)
        return std::nullopt;
    const bool totalKnown = match.hasCaptured(5);
    const std::optional<qint64> total =
        totalKnown ? DownloadProgressParser::bytes(match.capturedView(5), match.capturedView(6))
                   : std::optional<qint64>(0);
    if (!total || (totalKnown && *total <= 0))
        return std::nullopt;

    const bool failed = startsWithCross(line);
    const bool done =
        !failed && (startsWithCheckMark(line) || isFinishedPhase(match.capturedView(2)) ||
                    (totalKnown && *received >= *total));
    return DownloadRow{
        name.toString(), *received, totalKnown ? std::max(*total, *received) : 0, done,
        failed,          true};
}

QList<DownloadRow> bottomBlock(QStringView renderedText) {
    QList<DownloadRow> block;
    qsizetype end = renderedText.size();
    while (true) {
        if (block.isEmpty()) {
            // Jump straight to the last line that could be a row instead of matching every line
            // of a console that has none.
            const qsizetype hit = lastRowHint(renderedText.first(end));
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
