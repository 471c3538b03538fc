// Package details: the readable `brew info` report in the console, then the package's JSON
// record for the details popover. Only the latest request counts; a late result is dropped.
#include "model/PackageDetails.h"

#include "catalogue/PackageKind.h"
#include "catalogue/PackageName.h"

PackageDetails::PackageDetails(ModelContext& context, QObject* parent)
    : QObject(parent), m_context(context) {
    // `content` is computed from the loading flag, the error and the presence of a record, and has
    // no setter of its own. Forwarding the three signals is what makes a view read it again. An
    // input added to contentFor() needs its signal in this list too.
    for (auto changed : {&PackageDetails::infoLoadingChanged, &PackageDetails::infoErrorChanged,
                         &PackageDetails::hasPackageInfoChanged})
        connect(this, changed, this, &PackageDetails::contentChanged);
}

PackageDetails::Content PackageDetails::contentFor(bool loading, bool hasError, bool hasRecord) {
    if (loading)
        return Content::Loading;
    if (hasError)
        return Content::Error;
    return hasRecord ? Content::Record : Content::Empty;
}

void PackageDetails::setPackageInfo(std::optional<PackageInfo> info) {
    // Setting an equal value, such as clearing what is already clear, emits nothing.
    if (m_packageInfo == info)
        return;
    const bool had = m_packageInfo.has_value();
    m_packageInfo = std::move(info);
    // The presence signal fires just when a record appears or disappears; replacing one record
    // with another emits packageInfoChanged alone. The member is assigned before both signals, so
    // listeners read the new value.
    if (had != m_packageInfo.has_value())
        Q_EMIT hasPackageInfoChanged();
    Q_EMIT packageInfoChanged();
}

std::optional<ModelContext::ListedPackage> PackageDetails::lookUp(const QString& id) {
    const std::optional<ModelContext::ListedPackage> listed = m_context.listedPackage(id);
    QString refusal;
    // The missing case has to be tested first, because the name test dereferences the entry. An
    // empty refusal means that the package passed both tests.
    if (!listed)
        refusal = tr("No details: %1 is not in the installed, outdated or search list.").arg(id);
    else if (!PackageName::isValid(listed->token))
        refusal = tr("No details: %1 is not a name Homebrew can be given safely.").arg(id);
    return m_context.admit(listed ? &*listed : nullptr, refusal);
}

void PackageDetails::fetchInfo(const QString& id) {
    if (!m_context.canRun())
        return;
    const std::optional<ModelContext::ListedPackage> package = lookUp(id);
    // A refused id leaves the previous target and record in place. Outside loading, the error
    // outranks that record in contentFor(), so the popover shows the error.
    if (!package) {
        setInfoError(tr("Cannot look up this package."));
        return;
    }
    const QString& token = package->token;
    // The target is set before the command starts because both completions compare against it. The
    // old record and error are cleared so that nothing of the previous package shows once loading
    // ends.
    setInfoTarget(id);
    setPackageInfo(std::nullopt);
    setInfoError(QString());
    setInfoLoading(true);
    const QString flag = PackageKind::flag(package->kind);
    // The report's exit status is not looked at: the JSON step decides what the popover shows.
    m_context.execute({QStringLiteral("info"), flag, token}, std::nullopt, false,
                      [this, token, flag, id](int, bool cancelled) {
                          // The target differs after dismissInfo() or a request for another
                          // package. The loading flag is left alone here, since by now it belongs
                          // to whatever replaced this request.
                          if (m_infoTarget != id)
                              return;
                          if (cancelled) {
                              setInfoLoading(false);
                              setInfoError(tr("Cancelled."));
                              return;
                          }
                          loadInfoDetail(token, flag, id);
                      });
}

void PackageDetails::loadInfoDetail(const QString& token, const QString& flag, const QString& id) {
    // Loading was switched on by fetchInfo() and would stay on if this step just returned. With
    // record and error already cleared there, the popover falls back to Empty.
    if (!m_context.canRun()) {
        setInfoLoading(false);
        return;
    }
    m_context.executeToFile(
        {QStringLiteral("info"), QStringLiteral("--json=v2"), flag, token},
        QStringLiteral("pkginfo-"), QStringLiteral(".json"), true,
        [this, id](int status, bool cancelled, const std::optional<QByteArray>& output) {
            setInfoLoading(false);
            if (m_infoTarget != id)
                return;
            // A cancelled command can end with either kind of status, so cancellation is looked at
            // twice: here to choose the message, and below for one that still ended with 0.
            if (status != 0) {
                setInfoError(cancelled ? tr("Cancelled.")
                                       : tr("Could not load details. See the console."));
                return;
            }
            if (cancelled) {
                setInfoError(tr("Cancelled."));
                return;
            }
            // A missing output file is parsed as empty bytes, so it needs no branch of its own.
            std::optional<PackageInfo> info = PackageInfo::parse(output.value_or(QByteArray()));
            if (!info) {
                setInfoError(tr("No details available for this package."));
                return;
            }
            setPackageInfo(info);
        });
}

void PackageDetails::dismissInfo() {
    // Emptying the target is what makes a late completion drop its result: the id it captured no
    // longer matches.
    setInfoTarget(QString());
    setPackageInfo(std::nullopt);
    setInfoError(QString());
    setInfoLoading(false);
}
