// The console's command line: typed text becomes a brew argument list (never a shell line),
// commands that change the system wait for confirmation, and accepted lines form a history.
#include "model/CommandLine.h"

#include "console/ConsoleCommand.h"

CommandLine::CommandLine(ModelContext& context, QObject* parent)
    : QObject(parent), m_context(context) {}

void CommandLine::runConsoleInput() {
    if (m_consoleInput.trimmed().isEmpty())
        return;
    if (!m_context.canRun())
        return;
    const ConsoleCommand::Parsed parsed = ConsoleCommand::parse(m_consoleInput);
    if (!parsed.rejection.isEmpty()) {
        m_context.append(QLatin1Char('\r') + parsed.rejection + QLatin1Char('\n'));
        return;
    }
    if (!parsed.accepted())
        return;

    if (m_commandHistory.isEmpty() || m_commandHistory.last() != parsed.line) {
        QStringList history = m_commandHistory;
        history.append(parsed.line);
        while (history.size() > historyLimit)
            history.removeFirst();
        setCommandHistory(history);
    }
    endHistoryBrowsing();
    setConsoleInput(QString());

    if (std::optional<QString> reason = ConsoleCommand::destructiveReason(parsed.arguments)) {
        setPending(parsed.arguments, *reason);
        return;
    }
    runConsoleCommand(parsed.arguments);
}

void CommandLine::setPending(const QStringList& arguments, const QString& reason) {
    setConsoleCommandCandidate(arguments);
    setConsoleCommandReason(reason);
}

void CommandLine::runConsoleCommand(const QStringList& arguments) {
    // Exactly as typed: a differently cased subcommand is judged by the confirmation rule but
    // does not count as a change to the installed set.
    const bool changing = ConsoleCommand::changesInstalledSet(arguments);
    m_context.execute(arguments, std::nullopt, false, [this, changing](int, bool) {
        if (changing)
            m_context.markPackageListsStale();
    });
}

void CommandLine::confirmConsoleCommand() {
    if (m_consoleCommandCandidate.isEmpty())
        return;
    if (!m_context.canRun())
        return;
    const QStringList candidate = m_consoleCommandCandidate;
    setPending({}, QString());
    runConsoleCommand(candidate);
}

void CommandLine::cancelConsoleCommand() {
    setPending({}, QString());
}

void CommandLine::historyUp() {
    if (m_commandHistory.isEmpty())
        return;
    if (m_historyIndex == -1) {
        m_historyDraft = m_consoleInput;
        m_historyIndex = static_cast<int>(m_commandHistory.size()) - 1;
    } else if (m_historyIndex > 0) {
        --m_historyIndex;
    }
    showHistoryLine();
}

void CommandLine::historyDown() {
    if (m_historyIndex == -1)
        return;
    if (m_historyIndex < m_commandHistory.size() - 1) {
        ++m_historyIndex;
        showHistoryLine();
        return;
    }
    const QString draft = m_historyDraft;
    endHistoryBrowsing();
    setConsoleInput(draft);
}

void CommandLine::didTypeInConsoleInput() {
    endHistoryBrowsing();
}

void CommandLine::draft(const QString& text) {
    // The filled-in command is a fresh draft: browsing the history ends here.
    endHistoryBrowsing();
    setConsoleInput(text);
    setFocusInputRequest(true);
}

void CommandLine::showHistoryLine() {
    // The history keeps whole lines ("brew info wget"); the field already shows the "brew".
    // Unless the shorter text would run something else: "brew brew info" stays whole, since
    // "brew info" alone would lose the second "brew".
    const QString& line = m_commandHistory.at(m_historyIndex);
    const QString shown = ConsoleCommand::withoutBrewPrefix(line);
    const bool same =
        ConsoleCommand::parse(shown).arguments == ConsoleCommand::parse(line).arguments;
    setConsoleInput(same ? shown : line);
}

void CommandLine::endHistoryBrowsing() {
    m_historyIndex = -1;
    m_historyDraft.clear();
}
