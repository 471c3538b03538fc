/*
 * Turns the JSON that describes packages into a sorted list of results, and handles the text on
 * either side of a search: the typed query and the printed names. Parsing hands the bytes to
 * PackageDocument, then maps each formula and cask through its own helper, which yields nothing
 * when the entry has no name. Local filtering and the choice of a search term split the query with
 * the same helper, so they agree on what a word is.
 */
#include "SearchResult.h"

#include "JsonLookup.h"
#include "PackageDocument.h"
#include "PackageKind.h"
#include "PackageName.h"
#include "PackageSort.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The white-space separated words of a query (Unicode spaces such as U+00A0 included).
QStringList words(const QString& query) {
    static const QRegularExpression separators(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // A blank query gives an empty list, which matches() treats as matching everything and
    // distinctiveTerm() as having no term.
    return query.split(separators, Qt::SkipEmptyParts);
}

std::optional<SearchResult> formulaResult(const QJsonObject& formula) {
    const std::optional<QString> name = JsonLookup::stringAt(formula, "name"_L1);
    if (!name)
        return std::nullopt;
    const std::optional<QJsonArray> installed = JsonLookup::objectListAt(formula, "installed"_L1);
    // A missing "installed" list and an empty one both mean not installed; one entry is enough to
    // count as installed.
    return SearchResult{PackageDocument::formulaToken(formula, *name),
                        *name,
                        PackageDocument::formulaDetail(formula),
                        PackageDocument::formulaVersion(formula),
                        PackageKind::formula(),
                        installed && !installed->isEmpty()};
}

std::optional<SearchResult> caskResult(const QJsonObject& cask) {
    const std::optional<QString> token = JsonLookup::stringAt(cask, "token"_L1);
    if (!token)
        return std::nullopt;
    // Unlike a formula's list, a cask's "installed" value is tested for being a string, so null or
    // an absent key gives false.
    return SearchResult{PackageDocument::caskToken(cask, *token),
                        PackageDocument::caskName(cask, *token),
                        PackageDocument::caskDetail(cask),
                        PackageDocument::caskVersion(cask),
                        PackageKind::app(),
                        cask.value("installed"_L1).isString()};
}

} // namespace

QString SearchResult::id() const {
    return PackageKind::identity(kind, token);
}

bool SearchResult::valid() const {
    return PackageName::isValid(token);
}

QStringList SearchResult::installArguments() const {
    return PackageKind::arguments(QStringLiteral("install"), kind, PackageName::shortName(token));
}

bool SearchResult::matches(const QString& query) const {
    // Words hold no white space, so none can match across the space that joins the two parts. With
    // token "pdf-tool" and name "PDF Tool", the query "TOOL pdf" matches: order and case do not
    // matter.
    const QString haystack = (token + u' ' + name).toLower();
    const QStringList needles = words(query);
    return std::all_of(needles.cbegin(), needles.cend(), [&haystack](const QString& word) {
        return haystack.contains(word.toLower());
    });
}

ParseResult<QList<SearchResult>> SearchResult::parse(const QByteArray& output) {
    const ParseResult<PackageDocument> document = PackageDocument::read(output);
    if (!document)
        return ParseResult<QList<SearchResult>>::failure(document.error());
    QList<SearchResult> results;
    // The sum is an upper bound, since entries without a name are skipped below.
    results.reserve(document.value().formulae.size() + document.value().casks.size());
    // A value that is not an object becomes an empty object here, so it is skipped for want of a
    // name instead of failing the list.
    for (const QJsonValue formula : document.value().formulae) {
        if (std::optional<SearchResult> result = formulaResult(formula.toObject()))
            results.append(std::move(*result));
    }
    for (const QJsonValue cask : document.value().casks) {
        if (std::optional<SearchResult> result = caskResult(cask.toObject()))
            results.append(std::move(*result));
    }
    PackageSort::sortByName(results);
    return ParseResult<QList<SearchResult>>::success(std::move(results));
}

std::optional<QString> SearchResult::distinctiveTerm(const QString& query) {
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789@+._/-");
    std::optional<QString> best;
    for (const QString& word : words(query)) {
        QString piece;
        // Characters that are not allowed are removed without splitting the word: "foo(bar)"
        // becomes "foobar".
        for (const QChar c : word.toLower()) {
            // Leading punctuation is dropped too: `brew search` would take "-viewer" for an
            // option rather than a term.
            if (allowed.contains(c) && (!piece.isEmpty() || c.isLetterOrNumber()))
                piece.append(c);
        }
        // Lengths are compared after the reduction, and a tie keeps the earlier word: "-viewer
        // pdf!" gives "viewer" (6 against 3), "foo bar" gives "foo".
        if (!piece.isEmpty() && (!best || piece.size() > best->size()))
            best = piece;
    }
    return best;
}

QStringList SearchResult::searchTokens(const QString& text) {
    QStringList tokens;
    for (const QStringView rawLine : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
        qsizetype begin = 0;
        qsizetype end = rawLine.size();
        // Spaces and tabs, and the carriage return of a CRLF line end.
        const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; };
        while (begin < end && isBlank(rawLine[begin]))
            ++begin;
        while (end > begin && isBlank(rawLine[end - 1]))
            --end;
        // The checks below need the trimmed line: an indented "==>" header would otherwise not be
        // recognised by its start.
        const QStringView line = rawLine.sliced(begin, end - begin);
        if (line.isEmpty() || line.startsWith(u"==>") || line.startsWith(u"Warning:") ||
            line.startsWith(u"Error:") || !PackageName::isValid(line))
            continue;
        // The views point into the caller's text; this copy lets the returned names outlive it.
        tokens.append(line.toString());
    }
    return tokens;
}
