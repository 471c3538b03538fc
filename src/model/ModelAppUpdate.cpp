// The self-update check: asking the release feed (and, when that fails, the release page) for
// the newest release, and offering it when it is newer than the running version.
#include "model/BrewModel.h"

#include "model/ReleaseRequests.h"

#include "BuildSettings.h"
#include "update/AppBundle.h"
#include "update/AppUpdate.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>

namespace {

// GitHub answers slowly at times; a check that hears nothing for this long gives up.
constexpr int checkTimeoutMs = 12000;
// Console rows of the check header align their values after a label of this width.
constexpr int headerLabelWidth = 16;

QNetworkRequest releaseRequest(const QUrl& url) {
    return ReleaseRequests::make(url, std::chrono::milliseconds(checkTimeoutMs));
}

QString builtIn(const char* value, const QString& fallback) {
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? fallback : text;
}

} // namespace

// The override wins when set, even if it is empty; an empty result from either source becomes "0",
// so callers have a version to compare and show.
QString BrewModel::currentAppVersion() const {
    const QString version =
        m_config.appVersionOverride.value_or(QString::fromUtf8(BuildSettings::version));
    return version.isEmpty() ? QStringLiteral("0") : version;
}

// An override gets the same bundle test as the detected path, so the result is nothing both when
// the executable lies outside a bundle and when the path fails that test.
std::optional<QString> BrewModel::runningAppBundle() const {
    const std::optional<QString> bundle =
        m_config.appBundleOverride ? m_config.appBundleOverride
                                   : AppBundle::containing(QCoreApplication::applicationFilePath());
    if (!bundle || !AppBundle::isBundle(*bundle))
        return std::nullopt;
    return bundle;
}

void BrewModel::appendUpdateLine(const QString& text) {
    // A running command owns the console; self-update news must not land inside its output.
    if (!m_busy)
        append(QStringLiteral("\r  ") + text + QLatin1Char('\n'));
}

// Asks the API first and the release page second, one request at a time. `m_appUpdateTask` is set
// while a reply is awaited, so a call made meanwhile returns before it touches any state. Only a
// manual check shows progress, status and console text; `current` is captured so that the whole
// check compares against one version.
void BrewModel::checkForAppUpdate(bool manual) {
    if (m_appUpdateTask)
        return;
    const QString current = currentAppVersion();
    if (manual) {
        setCheckingAppUpdate(true);
        setAppUpdateStatus(std::nullopt);
    }
    QNetworkRequest request =
        releaseRequest(AppUpdate::latestReleaseAPI(m_config.releaseEndpoints));
    request.setRawHeader("Accept", "application/vnd.github+json");
    if (manual)
        logAppUpdateHeader(current);

    QNetworkReply* reply = m_network->get(request);
    m_appUpdateTask = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, current, manual] {
        // Cleared first, because the fallback below stores its own reply here. The reply is the
        // sender of this signal, so it is released with deleteLater() and stays readable until the
        // handler returns.
        m_appUpdateTask = nullptr;
        reply->deleteLater();
        if (ReleaseRequests::answeredOK(reply)) {
            const QByteArray body = reply->readAll();
            // An answer without a readable tag also falls through to the release page.
            if (const std::optional<QString> tag = AppUpdate::tagName(body)) {
                finishAppUpdateCheck(*tag, AppUpdate::zipAssetURL(body), current, manual);
                return;
            }
        }
        // Rate limits and outages of the API are common; the release page usually still works.
        checkLatestViaReleasePage(current, manual);
    });
}

// A HEAD request is enough, since the tag is read from the final address and not from a body.
void BrewModel::checkLatestViaReleasePage(const QString& current, bool manual) {
    QNetworkReply* reply =
        m_network->head(releaseRequest(AppUpdate::latestReleasePage(m_config.releaseEndpoints)));
    m_appUpdateTask = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, current, manual] {
        m_appUpdateTask = nullptr;
        reply->deleteLater();
        if (ReleaseRequests::answeredOK(reply)) {
            // After the redirects, the reply's URL is the page of the latest release's tag.
            if (const std::optional<QString> tag = AppUpdate::tag(reply->url())) {
                // This path has no asset address to pass on, so finishAppUpdateCheck() derives one
                // from the tag.
                finishAppUpdateCheck(*tag, std::nullopt, current, manual);
                return;
            }
        }
        // A background check fails without a trace and keeps the previous result.
        if (!manual)
            return;
        setCheckingAppUpdate(false);
        setAppUpdateStatus(QStringLiteral("Couldn't check for updates. Try again later."));
        appendUpdateLine(QStringLiteral(
            "Could not reach GitHub Releases. Check your connection and try again."));
    });
}

// Both request paths end here once a tag was found. The offer is updated for background checks
// too, while the status and the console line are written only for manual ones.
void BrewModel::finishAppUpdateCheck(const QString& tag, const std::optional<QUrl>& zipURL,
                                     const QString& current, bool manual) {
    if (manual)
        setCheckingAppUpdate(false);
    const QString version = AppUpdate::displayVersion(tag);
    QString line;
    if (AppUpdate::isNewer(tag, current)) {
        // The tag is stored as received; only `version` is in display form. Tag and address are in
        // place before the flag announces the offer.
        m_pendingUpdateTag = tag;
        m_pendingUpdateURL =
            zipURL ? zipURL : AppUpdate::fallbackZipURL(tag, m_config.releaseEndpoints);
        setAppUpdateAvailable(true);
        setLatestAppVersion(version);
        if (manual) {
            setAppUpdateStatus(QStringLiteral("Cellarix %1 is available.").arg(version));
            line = QStringLiteral("Update available: Cellarix %1 (latest release %2). Use “Update "
                                  "to %1” to download and install it automatically.")
                       .arg(version, tag);
        }
    } else {
        // Withdraws an offer left by an earlier check, so its tag and address do not outlive the
        // flag.
        m_pendingUpdateTag.reset();
        m_pendingUpdateURL.reset();
        setAppUpdateAvailable(false);
        setLatestAppVersion(std::nullopt);
        if (manual) {
            setAppUpdateStatus(QStringLiteral("You're up to date."));
            line = QStringLiteral("You're up to date — Cellarix %1 is the latest release.")
                       .arg(current);
        }
    }
    if (manual)
        appendUpdateLine(line);
}

// Skipped while a command runs, as its output must not be mixed with this header; the check itself
// goes on.
void BrewModel::logAppUpdateHeader(const QString& current) {
    if (m_busy)
        return;
    const QString build =
        m_config.appBuildOverride.value_or(QString::fromUtf8(BuildSettings::build));
    const QString location = runningAppBundle().value_or(QCoreApplication::applicationDirPath());
#ifdef Q_OS_MACOS
    const QString systemLabel = QStringLiteral("macOS:");
#else
    const QString systemLabel = QStringLiteral("Linux:");
#endif
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("Current version:"),
         QStringLiteral("%1 (build %2)")
             .arg(current, build.isEmpty() ? QStringLiteral("?") : build)},
        {QStringLiteral("Bundle ID:"),
         builtIn(BuildSettings::bundleIdentifier, QStringLiteral("com.cellarix.app"))},
        {QStringLiteral("Location:"), location},
        {systemLabel, QSysInfo::prettyProductName()},
    };
    QString text = QStringLiteral("\r[%1] Checking for Cellarix updates…\n")
                       .arg(consoleTime(QDateTime::currentDateTime()));
    // Labels are padded to 16 characters plus one space: "Current version:" fills all 16, "Bundle
    // ID:" has 10 and gets 6 more, so both values start in the same column. A longer label would
    // not be cut but would push its value to the right.
    for (const auto& [label, value] : rows)
        text += QStringLiteral("\r  ") + label.leftJustified(headerLabelWidth) + QLatin1Char(' ') +
                value + QLatin1Char('\n');
    append(text);
}

void BrewModel::openAppReleasePage() {
    m_services.urlOpener->open(AppUpdate::latestReleasePage(m_config.releaseEndpoints));
}
