// Silent jobs: a `brew` run that writes nothing to the console, the status line or `busy` (the
// background update check). It starts only when nothing else runs or waits, and yields: a
// command the user asks for meanwhile stops it and starts once it has ended, so the two never
// run at once and the user waits no longer than the stop takes.
#include "model/CommandSession.h"

#include "process/CommandRunner.h"

void CommandSession::startSilentJob(QueuedJob job) {
    BrewJob* previous = m_silentJob;
    m_silentJob = new BrewJob(job.arguments,
                              {{},
                               {},
                               {},
                               [this] {
                                   if (m_silentRunner)
                                       m_silentRunner->cancel();
                               }},
                              BrewJob::Visibility::Silent, this);
    if (previous)
        previous->deleteLater();
    m_silentRunner = m_config.makeRunner();

    m_silentRunner->run(
        m_brewPath, job.arguments, m_environment, job.standardOutputFile, false,
        [](const QByteArray&) {},
        endAfterSettling(std::move(job.completion), std::move(job.settle),
                         &CommandSession::finishSilentJob));
    m_silentJob->resume();
}

void CommandSession::finishSilentJob(int status, bool cancelled,
                                     const ModelContext::Completion& completion) {
    // The runner is still on the call stack that delivered this result.
    if (m_silentRunner)
        m_silentRunner.release()->deleteLater();
    if (m_silentJob)
        m_silentJob->finish(status, cancelled);
    if (completion)
        completion(status, cancelled);
    Q_EMIT silentJobEnded();
    // A command of the user's may have waited for this one.
    startNext();
}
