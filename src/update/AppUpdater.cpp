// The self-update check: asking the release feed (and, when that fails, the release page) for
// the newest release, and offering it when it is newer than the running version.
#include "update/AppUpdater.h"

#include "console/ConsoleText.h"

#include "update/ReleaseRequests.h"

#include "BuildSettings.h"
#include "update/AppBundle.h"
#include "update/AppUpdate.h"
#include "update/InstallProgressText.h"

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

// Both requests of a check are made here, so each gets the same time limit. A check that falls
// back to the release page can therefore take up to two such periods.
QNetworkRequest releaseRequest(const QUrl& url) {
    return ReleaseRequests::make(url, std::chrono::milliseconds(checkTimeoutMs));
}

QString builtIn(const char* value, const QString& fallback) {
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString AppUpdater::currentVersion() const {
    // The override wins even when it is empty. Either way an empty version becomes "0", which
    // still has a component, so isNewer() can compare it and a release such as 1.0 is offered.
    const QString version =
        m_settings.versionOverride.value_or(QString::fromUtf8(BuildSettings::version));
    return version.isEmpty() ? QStringLiteral("0") : version;
}

// Computed from three properties, so its change signal has to be forwarded from theirs, which the
// constructor sets up.
bool AppUpdater::offersUpdate() const {
    return !installingUpdate() && appUpdateAvailable() && !latestAppVersion().isEmpty();
}

int AppUpdater::installPercent() const {
    return InstallProgressText::percent(m_updateInstallProgress);
}

QString AppUpdater::installBadgeText() const {
    return InstallProgressText::badge(m_updateInstallStage, m_updateInstallProgress);
}

QString AppUpdater::installMenuText() const {
    return InstallProgressText::menuLine(m_updateInstallStage, m_updateInstallProgress);
}

std::optional<QString> AppUpdater::runningAppBundle() const {
    const std::optional<QString> bundle =
        m_settings.bundleOverride ? m_settings.bundleOverride
                                  : AppBundle::containing(QCoreApplication::applicationFilePath());
    // The override has to pass the same check as the detected path, so a caller that gets a path
    // knows a bundle was there at the time of the call.
    if (!bundle || !AppBundle::isBundle(*bundle))
        return std::nullopt;
    return bundle;
}

AppUpdater::AppUpdater(Settings settings, PlatformServices services, Host host, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_services(std::move(services)),
      m_host(std::move(host)), m_network(new QNetworkAccessManager(this)) {
    // The percentage, badge and menu texts are computed on demand from progress and stage.
    // Forwarding both signals tells their readers to ask again.
    connect(this, &AppUpdater::updateInstallProgressChanged, this,
            &AppUpdater::installProgressTextChanged);
    connect(this, &AppUpdater::updateInstallStageChanged, this,
            &AppUpdater::installProgressTextChanged);
    // These are the inputs of offersUpdate(). An input added there needs its signal in this list,
    // or bindings keep a stale value.
    for (auto changed :
         {&AppUpdater::installingUpdateChanged, &AppUpdater::appUpdateAvailableChanged,
          &AppUpdater::latestAppVersionChanged})
        connect(this, changed, this, &AppUpdater::offersUpdateChanged);
}

AppUpdater::~AppUpdater() = default;

// Text that arrives while a command runs is dropped, not queued.
void AppUpdater::appendLine(const QString& text) {
    // A running command owns the console; self-update news must not land inside its output.
    if (!m_host.commandRunning())
        m_host.appendToConsole(QStringLiteral("\r  ") + text + QLatin1Char('\n'));
}

void AppUpdater::checkForAppUpdate(bool manual) {
    // One check at a time: a second call returns before it touches the status, the console or the
    // running request.
    if (m_checkTask)
        return;
    const QString current = currentVersion();
    // Only a manual check shows progress and clears the old status. A background check leaves both
    // alone.
    if (manual) {
        setCheckingAppUpdate(true);
        setAppUpdateStatus(QString());
    }
    QNetworkRequest request = releaseRequest(AppUpdate::latestReleaseAPI(m_settings.endpoints));
    request.setRawHeader("Accept", "application/vnd.github+json");
    if (manual)
        logHeader(current);

    QNetworkReply* reply = m_network->get(request);
    m_checkTask = reply;
    // `current` is captured by value, so the answer is compared with the version read when the
    // check began. With `this` as context, the handler is dropped if the updater is destroyed
    // first.
    connect(reply, &QNetworkReply::finished, this, [this, reply, current, manual] {
        // Cleared before anything else, so a finished check never blocks the next one. The
        // fallback sets it again within the same handler.
        m_checkTask = nullptr;
        // Deletion is deferred because the reply is still emitting its signal and is read below.
        reply->deleteLater();
        if (ReleaseRequests::answeredOK(reply)) {
            const QByteArray body = reply->readAll();
            // An OK answer without a usable tag also goes on to the release page. A missing
            // archive link does not, as finishCheck() can build one.
            if (const std::optional<QString> tag = AppUpdate::tagName(body)) {
                finishCheck(*tag, AppUpdate::zipAssetURL(body), current, manual);
                return;
            }
        }
        // Rate limits and outages of the API are common; the release page usually still works.
        checkLatestViaReleasePage(current, manual);
    });
}

void AppUpdater::checkLatestViaReleasePage(const QString& current, bool manual) {
    // HEAD is enough, since the tag is read from the final address and the page body is not used.
    QNetworkReply* reply =
        m_network->head(releaseRequest(AppUpdate::latestReleasePage(m_settings.endpoints)));
    m_checkTask = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, current, manual] {
        m_checkTask = nullptr;
        reply->deleteLater();
        if (ReleaseRequests::answeredOK(reply)) {
            // After the redirects, the reply's URL is the page of the latest release's tag.
            if (const std::optional<QString> tag = AppUpdate::tag(reply->url())) {
                // The page gives no asset list, so finishCheck() derives the archive URL from the
                // tag.
                finishCheck(*tag, std::nullopt, current, manual);
                return;
            }
        }
        // A background check fails without a trace and keeps the previous result.
        if (!manual)
            return;
        setCheckingAppUpdate(false);
        setAppUpdateStatus(tr("Couldn't check for updates. Try again later."));
        appendLine(tr("Could not reach GitHub Releases. Check your connection and try again."));
    });
}

// Both ways of checking end here once a tag is known. With tag "v1.4" and current "1.3", the
// pending tag stays "v1.4" for the download while the views get "1.4".
void AppUpdater::finishCheck(const QString& tag, const std::optional<QUrl>& zipURL,
                             const QString& current, bool manual) {
    if (manual)
        setCheckingAppUpdate(false);
    const QString version = AppUpdate::displayVersion(tag);
    QString line;
    if (AppUpdate::isNewer(tag, current)) {
        // The pending data is stored before the properties change, so code reacting to the offer
        // already finds it. The URL can still be empty when the tag does not form one.
        m_pendingUpdateTag = tag;
        m_pendingUpdateURL = zipURL ? zipURL : AppUpdate::fallbackZipURL(tag, m_settings.endpoints);
        setAppUpdateAvailable(true);
        setLatestAppVersion(version);
        if (manual) {
            setAppUpdateStatus(tr("Cellarix %1 is available.").arg(version));
            // Both values go into a single arg() call, so a "%1" inside the tag or version is not
            // itself replaced.
            line = tr("Update available: Cellarix %1 (latest release %2). Use “Update "
                      "to %1” to download and install it automatically.")
                       .arg(version, tag);
        }
    } else {
        // Withdraws an earlier offer too, for instance when a newer release has been taken back,
        // so no stale tag or URL remains.
        m_pendingUpdateTag.reset();
        m_pendingUpdateURL.reset();
        setAppUpdateAvailable(false);
        setLatestAppVersion(QString());
        if (manual) {
            setAppUpdateStatus(tr("You're up to date."));
            line = tr("You're up to date — Cellarix %1 is the latest release.").arg(current);
        }
    }
    // `line` is filled for manual checks only.
    if (manual)
        appendLine(line);
}

void AppUpdater::logHeader(const QString& current) {
    if (m_host.commandRunning())
        return;
    const QString build =
        m_settings.buildOverride.value_or(QString::fromUtf8(BuildSettings::build));
    // Outside a bundle, the executable's folder is shown instead.
    const QString location = runningAppBundle().value_or(QCoreApplication::applicationDirPath());
#ifdef Q_OS_MACOS
    const QString systemLabel = tr("macOS:");
#else
    const QString systemLabel = tr("Linux:");
#endif
    const QList<std::pair<QString, QString>> rows = {
        {tr("Current version:"),
         tr("%1 (build %2)").arg(current, build.isEmpty() ? QStringLiteral("?") : build)},
        {tr("Bundle ID:"),
         builtIn(BuildSettings::bundleIdentifier, QStringLiteral("com.cellarix.app"))},
        {tr("Location:"), location},
        {systemLabel, QSysInfo::prettyProductName()},
    };
    // The header is gathered in one string and appended in one call, so other console text cannot
    // come between its rows.
    QString text = ConsoleText::messageLine(QStringLiteral("[%1] %2").arg(
        ConsoleText::time(QDateTime::currentDateTime()), tr("Checking for Cellarix updates…")));
    // "Bundle ID:" has 10 characters and is padded to 16, "Current version:" fills the width
    // exactly. A longer translated label is not cut, and the added space still separates it from
    // its value.
    for (const auto& [label, value] : rows)
        text += QStringLiteral("\r  ") + label.leftJustified(headerLabelWidth) + QLatin1Char(' ') +
                value + QLatin1Char('\n');
    m_host.appendToConsole(text);
}

void AppUpdater::openAppReleasePage() {
    // Uses the "latest" address rather than a stored tag, so it needs no earlier check.
    m_services.urlOpener->open(AppUpdate::latestReleasePage(m_settings.endpoints));
}
