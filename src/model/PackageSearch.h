#pragma once

#include "catalogue/InstalledPackage.h"
#include "catalogue/SearchResult.h"
#include "model/KeyedListModel.h"
#include "model/ModelContext.h"
#include "platform/Observable.h"

#include <QObject>

using SearchResultListModel = KeyedListModel<SearchResult, ByIdKey>;

// Searching Homebrew and installing a result. Exposed as `model.search`.
class PackageSearch : public QObject {
    Q_OBJECT

    // The text in the search field, as typed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(RecordListModel* searchResults READ searchResultList CONSTANT)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    // "" when there is nothing to report.
    Q_PROPERTY(QString searchError READ searchError NOTIFY searchErrorChanged)
    Q_PROPERTY(bool searchPerformed READ searchPerformed NOTIFY searchPerformedChanged)
    // The result whose install confirmation is open (requestInstall()); an empty record (no
    // token) when none.
    Q_PROPERTY(SearchResult installCandidate READ installCandidate NOTIFY installCandidateChanged)
    Q_PROPERTY(bool hasInstallCandidate READ hasInstallCandidate NOTIFY installCandidateChanged)

public:
    // At most this many search hits are enriched and shown.
    static constexpr int searchResultLimit = 40;

    explicit PackageSearch(ModelContext& context, QObject* parent = nullptr);

    RecordListModel* searchResultList() const { return m_results; }
    const QList<SearchResult>& searchResults() const { return m_results->rows(); }
    // The result whose row id is `id`, or null (valid until the results next change).
    const SearchResult* listed(const QString& id) const { return m_results->find(id); }
    bool hasInstallCandidate() const { return !m_installCandidate.token.isEmpty(); }

    // Searches Homebrew for the query's most distinctive word and shows the installable results
    // that match every word of it.
    Q_INVOKABLE void searchPackages(const QString& query);
    // Opens the install confirmation for the shown result with this id. Any other id, a result
    // already installed or one whose token is not safe to pass on is refused with a line in the
    // console; returns whether the confirmation opened.
    Q_INVOKABLE bool requestInstall(const QString& id);
    // Installs the shown result with this id, refused like requestInstall(), then re-reads the
    // inventory below the install's output; does nothing while a command runs.
    Q_INVOKABLE void install(const QString& id);
    // Back to the idle search; a search still running shows its results when it ends.
    Q_INVOKABLE void clearSearch();
    // Closes the install confirmation.
    Q_INVOKABLE void clearInstallCandidate() { setInstallCandidate({}); }
    // The shown results say "installed" exactly for the packages of a fresh installed list, so a
    // package removed (or added) elsewhere in the app is offered (or not) again here.
    void followInstalled(const QList<InstalledPackage>& installed);

Q_SIGNALS:
    void queryChanged();
    void searchingChanged();
    void searchErrorChanged();
    void searchPerformedChanged();
    void installCandidateChanged();

private:
    void finishSearch(int status, bool cancelled, const std::optional<QByteArray>& output,
                      const QString& query, const QString& term);
    void enrich(const QStringList& tokens, const QString& query);
    void finishEnrich(int status, bool cancelled, const std::optional<QByteArray>& output,
                      const QString& query);
    void setSearchResults(const QList<SearchResult>& results) { m_results->assign(results); }
    // The shown, installable result with this id; nothing, with the reason in the console, for
    // any other id.
    std::optional<SearchResult> installable(const QString& id);

    CELLARIX_EDITABLE(QString, query, setQuery);
    CELLARIX_STATE(bool, searching, setSearching) = false;
    CELLARIX_STATE(QString, searchError, setSearchError);
    CELLARIX_STATE(bool, searchPerformed, setSearchPerformed) = false;
    CELLARIX_STATE(SearchResult, installCandidate, setInstallCandidate);

private:
    ModelContext& m_context;
    SearchResultListModel* m_results;
};
