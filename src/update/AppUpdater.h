#pragma once

#include "platform/Observable.h"
#include "platform/OffThreadTask.h"
#include "platform/PlatformServices.h"
#include "update/AppUpdate.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The self-update: asks the release feed whether a newer Cellarix exists, downloads and verifies
// the release archive, stages it and hands the swap to a script that runs once the app has quit.
// It never ends a running `brew` command: an install is refused while one runs, and a hand-over
// waits for a command that started during the download. Exposed as `model.appUpdate`.
class AppUpdater : public QObject {
    Q_OBJECT

    Q_PROPERTY(bool appUpdateAvailable READ appUpdateAvailable NOTIFY appUpdateAvailableChanged)
    // The newer version on offer ("1.3.0"); "" when none.
    Q_PROPERTY(QString latestAppVersion READ latestAppVersion NOTIFY latestAppVersionChanged)
    Q_PROPERTY(bool checkingAppUpdate READ checkingAppUpdate NOTIFY checkingAppUpdateChanged)
    // The last manual check's or install's outcome; "" when none.
    Q_PROPERTY(QString appUpdateStatus READ appUpdateStatus NOTIFY appUpdateStatusChanged)
    Q_PROPERTY(bool installingUpdate READ installingUpdate NOTIFY installingUpdateChanged)
    // A newer release waits to be installed and none installs now: the header's "Update to …"
    // and the Options menu's install item.
    Q_PROPERTY(bool offersUpdate READ offersUpdate NOTIFY offersUpdateChanged)
    Q_PROPERTY(
        double updateInstallProgress READ updateInstallProgress NOTIFY updateInstallProgressChanged)
    Q_PROPERTY(QString updateInstallStage READ updateInstallStage NOTIFY updateInstallStageChanged)
    // What the panel shows of an install in progress: its whole percent, the header capsule's
    // text and the Options menu's line.
    Q_PROPERTY(int installPercent READ installPercent NOTIFY installProgressTextChanged)
    Q_PROPERTY(QString installBadgeText READ installBadgeText NOTIFY installProgressTextChanged)
    Q_PROPERTY(QString installMenuText READ installMenuText NOTIFY installProgressTextChanged)

public:
    // Where releases come from and what is replaced.
    struct Settings {
        AppUpdate::Endpoints endpoints = AppUpdate::Endpoints::standard();
        // The installed Cellarix.app, instead of the one holding this executable.
        std::optional<QString> bundleOverride;
        // The running version and build, instead of the ones built in.
        std::optional<QString> versionOverride;
        std::optional<QString> buildOverride;
        // The shell that runs the replacement script.
        QString swapShell;
        // The pause between starting the replacement script and quitting.
        std::chrono::milliseconds quitDelay{600};
    };
    // What the updater needs from the rest of the app: whether a command runs, the console, and
    // the app's one way to quit (which lets nothing start any more and ends the app once nothing
    // runs).
    struct Host {
        std::function<bool()> commandRunning;
        std::function<void(const QString&)> appendToConsole;
        std::function<void()> requestQuit;
    };

    AppUpdater(Settings settings, PlatformServices services, Host host, QObject* parent = nullptr);
    ~AppUpdater() override;

    // Only a manual check reports in the status line and the console; a background one changes
    // the result fields silently. Does nothing while a check is in flight.
    Q_INVOKABLE void checkForAppUpdate(bool manual);
    // Opens the latest release's web page in the default browser.
    Q_INVOKABLE void openAppReleasePage();
    // Downloads the newer release found by the last check, verifies it against the published
    // checksum, stages it and hands the replacement to a helper that runs after the app quits.
    // Refused while a command runs. Every failure before the hand-over leaves the installed app
    // untouched and no file behind.
    Q_INVOKABLE void installUpdate();

    // The host calls this when a command has ended: a hand-over or quit waiting for it goes on.
    void commandEnded();

    // The running version ("0" when none is built in).
    QString currentVersion() const;

    bool offersUpdate() const;
    int installPercent() const;
    QString installBadgeText() const;
    QString installMenuText() const;

Q_SIGNALS:
    void appUpdateAvailableChanged();
    void latestAppVersionChanged();
    void checkingAppUpdateChanged();
    void appUpdateStatusChanged();
    void installingUpdateChanged();
    void updateInstallProgressChanged();
    void updateInstallStageChanged();
    void installProgressTextChanged();
    void offersUpdateChanged();

private:
    friend class ModelTestSeam;

    // The files of one update attempt; they are removed with it unless handed over.
    struct Scratch;
    // What unpacking the archive found: the extractor's refusal, or the new bundle, if any.
    struct Unpacked {
        QString error;
        std::optional<QString> app;
    };

    std::optional<QString> runningAppBundle() const;
    void appendLine(const QString& text);
    void checkLatestViaReleasePage(const QString& current, bool manual);
    void finishCheck(const QString& tag, const std::optional<QUrl>& zipURL, const QString& current,
                     bool manual);
    void logHeader(const QString& current);
    void finishDownload(QNetworkReply* reply, const QString& tag);
    void fetchChecksum(const QString& zip, const QString& tag);
    void verify(const QString& zip, const QString& tag, const QString& expected);
    void unzipAndStage(const QString& zip, const QString& tag);
    template <typename Result>
    void offThread(OffThreadTask<Result>& task, std::function<Result()> job,
                   std::function<void(Result)> then);
    void handOver(const QString& newApp, const QString& stageDir, const QString& zip,
                  const QString& tag);
    bool launchSwapHelper(const QString& newApp, const QString& installedApp,
                          const QString& stageDir, const QString& zip);
    void quitWhenIdle();
    void whenIdle(std::function<void()> step);
    void fail(const QString& message);

    CELLARIX_STATE(bool, appUpdateAvailable, setAppUpdateAvailable) = false;
    CELLARIX_STATE(QString, latestAppVersion, setLatestAppVersion);
    CELLARIX_STATE(bool, checkingAppUpdate, setCheckingAppUpdate) = false;
    CELLARIX_STATE(QString, appUpdateStatus, setAppUpdateStatus);
    CELLARIX_STATE(bool, installingUpdate, setInstallingUpdate) = false;
    CELLARIX_STATE(double, updateInstallProgress, setUpdateInstallProgress) = 0.0;
    CELLARIX_STATE(QString, updateInstallStage, setUpdateInstallStage);

private:
    Settings m_settings;
    PlatformServices m_services;
    Host m_host;
    std::optional<QUrl> m_pendingUpdateURL;
    std::optional<QString> m_pendingUpdateTag;
    std::shared_ptr<Scratch> m_scratch;
    // The next step of a hand-over that waits for the running command to end.
    std::function<void()> m_afterCommand;
    QPointer<QNetworkReply> m_checkTask;
    QPointer<QNetworkReply> m_download;
    QNetworkAccessManager* m_network;
    // The archive's digest and its unpacking, which take seconds for a large archive on a slow
    // disk, run on workers so that the panel keeps answering meanwhile.
    OffThreadTask<std::optional<QString>> m_digest;
    OffThreadTask<Unpacked> m_unpacking;
};
