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

public:
    explicit PackageDetails(ModelContext& context, QObject* parent = nullptr);

    bool hasPackageInfo() const { return m_packageInfo.has_value(); }
    PackageInfo packageInfo() const { return m_packageInfo.value_or(PackageInfo()); }
    const std::optional<PackageInfo>& info() const { return m_packageInfo; }

    // Shows `brew info` for the package in the console, then loads its record for the row `id`;
    // a result arriving after the request changed is dropped.
    Q_INVOKABLE void fetchInfo(const QString& token, const QString& kind, const QString& id);
    // Forgets the request; a command still running for it is left to end unseen.
    Q_INVOKABLE void dismissInfo();

Q_SIGNALS:
    void infoTargetChanged();
    void hasPackageInfoChanged();
    void packageInfoChanged();
    void infoLoadingChanged();
    void infoErrorChanged();

private:
    friend class ModelTestSeam;

    void loadInfoDetail(const QString& token, const QString& flag, const QString& id);
    void setPackageInfo(std::optional<PackageInfo> info);

    CELLARIX_STATE(QString, infoTarget, setInfoTarget);
    CELLARIX_STATE(bool, infoLoading, setInfoLoading) = false;
    CELLARIX_STATE(QString, infoError, setInfoError);

private:
    ModelContext& m_context;
    std::optional<PackageInfo> m_packageInfo;
};
