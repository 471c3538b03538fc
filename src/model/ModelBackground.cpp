// Silent background checks: `brew outdated` on a runner of its own, beside whatever the pipeline
// runs, refreshing the count of waiting updates; and the schedule of those checks and of the
// release check.
#include "model/BrewModel.h"

#include "model/TemporaryFile.h"
#include "process/CommandRunner.h"

void BrewModel::backgroundCheckUpdates() {
    if (!m_ready || m_busy || !m_brewPath || m_backgroundChecker)
        return;
    // A check that cannot even start is as silent as one that fails.
    std::shared_ptr<TemporaryFile> file =
        TemporaryFile::create(QStringLiteral("bg-"), QStringLiteral(".json"));
    if (!file)
        return;

    m_backgroundChecker = std::make_unique<CommandRunner>();
    QPointer<BrewModel> self = this;
    // The closure owns the file, so it is removed even when the model is gone by the time the
    // check ends (the runner then drops the closure without calling it).
    m_backgroundChecker->run(
        *m_brewPath, {QStringLiteral("outdated"), QStringLiteral("--json=v2")}, m_environment,
        file->path(), false, [](const QByteArray&) {},
        [self, file](int status, bool cancelled) {
            if (self) {
                std::optional<QByteArray> output;
                if (status == 0 && !cancelled)
                    output = file->readAll();
                self->finishBackgroundCheck(status, cancelled, output);
            }
            file->remove();
        });
}

void BrewModel::finishBackgroundCheck(int status, bool cancelled,
                                      const std::optional<QByteArray>& output) {
    // The runner is still on the call stack that delivered this completion.
    if (m_backgroundChecker)
        m_backgroundChecker.release()->deleteLater();
    if (status != 0 || cancelled || !output)
        return;
    ParseResult<QList<PackageUpdate>> parsed = PackageUpdate::parse(*output);
    if (!parsed)
        return;
    setUpdateCount(parsed.value().size());
    // Only a foreground check is trusted for upgrades: a first list from here is marked stale,
    // and a list that is already there is left alone.
    if (!m_updatesLoaded) {
        setUpdates(parsed.takeValue());
        setUpdatesLoaded(true);
        setUpdatesStale(true);
    }
}

void BrewModel::startBackgroundUpdateChecks() {
    if (m_updateCheckTimer)
        return;
    QTimer::singleShot(m_config.firstBackgroundCheckDelay, this,
                       [this] { backgroundCheckUpdates(); });
    QTimer::singleShot(m_config.firstReleaseCheckDelay, this, [this] { checkForAppUpdate(false); });
    // The timer lives as long as the model, that is as long as the application.
    m_updateCheckTimer = std::make_unique<QTimer>();
    m_updateCheckTimer->setTimerType(Qt::CoarseTimer);
    m_updateCheckTimer->setInterval(m_config.backgroundCheckInterval);
    connect(m_updateCheckTimer.get(), &QTimer::timeout, this, [this] {
        backgroundCheckUpdates();
        checkForAppUpdate(false);
    });
    m_updateCheckTimer->start();
}
