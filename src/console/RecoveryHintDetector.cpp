/*
 * Searches the output for fixed phrases first and only then runs a regular expression to pick out
 * the package. The phrase alone decides whether there is a hint: if the name can't be read, the
 * hint is still returned without a token. detect() returns the first hint found.
 */
#include "console/RecoveryHintDetector.h"

#include "console/ConsoleText.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& targetRegex() {
    // Group 1 is the package type and group 2 the quoted name: "Download failed on Cask 'firefox'"
    // yields Cask and firefox.
    static const QRegularExpression expression = ConsoleText::compile(
        QStringLiteral(R"(Download failed on (Cask|Formula)\s+['"]([^'"]+)['"])"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression& staleArtifactRegex() {
    // The token may contain slashes, so a tap-qualified name is captured whole.
    static const QRegularExpression expression = ConsoleText::compile(
        QStringLiteral(
            R"(Error:\s+([A-Za-z0-9][A-Za-z0-9@+._/-]*):\s+It seems there is already an App at)"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// A blank name becomes nullopt, which makes the banner say "this package" instead of showing empty
// quotes.
std::optional<QString> nonEmpty(QStringView text) {
    const QStringView trimmed = ConsoleText::trimSpacesAndTabs(text);
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed.toString());
}

std::optional<RecoveryHint> staleArtifact(QStringView text) {
    if (!text.contains(u"it seems there is already an app at", Qt::CaseInsensitive))
        return std::nullopt;
    // isCask is set without reading the text, since app artifacts come from casks.
    RecoveryHint hint{RecoveryHint::Kind::StaleAppArtifact, std::nullopt, true};
    if (const QRegularExpressionMatch match = staleArtifactRegex().match(text); match.hasMatch())
        hint.token = nonEmpty(match.capturedView(1));
    return hint;
}

std::optional<RecoveryHint> resumableDownload(QStringView text) {
    if (!text.contains(u"cannot resume", Qt::CaseInsensitive) &&
        !text.contains(u"doesn't seem to support byte ranges", Qt::CaseInsensitive) &&
        !text.contains(u"does not seem to support byte ranges", Qt::CaseInsensitive))
        return std::nullopt;
    RecoveryHint hint{RecoveryHint::Kind::ResumableDownload, std::nullopt, std::nullopt};
    if (const QRegularExpressionMatch match = targetRegex().match(text); match.hasMatch()) {
        hint.token = nonEmpty(match.capturedView(2));
        // Compared without case because the pattern also matches "cask"; with no match isCask
        // stays absent.
        hint.isCask = match.capturedView(1).compare(u"cask", Qt::CaseInsensitive) == 0;
    }
    return hint;
}

} // namespace

namespace RecoveryHintDetector {

std::optional<RecoveryHint> detect(QStringView text) {
    if (std::optional<RecoveryHint> hint = staleArtifact(text))
        return hint;
    return resumableDownload(text);
}

} // namespace RecoveryHintDetector
