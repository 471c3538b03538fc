#pragma once

#include "catalogue/PackageInfo.h"
#include "model/ModelContext.h"
#include "platform/Observable.h"

#include <QObject>

#include <optional>

// One package's details: the readable `brew info` report in the console, then its record for the
// details popover. Exposed as `model.details`.
class PackageDetails : public QObject {
    Q_OBJECT

    // The row id ("Formula:wget") whose details were asked for; "" when none.
    Q_PROPERTY(QString infoTarget READ infoTarget NOTIFY infoTargetChanged)
    Q_PROPERTY(bool hasPackageInfo READ hasPackageInfo NOTIFY hasPackageInfoChanged)
    Q_PROPERTY(PackageInfo packageInfo READ packageInfo NOTIFY packageInfoChanged)
    Q_PROPERTY(bool infoLoading READ infoLoading NOTIFY infoLoadingChanged)
    // "" when there is nothing to report.
    Q_PROPERTY(QString infoError READ infoError NOTIFY infoErrorChanged)
    // Which of those the popover shows.
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)

public:
    enum class Content { Empty, Loading, Error, Record };
    Q_ENUM(Content)

    explicit PackageDetails(ModelContext& context, QObject* parent = nullptr);

    bool hasPackageInfo() const { return m_packageInfo.has_value(); }
    PackageInfo packageInfo() const { return m_packageInfo.value_or(PackageInfo()); }
    const std::optional<PackageInfo>& info() const { return m_packageInfo; }
    Content content() const {
        return contentFor(m_infoLoading, !m_infoError.isEmpty(), m_packageInfo.has_value());
    }
    // In order of precedence: loading wins over everything, an error over a record still held,
    // and nothing asked for (or nothing found) is Empty.
    static Content contentFor(bool loading, bool hasError, bool hasRecord);

    // Shows `brew info` in the console for the package whose row id is `id` (in the installed
    // list, the outdated list or the search results), then loads its record; a result arriving
    // after the request changed is dropped. An id no list holds, or one whose name Homebrew
    // cannot be given safely, runs nothing: the console says why.
    Q_INVOKABLE void fetchInfo(const QString& id);
    // Forgets the request; a command still running for it is left to end unseen.
    Q_INVOKABLE void dismissInfo();

Q_SIGNALS:
    void infoTargetChanged();
    void hasPackageInfoChanged();
    void packageInfoChanged();
    void infoLoadingChanged();
    void infoErrorChanged();
    void contentChanged();

private:
    // The listed package `id` names, or nothing with the refusal on the console.
    std::optional<ModelContext::ListedPackage> lookUp(const QString& id);
    void loadInfoDetail(const QString& token, const QString& flag, const QString& id);
    void setPackageInfo(std::optional<PackageInfo> info);

    CELLARIX_STATE(QString, infoTarget, setInfoTarget);
    CELLARIX_STATE(bool, infoLoading, setInfoLoading) = false;
    CELLARIX_STATE(QString, infoError, setInfoError);

private:
    ModelContext& m_context;
    std::optional<PackageInfo> m_packageInfo;
};
