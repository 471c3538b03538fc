// The one-click remedies of a recognised failure: clear a download that cannot be resumed, or
// overwrite an app left in the way, then run the failed command again.
#include "model/CommandSession.h"

#include "catalogue/PackageName.h"

void CommandSession::performRecovery() {
    if (!canRun())
        return;
    if (!m_recovery || m_lastArguments.isEmpty())
        return;
    const RecoveryHint hint = *m_recovery;
    const QStringList original = m_lastArguments;
    setRecovery(std::nullopt);

    switch (hint.kind) {
    case RecoveryHint::Kind::StaleAppArtifact: {
        QStringList arguments = original;
        if (!arguments.contains(QStringLiteral("--force")))
            arguments.append(QStringLiteral("--force"));
        rerunOriginal(arguments);
        return;
    }
    case RecoveryHint::Kind::ResumableDownload: {
        // A token that is not a plain package name is left out: the cleanup then covers every
        // package instead of passing unchecked text to brew.
        QStringList cleanup{QStringLiteral("cleanup")};
        if (hint.token && PackageName::isValid(*hint.token))
            cleanup.append(*hint.token);
        execute(cleanup, std::nullopt, false, [this, original](int, bool cancelled) {
            if (!cancelled)
                rerunOriginal(original);
        });
        return;
    }
    }
}

void CommandSession::rerunOriginal(const QStringList& arguments) {
    execute(arguments, std::nullopt, true, [this](int status, bool cancelled) {
        m_context.markPackageListsStale();
        if (status == 0 && !cancelled)
            m_context.checkUpdates(true);
    });
}

void CommandSession::dismissRecovery() {
    setRecovery(std::nullopt);
}
