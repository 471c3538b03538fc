// The installed inventory: reading it from Homebrew's JSON, filtering it by the user's text, and
// uninstalling one package. Also the one way the catalogue flows run a command whose standard
// output goes to a private temporary file.
#include "model/BrewModel.h"

#include "model/TemporaryFile.h"
#include "process/CommandRunner.h"

#include <algorithm>

// Callers need to check m_ready and m_busy first: when execute refuses, the closure is dropped and
// the completion never runs.
void BrewModel::executeToFile(const QStringList& arguments, const QString& prefix,
                              const QString& suffix, bool preserveOutput,
                              OutputCompletion completion) {
    QString error;
    std::shared_ptr<TemporaryFile> file = TemporaryFile::create(prefix, suffix, &error);
    // Here the completion runs before this function returns, so a caller must have set up its
    // state before calling.
    if (!file) {
        append(QStringLiteral("\rCould not create a temporary file in %1\n").arg(error));
        completion(CommandRunner::NotStartedStatus, false, std::nullopt);
        return;
    }
    // The closure owns the file: should the command never complete (the model goes first), the
    // file goes with the closure.
    execute(arguments, file->path(), preserveOutput,
            [file, completion = std::move(completion)](int status, bool cancelled) {
                std::optional<QByteArray> output;
                // After a failure or a stop the file may hold only part of the output, so it is
                // not read and the completion gets no value.
                if (status == 0 && !cancelled)
                    output = file->readAll();
                completion(status, cancelled, output);
                file->remove();
            });
}

void BrewModel::refreshInstalled() {
    if (!m_ready || m_busy)
        return;
    // Set before the call because a failed file creation runs finishInventoryRead at once; set
    // afterwards, the loading flag would stay on for good.
    setLoadingInventory(true);
    setInventoryError(std::nullopt);
    executeToFile(
        {QStringLiteral("info"), QStringLiteral("--json=v2"), QStringLiteral("--installed")},
        QString(), QStringLiteral(".json"), false,
        [this](int status, bool cancelled, const std::optional<QByteArray>& output) {
            finishInventoryRead(status, cancelled, output);
        });
}

// Only a fully parsed answer replaces the list. Cancellation is tested before the status, since a
// stopped command can also end with a nonzero status and would otherwise be reported as a failed
// read.
void BrewModel::finishInventoryRead(int status, bool cancelled,
                                    const std::optional<QByteArray>& output) {
    setLoadingInventory(false);
    // A failed read keeps the previous list on screen, marked stale.
    if (cancelled) {
        setInventoryError(QStringLiteral("Refresh cancelled. Try again when ready."));
        setInventoryStale(true);
        return;
    }
    if (status != 0) {
        setInventoryError(
            QStringLiteral("Could not read installed packages. See the console, then retry."));
        setInventoryStale(true);
        return;
    }
    // Exit 0 without output means the file could not be read; it is turned into a parse failure so
    // both cases share the handling below.
    ParseResult<QList<InstalledPackage>> parsed =
        output ? InstalledPackage::parse(*output)
               : ParseResult<QList<InstalledPackage>>::failure(
                     QStringLiteral("the output file could not be read."));
    if (!parsed) {
        // The command itself succeeded, so finishCommand has already set the status to
        // "Succeeded". This runs after it and replaces that verdict.
        setFailed(true);
        setStatus(QStringLiteral("Could not read packages"));
        setInventoryError(
            QStringLiteral("Homebrew returned an unreadable package list. Try Refresh."));
        setInventoryStale(true);
        append(QStringLiteral("\rCould not decode package list: %1\n").arg(parsed.error()));
        return;
    }
    setPackages(parsed.takeValue());
    setInventoryLoaded(true);
    setInventoryStale(false);
    append(QStringLiteral("\rLoaded %1 installed Homebrew packages.\n").arg(m_packages.size()));
}

// The search text is matched as one piece against the joined fields, ignoring case. It may span
// two fields: `wget wget` finds a package whose name and token are both wget, but words in another
// order than the fields do not match.
QList<InstalledPackage> BrewModel::filteredPackages() const {
    const QString text = m_search.trimmed();
    if (text.isEmpty())
        return m_packages;
    QList<InstalledPackage> shown;
    for (const InstalledPackage& package : m_packages) {
        const QString haystack = package.name + QLatin1Char(' ') + package.token +
                                 QLatin1Char(' ') + package.detail + QLatin1Char(' ') +
                                 package.kind;
        if (haystack.contains(text, Qt::CaseInsensitive))
            shown.append(package);
    }
    return shown;
}

void BrewModel::uninstall(const InstalledPackage& package) {
    if (m_busy || !m_ready)
        return;
    const QString id = package.id();
    // The row may come from a list that has since been replaced, so the id must still be present
    // before anything is removed.
    const bool listed = std::any_of(m_packages.cbegin(), m_packages.cend(),
                                    [&](const InstalledPackage& p) { return p.id() == id; });
    if (!listed || !package.canUninstall())
        return;
    setUninstallCandidate(std::nullopt);
    execute(package.uninstallArguments(), std::nullopt, false,
            [this, id](int status, bool cancelled) {
                // Marked stale whatever the outcome, because even a failed uninstall may have
                // changed something.
                setInventoryStale(true);
                setUpdatesStale(true);
                if (status != 0 || cancelled)
                    return;
                // After a success the row goes at once, without a new read of the inventory. The
                // id was captured by value, as `package` may no longer exist by now.
                QList<InstalledPackage> remaining = m_packages;
                remaining.removeIf([&](const InstalledPackage& p) { return p.id() == id; });
                setPackages(remaining);
            });
}
