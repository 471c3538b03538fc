#pragma once

#include "catalogue/SearchResult.h"
#include "model/KeyedListModel.h"
#include "model/ModelContext.h"
#include "platform/Observable.h"

#include <QObject>

using SearchResultListModel = KeyedListModel<SearchResult, ByIdKey>;

// Searching Homebrew and installing a result. Exposed as `model.search`.
class PackageSearch : public QObject {
    Q_OBJECT

    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(RecordListModel* searchResults READ searchResultList CONSTANT)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    // "" when there is nothing to report.
    Q_PROPERTY(QString searchError READ searchError NOTIFY searchErrorChanged)
    Q_PROPERTY(bool searchPerformed READ searchPerformed NOTIFY searchPerformedChanged)
    // The result whose install confirmation is open; an empty record (no token) when none.
    Q_PROPERTY(SearchResult installCandidate READ installCandidate WRITE setInstallCandidate NOTIFY
                   installCandidateChanged)
    Q_PROPERTY(bool hasInstallCandidate READ hasInstallCandidate NOTIFY installCandidateChanged)

public:
    // At most this many search hits are enriched and shown.
    static constexpr int searchResultLimit = 40;

    explicit PackageSearch(ModelContext& context, QObject* parent = nullptr);

    RecordListModel* searchResultList() const { return m_results; }
    const QList<SearchResult>& searchResults() const { return m_results->rows(); }
    bool hasInstallCandidate() const { return !m_installCandidate.token.isEmpty(); }

    // Searches Homebrew for the query's most distinctive word and shows the installable results
    // that match every word of it.
    Q_INVOKABLE void searchPackages(const QString& query);
    // Installs one valid, not yet installed result, then re-reads the inventory below the
    // install's output.
    Q_INVOKABLE void install(const SearchResult& result);
    // Back to the idle search; a search still running shows its results when it ends.
    Q_INVOKABLE void clearSearch();
    // Closes the install confirmation.
    Q_INVOKABLE void clearInstallCandidate() { setInstallCandidate({}); }

Q_SIGNALS:
    void searchQueryChanged();
    void searchingChanged();
    void searchErrorChanged();
    void searchPerformedChanged();
    void installCandidateChanged();

private:
    friend class ModelTestSeam;

    void finishSearch(int status, bool cancelled, const std::optional<QByteArray>& output,
                      const QString& query, const QString& term);
    void enrich(const QStringList& tokens, const QString& query);
    void finishEnrich(int status, bool cancelled, const std::optional<QByteArray>& output,
                      const QString& query);
    void setSearchResults(const QList<SearchResult>& results) { m_results->assign(results); }

    CELLARIX_EDITABLE(QString, searchQuery, setSearchQuery);
    CELLARIX_STATE(bool, searching, setSearching) = false;
    CELLARIX_STATE(QString, searchError, setSearchError);
    CELLARIX_STATE(bool, searchPerformed, setSearchPerformed) = false;
    CELLARIX_EDITABLE(SearchResult, installCandidate, setInstallCandidate);

private:
    ModelContext& m_context;
    SearchResultListModel* m_results;
};
