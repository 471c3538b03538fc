// Search and install: `brew search` for the query's most distinctive word, `brew info --json=v2`
// on the first names it lists, the results narrowed to every word of the query; and installing
// one result.
#include "model/PackageSearch.h"

#include "catalogue/PackageKind.h"
#include "catalogue/PackageName.h"
#include "catalogue/TapTrust.h"
#include "console/ConsoleText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

QString quoted(const QString& query) {
    return QCoreApplication::translate("PackageSearch", "“%1”").arg(query);
}

QString noMatchMessage(const QString& query) {
    return QCoreApplication::translate("PackageSearch", "No formula or cask found for %1.")
        .arg(quoted(query));
}

// `brew search` output as text; output that is not valid UTF-8 counts as empty.
QString strictUtf8(const std::optional<QByteArray>& output) {
    if (!output)
        return {};
    // Stateless makes a sequence cut off at the end of the data count as an error, where a
    // stateful decoder would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to a QString carries out the decoding, so the error flag tested next covers the
    // whole output.
    QString text = decoder.decode(*output);
    return decoder.hasError() ? QString() : text;
}

// Homebrew answers a search without matches with this error line and exit status 1, which is an
// empty result rather than a failure.
bool reportsNoMatch(const QString& console, const QString& term) {
    // The line must match in full, apart from surrounding blanks, and it names the term that was
    // sent to brew, not the query the user typed. For the term wget it has to read: Error: No
    // formulae or casks found for "wget".
    const QString expected =
        QStringLiteral("Error: No formulae or casks found for \"%1\".").arg(term);
    const QStringList lines = console.split(QLatin1Char('\n'));
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](const QString& line) { return line.trimmed() == expected; });
}

} // namespace

// The list model is created once as a child of this object and keeps its address for life, which
// the CONSTANT searchResults property relies on. A new search changes its rows, not the pointer.
PackageSearch::PackageSearch(ModelContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_results(new SearchResultListModel(this)) {}

void PackageSearch::searchPackages(const QString& query) {
    static const QRegularExpression queryPattern(
        QStringLiteral("^[A-Za-z0-9][A-Za-z0-9@+._/ -]*$"));
    const QString q = query.trimmed();
    // Counts code points, not UTF-16 units. A single emoji outside the basic plane has a QString
    // size of 2 but counts as one character here, so it gets the message.
    const qsizetype characters = q.toUcs4().size();
    if (characters <= 1) {
        setSearchError(tr("Type at least two characters to search."));
        return;
    }
    // A query refused here changes nothing: the earlier results and error stay as they were.
    if (!m_context.canRun() || !queryPattern.match(q).hasMatch())
        return;

    setSearching(true);
    setSearchError(QString());
    setSearchResults({});
    setSearchPerformed(true);
    // Without a distinctive term the whole query is searched for. Both strings travel to the
    // completion: the term to recognise Homebrew's no-match line, the query for messages and for
    // narrowing the results.
    const QString term = SearchResult::distinctiveTerm(q).value_or(q);
    m_context.executeToFile(
        {QStringLiteral("search"), term}, QStringLiteral("search-"), QStringLiteral(".txt"), false,
        [this, q, term](int status, bool cancelled, const std::optional<QByteArray>& output) {
            finishSearch(status, cancelled, output, q, term);
        });
}

void PackageSearch::finishSearch(int status, bool cancelled,
                                 const std::optional<QByteArray>& output, const QString& query,
                                 const QString& term) {
    // Ends the search here on failure or when nothing was listed. Otherwise `searching` stays true
    // through enrich(), so the two commands look like one search, and finishEnrich() clears it.
    if (cancelled || status != 0) {
        setSearching(false);
        // The order goes from specific to general. A cancelled search may also have a non-zero
        // status, so it comes first; the no-match line counts just with status 1; the plain
        // failure message is left for what neither that line nor a refused tap explains.
        if (cancelled)
            setSearchError(tr("Search cancelled."));
        // The console was started afresh for this search, so all of it is this command's.
        else if (status == 1 && reportsNoMatch(m_context.consoleText(), term))
            setSearchError(noMatchMessage(query));
        else if (const std::optional<QString> tap = TapTrust::refusedTap(m_context.consoleText()))
            setSearchError(TapTrust::notice(*tap));
        else
            setSearchError(tr("Search failed. See the console and retry."));
        return;
    }
    // Cut before the second command is built: of 55 names listed, the first 40 are looked up and
    // the other 15 are dropped. Output that is not valid UTF-8 yields no names and ends as a
    // search without matches.
    const QStringList names =
        SearchResult::searchTokens(strictUtf8(output)).mid(0, searchResultLimit);
    if (names.isEmpty()) {
        setSearching(false);
        setSearchError(noMatchMessage(query));
        return;
    }
    enrich(names, query);
}

void PackageSearch::enrich(const QStringList& tokens, const QString& query) {
    // Runs from the search's completion, when nothing else can have started; should the pipeline
    // still refuse, the search must not stay "searching" forever.
    if (!m_context.canRun()) {
        setSearching(false);
        return;
    }
    // All names go into one `brew info` call instead of one call per name; 40 names make 42
    // arguments.
    const QStringList arguments =
        QStringList{QStringLiteral("info"), QStringLiteral("--json=v2")} + tokens;
    // Passing true keeps the search's own console output above that of this command.
    m_context.executeToFile(
        arguments, QStringLiteral("info-"), QStringLiteral(".json"), true,
        [this, query](int status, bool cancelled, const std::optional<QByteArray>& output) {
            finishEnrich(status, cancelled, output, query);
        });
}

void PackageSearch::finishEnrich(int status, bool cancelled,
                                 const std::optional<QByteArray>& output, const QString& query) {
    // Cleared first, so no return below can leave the search marked as running.
    setSearching(false);
    if (cancelled) {
        setSearchError(tr("Search cancelled."));
        return;
    }
    if (status != 0) {
        setSearchError(tr("Could not read package details. See the console and retry."));
        return;
    }
    // A missing output file becomes a parse failure and shares the message for unreadable data.
    ParseResult<QList<SearchResult>> parsed =
        output
            ? SearchResult::parse(*output)
            : ParseResult<QList<SearchResult>>::failure(tr("the output file could not be read."));
    if (!parsed) {
        setSearchError(tr("Homebrew returned unreadable search details. Try again."));
        return;
    }
    QList<SearchResult> results = parsed.takeValue();
    // Homebrew was asked about one term, so its answer can be wider than the query. If 12 results
    // come back and 3 match every word, those 3 are shown; if none match, all 12 are.
    QList<SearchResult> matched;
    std::copy_if(results.cbegin(), results.cend(), std::back_inserter(matched),
                 [&](const SearchResult& result) { return result.matches(query); });
    // A query whose words appear in no name still shows what Homebrew found for its term.
    setSearchResults(matched.isEmpty() ? results : matched);
    // Given the fallback above, the list is empty here just when the parsed answer itself held no
    // results. The console line below is written in that case too, with a count of 0.
    if (searchResults().isEmpty())
        setSearchError(tr("No installable formula or cask found for %1.").arg(quoted(query)));
    m_context.append(ConsoleText::messageLine(
        tr("Found %n installable package(s) for %1.", nullptr, int(searchResults().size()))
            .arg(quoted(query))));
}

std::optional<SearchResult> PackageSearch::installable(const QString& id) {
    // The pointer leads into the list model and holds until the rows next change, so the callers
    // get a record by value. The null test comes first because the other tests read through the
    // pointer.
    const SearchResult* found = m_results->find(id);
    QString refusal;
    if (!found)
        refusal = tr("Not installed: %1 is not among the search results.").arg(id);
    else if (found->installed)
        refusal = tr("Not installed: %1 is installed already.").arg(id);
    else if (!found->valid())
        refusal = tr("Not installed: %1 is not a name Homebrew can be given safely.").arg(id);
    return m_context.admit(found, refusal);
}

bool PackageSearch::requestInstall(const QString& id) {
    // Opening the confirmation installs nothing. install() looks the id up again by itself,
    // because the rows may have changed while the confirmation was open.
    const std::optional<SearchResult> result = installable(id);
    if (result)
        setInstallCandidate(*result);
    return result.has_value();
}

void PackageSearch::install(const QString& id) {
    if (!m_context.canRun())
        return;
    const std::optional<SearchResult> result = installable(id);
    if (!result)
        return;
    // The result is held by value, so closing the confirmation does not affect the arguments read
    // from it next.
    setInstallCandidate({});
    m_context.execute(result->installArguments(), std::nullopt, false,
                      [this, id](int status, bool cancelled) {
                          // Done before the status is examined: an install that failed or was
                          // cancelled may still have changed what is on disk, for instance by
                          // adding dependencies.
                          m_context.markPackageListsStale();
                          if (status != 0 || cancelled)
                              return;
                          // The rows are edited in a copy and assigned once. If another search or
                          // clearSearch() replaced them during the install, the id may no longer
                          // be found; then nothing is assigned.
                          QList<SearchResult> results = searchResults();
                          bool changed = false;
                          for (SearchResult& shown : results) {
                              if (shown.id() == id && !shown.installed) {
                                  // The row is marked straight away, without waiting for the
                                  // inventory read started below.
                                  shown.installed = true;
                                  changed = true;
                              }
                          }
                          if (changed)
                              setSearchResults(results);
                          // The install's output (its caveats above all) stays; the read appends
                          // below it.
                          m_context.refreshInstalled(true);
                      });
}

// Works in both directions, unlike the completion in install(), which can only switch the mark on:
// a shown package missing from the new list loses it.
void PackageSearch::followInstalled(const QList<InstalledPackage>& installed) {
    // By kind and short name: Homebrew names a tap's package with its tap in some lists and
    // without in others.
    const auto key = [](const QString& kind, const QString& token) {
        // With the tap stripped, "user/tap/foo" in one list and "foo" in the other give the same
        // key. The kind is part of it, so a formula and a cask of the same name are told apart.
        return PackageKind::identity(kind, PackageName::shortName(token));
    };
    QSet<QString> keys;
    // The keys are gathered into a set first, so each shown row needs one lookup instead of a walk
    // through the whole installed list.
    for (const InstalledPackage& package : installed)
        keys.insert(key(package.kind, package.token));
    QList<SearchResult> results = searchResults();
    bool changed = false;
    for (SearchResult& shown : results) {
        const bool now = keys.contains(key(shown.kind, shown.token));
        // Compared before the old mark is overwritten, and once true it stays true for the
        // remaining rows. If no mark differs, the model is not reassigned and views have nothing
        // to redraw.
        changed = changed || now != shown.installed;
        shown.installed = now;
    }
    if (changed)
        setSearchResults(results);
}

void PackageSearch::clearSearch() {
    // `searching` is not reset here, since a command may still be running; finishSearch() or
    // finishEnrich() clears it when that ends.
    setQuery(QString());
    setSearchResults({});
    setSearchError(QString());
    setSearchPerformed(false);
    setInstallCandidate({});
}
