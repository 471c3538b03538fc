// The self-update itself: downloading the release archive, checking it against the published
// checksum, unpacking it into a staging folder and handing the swap of the bundles to a script
// that runs once the app has quit.
#include "update/AppUpdater.h"

#include "platform/TemporaryFile.h"
#include "update/ReleaseRequests.h"

#include "platform/ArchiveExtractor.h"
#include "update/AppBundle.h"
#include "update/AppUpdate.h"
#include "update/FileDigest.h"
#include "update/SwapScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>

namespace {

// A transfer that receives nothing for this long is given up, as the desktop's default HTTP
// session does, so that a stalled server cannot leave the update hanging forever.
constexpr int transferTimeoutMs = 60000;

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString downloadFailed() {
    return AppUpdater::tr("Download failed. Check your connection and try again.");
}

QString expandFailed() {
    return AppUpdater::tr("Could not expand the update archive. Your app is unchanged.");
}

QString notInBundle() {
    return AppUpdater::tr("This copy of Cellarix doesn't run from a Cellarix.app folder, so it "
                          "can't update itself. Your app is unchanged.");
}

QString commandRunning() {
    return AppUpdater::tr("Cellarix can update once the running Homebrew command has finished.");
}

QString verificationFailed(const QString& reason) {
    return AppUpdater::tr("Update verification failed (%1). Aborted; your app is unchanged.")
        .arg(reason);
}

QString temporaryPath(const QString& prefix, const QString& suffix) {
    return TemporaryFile::uniquePath(QDir::tempPath(), prefix, suffix);
}

QNetworkRequest updateRequest(const QUrl& url) {
    return ReleaseRequests::make(url, std::chrono::milliseconds(transferTimeoutMs));
}

} // namespace

// The files one update attempt creates. Dropping the attempt removes them, so neither a failure
// nor quitting half-way leaves anything in the temporary folder; once the replacement script
// owns them, they stay for it.
struct AppUpdater::Scratch {
    QFile archive;
    QString stageDir;
    QString script;
    bool handedOver = false;

    ~Scratch() {
        archive.close();
        if (handedOver)
            return;
        if (!archive.fileName().isEmpty())
            QFile::remove(archive.fileName());
        if (!stageDir.isEmpty())
            QDir(stageDir).removeRecursively();
        if (!script.isEmpty())
            QFile::remove(script);
    }
};

void AppUpdater::installUpdate() {
    if (m_installingUpdate || !m_pendingUpdateURL || !m_pendingUpdateTag)
        return;
    // The update ends with a quit; a command half-way through (an upgrade, say) must not be cut
    // off by it.
    if (m_host.commandRunning()) {
        setAppUpdateStatus(commandRunning());
        return;
    }
    const QString tag = *m_pendingUpdateTag;
    const QUrl url = *m_pendingUpdateURL;
    // Only a bundle can be swapped as a whole; a copy run from anywhere else (a build folder, a
    // system package) must be updated the way it was installed.
    if (!runningAppBundle()) {
        fail(notInBundle());
        return;
    }

    setInstallingUpdate(true);
    setUpdateInstallProgress(0.0);
    setUpdateInstallStage(tr("Downloading…"));
    appendLine(tr("Starting update to Cellarix %1…").arg(AppUpdate::displayVersion(tag)));

    m_scratch = std::make_shared<Scratch>();
    QFile& archive = m_scratch->archive;
    archive.setFileName(temporaryPath(QStringLiteral("update-"), QStringLiteral(".zip")));
    // A new file only: a name planted in the shared temporary folder is never written through.
    if (!archive.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile)) {
        archive.setFileName(QString());
        fail(downloadFailed());
        return;
    }

    QNetworkReply* reply = m_network->get(updateRequest(url));
    m_download = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total > 0)
            setUpdateInstallProgress(std::clamp(double(received) / double(total), 0.0, 1.0));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        const QByteArray chunk = reply->readAll();
        if (m_scratch->archive.write(chunk) != chunk.size())
            fail(downloadFailed());
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, tag] { finishDownload(reply, tag); });
}

void AppUpdater::finishDownload(QNetworkReply* reply, const QString& tag) {
    m_download = nullptr;
    reply->deleteLater();
    QFile& archive = m_scratch->archive;
    const QByteArray rest = reply->readAll();
    const bool written = archive.write(rest) == rest.size() && archive.flush();
    archive.close();
    if (!ReleaseRequests::answeredOK(reply) || !written) {
        fail(downloadFailed());
        return;
    }
    setUpdateInstallProgress(1.0);
    fetchChecksum(archive.fileName(), tag);
}

// The worker gets only paths; its result comes back here through the event loop. The delivery
// holds the attempt's files, and a task lets go of its delivery only once the worker has ended
// (or with a newer job, which no path here starts while one runs), so nothing removes the
// archive or the staging folder under a worker; quitting meanwhile joins the worker in the
// task's destructor before the files go. An attempt that ended while the worker ran (no longer
// the current scratch) drops the result.
template <typename Result>
void AppUpdater::offThread(OffThreadTask<Result>& task, std::function<Result()> job,
                           std::function<void(Result)> then) {
    task.start(std::move(job), [this, scratch = m_scratch, then = std::move(then)](Result result) {
        if (scratch != m_scratch)
            return;
        then(std::move(result));
    });
}

void AppUpdater::fetchChecksum(const QString& zip, const QString& tag) {
    const QString name = AppUpdate::assetFileName(tag);
    QNetworkReply* reply =
        m_network->get(updateRequest(AppUpdate::checksumsURL(m_settings.endpoints)));
    m_download = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, zip, tag, name] {
        m_download = nullptr;
        reply->deleteLater();
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString list =
            ReleaseRequests::answeredOK(reply) ? decoder(reply->readAll()) : QString();
        if (!ReleaseRequests::answeredOK(reply) || decoder.hasError()) {
            fail(verificationFailed(tr("couldn't fetch SHA256SUMS.txt")));
            return;
        }
        const QMap<QString, QString> published = AppUpdate::parseChecksums(list);
        const auto expected = published.constFind(name);
        if (expected == published.cend()) {
            fail(verificationFailed(tr("no published checksum for %1").arg(name)));
            return;
        }
        verify(zip, tag, *expected);
    });
}

void AppUpdater::verify(const QString& zip, const QString& tag, const QString& expected) {
    setUpdateInstallStage(tr("Verifying…"));
    offThread<std::optional<QString>>(
        m_digest, [zip] { return FileDigest::sha256Hex(zip); },
        [this, zip, tag, expected](std::optional<QString> digest) {
            if (!digest) {
                fail(verificationFailed(tr("couldn't read the download")));
                return;
            }
            if (*digest != expected) {
                fail(verificationFailed(tr("checksum mismatch")));
                return;
            }
            appendLine(tr("Verified SHA-256 %1… against SHA256SUMS.txt.").arg(digest->left(12)));
            unzipAndStage(zip, tag);
        });
}

void AppUpdater::unzipAndStage(const QString& zip, const QString& tag) {
    setUpdateInstallStage(tr("Installing…"));
    const QString stageDir = temporaryPath(QStringLiteral("stage-"), QString());
    // mkdir fails on an existing name, so the folder is surely our own, private one.
    if (!QDir().mkdir(stageDir, ownerOnlyFolder)) {
        fail(expandFailed());
        return;
    }
    m_scratch->stageDir = stageDir;
    offThread<Unpacked>(
        m_unpacking,
        [zip, stageDir] {
            // The extractor refuses the whole archive when any entry would land outside the
            // folder.
            Unpacked unpacked{ArchiveExtractor::extractZip(zip, stageDir), std::nullopt};
            if (unpacked.error.isEmpty())
                unpacked.app = AppBundle::findApp(stageDir);
            return unpacked;
        },
        [this, zip, tag, stageDir](Unpacked unpacked) {
            if (!unpacked.error.isEmpty()) {
                fail(expandFailed());
                return;
            }
            if (!unpacked.app) {
                fail(tr("The update didn't contain Cellarix.app. Your app is unchanged."));
                return;
            }
            // A command may have started while the archive downloaded: the hand-over waits for
            // it.
            whenIdle([this, newApp = *unpacked.app, stageDir, zip, tag] {
                handOver(newApp, stageDir, zip, tag);
            });
        });
}

void AppUpdater::handOver(const QString& newApp, const QString& stageDir, const QString& zip,
                          const QString& tag) {
    setUpdateInstallStage(tr("Installing…"));
    const std::optional<QString> installedApp = runningAppBundle();
    if (!installedApp) {
        fail(notInBundle());
        return;
    }
    if (!launchSwapHelper(newApp, *installedApp, stageDir, zip))
        return;

    appendLine(tr("Update staged. Cellarix will quit and relaunch on %1…")
                   .arg(AppUpdate::displayVersion(tag)));
    // A moment for the panel to show the line before the app goes away.
    QTimer::singleShot(m_settings.quitDelay, this, [this] { quitWhenIdle(); });
}

void AppUpdater::quitWhenIdle() {
    // The script relaunches the new app once this one has gone, however long that takes.
    whenIdle([this] { m_host.requestQuit(); });
}

void AppUpdater::whenIdle(std::function<void()> step) {
    if (!m_host.commandRunning()) {
        step();
        return;
    }
    setUpdateInstallStage(tr("Waiting for the running command…"));
    m_afterCommand = std::move(step);
}

void AppUpdater::commandEnded() {
    if (!m_afterCommand || m_host.commandRunning())
        return;
    std::function<void()> step = std::move(m_afterCommand);
    m_afterCommand = nullptr;
    step();
}

bool AppUpdater::launchSwapHelper(const QString& newApp, const QString& installedApp,
                                  const QString& stageDir, const QString& zip) {
    const QString script = temporaryPath(QStringLiteral("update-"), QStringLiteral(".sh"));
    QSaveFile file(script);
    const QByteArray text = SwapScript::text(QCoreApplication::applicationPid()).toUtf8();
    // The paths reach the script as its positional parameters, never as part of its text.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnlyFile) &&
                         file.write(text) == text.size() && file.commit();
    if (written)
        m_scratch->script = script;
    if (!written || !QProcess::startDetached(
                        m_settings.swapShell,
                        SwapScript::shellArguments(script, installedApp, newApp, stageDir, zip),
                        QDir::rootPath())) {
        fail(tr("Couldn't start the updater helper. Your app is unchanged."));
        return false;
    }
    // From here on the script moves the new bundle in and removes the staging folder and the
    // archive.
    m_scratch->handedOver = true;
    return true;
}

void AppUpdater::fail(const QString& message) {
    m_afterCommand = nullptr;
    if (QNetworkReply* reply = m_download) {
        m_download = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_scratch.reset();
    setInstallingUpdate(false);
    setUpdateInstallProgress(0.0);
    setUpdateInstallStage(QString());
    setAppUpdateStatus(message);
    appendLine(message);
}
