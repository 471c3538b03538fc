// Silent background checks: `brew outdated` on a runner of its own, beside whatever the pipeline
// runs, refreshing the count of waiting updates.
#include "model/Updates.h"

#include "platform/TemporaryFile.h"
#include "process/CommandRunner.h"

#include <QPointer>

void Updates::backgroundCheckUpdates() {
    if (!m_context.canRun() || m_backgroundChecker)
        return;
    // A check that cannot even start is as silent as one that fails.
    std::shared_ptr<TemporaryFile> file =
        TemporaryFile::create(QStringLiteral("bg-"), QStringLiteral(".json"));
    if (!file)
        return;

    m_backgroundChecker = std::make_unique<CommandRunner>();
    QPointer<Updates> self = this;
    const quint64 generation = m_generation;
    // The closure owns the file, so it is removed even when the model is gone by the time the
    // check ends (the runner then drops the closure without calling it).
    m_backgroundChecker->run(
        m_context.brewPath(), {QStringLiteral("outdated"), QStringLiteral("--json=v2")},
        m_context.brewEnvironment(), file->path(), false, [](const QByteArray&) {},
        [self, file, generation](int status, bool cancelled) {
            if (self)
                self->finishBackgroundCheck(status, cancelled, file, generation);
            else
                file->remove();
        });
}

void Updates::stopBackgroundCheck() {
    if (m_backgroundChecker)
        m_backgroundChecker->cancel();
}

void Updates::finishBackgroundCheck(int status, bool cancelled, std::shared_ptr<TemporaryFile> file,
                                    quint64 generation) {
    // The runner is still on the call stack that delivered this completion.
    if (m_backgroundChecker)
        m_backgroundChecker.release()->deleteLater();
    Q_EMIT backgroundCheckEnded();
    std::optional<QByteArray> output;
    if (status == 0 && !cancelled)
        output = file->readAll();
    // A foreground check or a change to the installed set began after this check did: its
    // count is older than what the model knows.
    if (!output || generation != m_generation) {
        file->remove();
        return;
    }
    // A long list is parsed off the GUI thread; a newer background check supersedes this one.
    // The file stays until the result is in, so the check ends when its file is gone.
    m_backgroundParse.start([bytes = *output] { return PackageUpdate::parse(bytes); },
                            [this, file, generation](ParseResult<QList<PackageUpdate>> parsed) {
                                applyBackgroundCheck(std::move(parsed), generation);
                                file->remove();
                            });
}

void Updates::applyBackgroundCheck(ParseResult<QList<PackageUpdate>> parsed, quint64 generation) {
    // Something that makes this count out of date may have begun while it was parsed.
    if (!parsed || generation != m_generation)
        return;
    // One truth: the list, the Updates tab's title, the tray's count and the notification all
    // show this result. Only a foreground check is trusted for upgrades, so the list is marked
    // stale unless it repeats exactly what a foreground check confirmed.
    QList<PackageUpdate> found = parsed.takeValue();
    const bool confirmed = m_updatesLoaded && !m_updatesStale && found == outdated();
    setOutdated(found);
    setUpdatesLoaded(true);
    setUpdatesStale(!confirmed);
    setUpdateCount(found.size());
}
