// The console's command line: typed text becomes a brew argument list (never a shell line),
// commands that change the system wait for confirmation, and accepted lines form a history.
#include "model/BrewModel.h"

#include "console/ConsoleText.h"

#include <QHash>
#include <QSet>

namespace {

// An accepted line beyond the fiftieth pushes out the oldest one, so the history never grows past
// this in runConsoleInput.
constexpr qsizetype historyLimit = 50;

bool isValidConsoleArgument(const QString& argument) {
    // Anchored at both ends of the text: a plain "$" would also accept a trailing line break.
    static const QRegularExpression pattern =
        ConsoleText::compile(QRegularExpression::anchoredPattern(
            QStringLiteral("^(-{0,2}[A-Za-z0-9][A-Za-z0-9@+._/=-]*)$")));
    return pattern.match(argument).hasMatch();
}

// The rejected argument as the console shows it: control characters other than a tab would be
// taken by the screen model as cursor movement or escape sequences, so they show as U+FFFD.
QString shownArgument(QString argument) {
    for (QChar& c : argument) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            c = QChar::ReplacementCharacter;
    }
    return argument;
}

// The first argument after `bundle` that is not a flag decides: `bundle --verbose dump` skips the
// flag and gives the reason for `dump`. No value means the command runs without asking.
std::optional<QString> bundleReason(const QStringList& arguments) {
    static const QString installs = QStringLiteral("installs everything listed in a Brewfile");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(QLatin1Char('-')))
            continue;
        const QString subcommand = arguments[i].toLower();
        if (subcommand == u"install" || subcommand == u"exec")
            return installs;
        if (subcommand == u"dump")
            return QStringLiteral("writes a Brewfile to disk");
        return std::nullopt;
    }
    // Only flags, or nothing at all, followed `bundle`. Homebrew treats that as `bundle install`,
    // so it needs the same confirmation.
    return installs;
}

} // namespace

// Decides whether a typed command must wait for confirmation; no value lets it run at once. The
// checks go from strict to lenient: forceful flags, subcommands with a known effect, `bundle`,
// then the list that runs unasked. Whatever falls through is confirmed too.
std::optional<QString> BrewModel::destructiveConsoleReason(const QStringList& arguments) {
    if (arguments.isEmpty())
        return std::nullopt;

    static const QSet<QString> forcefulFlags = {QStringLiteral("--force"), QStringLiteral("-f"),
                                                QStringLiteral("--force-bottle"),
                                                QStringLiteral("--overwrite")};
    // Flags are looked at before the subcommand, so `list --force` asks although `list` alone does
    // not. Index 0 is the subcommand itself and is skipped. Lower-casing makes `-F` count as `-f`.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (forcefulFlags.contains(arguments[i].toLower()))
            return QStringLiteral("uses a forceful flag that can overwrite or remove files");
    }

    // Keys must be lower case, because the subcommand is lower-cased before the lookup; a key with
    // a capital would never match.
    static const QHash<QString, QString> reasons = {
        {QStringLiteral("uninstall"), QStringLiteral("uninstalls packages")},
        {QStringLiteral("remove"), QStringLiteral("uninstalls packages")},
        {QStringLiteral("rm"), QStringLiteral("uninstalls packages")},
        {QStringLiteral("zap"), QStringLiteral("removes a cask and all its leftover files")},
        {QStringLiteral("upgrade"), QStringLiteral("upgrades installed packages")},
        {QStringLiteral("install"),
         QStringLiteral("installs software and may run package scripts")},
        {QStringLiteral("reinstall"),
         QStringLiteral("installs software and may run package scripts")},
        {QStringLiteral("cleanup"), QStringLiteral("deletes old versions and cached downloads")},
        {QStringLiteral("autoremove"), QStringLiteral("uninstalls unused dependencies")},
        {QStringLiteral("pin"), QStringLiteral("changes which packages are held back")},
        {QStringLiteral("unpin"), QStringLiteral("changes which packages are held back")},
        {QStringLiteral("link"), QStringLiteral("changes symlinks in your Homebrew prefix")},
        {QStringLiteral("unlink"), QStringLiteral("changes symlinks in your Homebrew prefix")},
        {QStringLiteral("tap"), QStringLiteral("adds or removes a package source")},
        {QStringLiteral("untap"), QStringLiteral("adds or removes a package source")},
        {QStringLiteral("postinstall"), QStringLiteral("re-runs a package's install script")},
    };
    // Apart from some forms of `bundle`, only these subcommands run without confirmation. Adding a
    // name here lifts the question for whatever arguments follow it, forceful flags excepted.
    static const QSet<QString> readOnly = {
        QStringLiteral("list"),      QStringLiteral("ls"),        QStringLiteral("info"),
        QStringLiteral("abv"),       QStringLiteral("search"),    QStringLiteral("home"),
        QStringLiteral("homepage"),  QStringLiteral("desc"),      QStringLiteral("outdated"),
        QStringLiteral("deps"),      QStringLiteral("uses"),      QStringLiteral("leaves"),
        QStringLiteral("doctor"),    QStringLiteral("dr"),        QStringLiteral("config"),
        QStringLiteral("--version"), QStringLiteral("-v"),        QStringLiteral("--help"),
        QStringLiteral("-h"),        QStringLiteral("help"),      QStringLiteral("commands"),
        QStringLiteral("options"),   QStringLiteral("cat"),       QStringLiteral("which"),
        QStringLiteral("tap-info"),  QStringLiteral("analytics"), QStringLiteral("shellenv"),
        QStringLiteral("casks"),     QStringLiteral("formulae"),
    };

    const QString subcommand = arguments.first().toLower();
    if (const auto reason = reasons.constFind(subcommand); reason != reasons.cend())
        return *reason;
    if (subcommand == u"bundle")
        return bundleReason(arguments);
    if (readOnly.contains(subcommand))
        return std::nullopt;
    // An unknown subcommand, such as one from an external tap or a newer Homebrew, asks rather
    // than runs.
    return QStringLiteral("may modify your system");
}

// Takes the typed line through validation and into the history, then either runs it or parks it
// for confirmConsoleCommand. The early returns come before the input is cleared, so a line that
// cannot run yet, or is refused, stays there to be edited.
void BrewModel::runConsoleInput() {
    const QString typed = m_consoleInput.trimmed();
    if (typed.isEmpty())
        return;
    if (!m_ready || m_busy)
        return;
    QString text = typed;
    // One leading `brew ` is dropped in any letter case, so `Brew list` and `list` both become the
    // single argument `list`.
    if (text.startsWith(QLatin1String("brew "), Qt::CaseInsensitive)) {
        text = text.mid(5).trimmed();
        if (text.isEmpty())
            return;
    }

    // Quotes do not group words, and repeated spaces leave no empty arguments. A tab does not
    // split: it stays inside its argument, which the check below then refuses.
    const QStringList arguments = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& argument : arguments) {
        if (!isValidConsoleArgument(argument)) {
            append(QStringLiteral("\r[Cellarix] Invalid characters in \"%1\". Only letters, "
                                  "numbers, and common brew flags are accepted.\n")
                       .arg(shownArgument(argument)));
            return;
        }
    }

    // Stored with a uniform prefix, so `list` followed by `brew list` makes one entry. Only the
    // newest entry is compared; an older duplicate may remain.
    const QString line = QStringLiteral("brew ") + text;
    if (m_commandHistory.isEmpty() || m_commandHistory.last() != line) {
        QStringList history = m_commandHistory;
        history.append(line);
        while (history.size() > historyLimit)
            history.removeFirst();
        setCommandHistory(history);
    }
    // Adding or trimming entries shifts positions, so an index from earlier browsing must not
    // survive. The next historyUp starts at the line just added.
    endHistoryBrowsing();
    setConsoleInput(QString());

    // The line is already in the history here, so it can be recalled even if the user cancels.
    // Candidate and reason are set, and later cleared, as a pair.
    if (std::optional<QString> reason = destructiveConsoleReason(arguments)) {
        setConsoleCommandCandidate(arguments);
        setConsoleCommandReason(reason);
        return;
    }
    runConsoleCommand(arguments);
}

void BrewModel::runConsoleCommand(const QStringList& arguments) {
    // Exactly as typed: a differently cased subcommand is judged by the confirmation rule but
    // does not count as a change to the installed set.
    const QString label = arguments.isEmpty() ? QString() : arguments.first();
    // `label` is captured by value because the completion runs after this function has returned
    // and its locals are gone.
    execute(arguments, std::nullopt, false, [this, label](int, bool) {
        static const QSet<QString> changing = {
            QStringLiteral("install"),   QStringLiteral("reinstall"), QStringLiteral("uninstall"),
            QStringLiteral("zap"),       QStringLiteral("upgrade"),   QStringLiteral("cleanup"),
            QStringLiteral("autoremove")};
        // Exit status and cancellation are ignored on purpose: an upgrade that failed or was
        // stopped halfway may already have changed some packages.
        if (changing.contains(label))
            markPackageListsStale();
    });
}

void BrewModel::confirmConsoleCommand() {
    if (!m_consoleCommandCandidate)
        return;
    // The candidate is kept while another command runs, so confirming again later still works.
    if (!m_ready || m_busy)
        return;
    // Copied before the setter empties the optional; a reference into it would be left dangling.
    const QStringList candidate = *m_consoleCommandCandidate;
    setConsoleCommandCandidate(std::nullopt);
    setConsoleCommandReason(std::nullopt);
    runConsoleCommand(candidate);
}

void BrewModel::cancelConsoleCommand() {
    setConsoleCommandCandidate(std::nullopt);
    setConsoleCommandReason(std::nullopt);
}

// An index of -1 means the user is not browsing. The first step saves the unsent text as the draft
// and shows the newest entry. With three entries, repeated calls show 2, 1, 0 and then stay at 0.
void BrewModel::historyUp() {
    if (m_commandHistory.isEmpty())
        return;
    if (m_historyIndex == -1) {
        m_historyDraft = m_consoleInput;
        m_historyIndex = static_cast<int>(m_commandHistory.size()) - 1;
    } else if (m_historyIndex > 0) {
        --m_historyIndex;
    }
    setConsoleInput(m_commandHistory.at(m_historyIndex));
}

void BrewModel::historyDown() {
    if (m_historyIndex == -1)
        return;
    // With three entries, index 1 moves on to 2; from 2 there is nothing newer, so the saved draft
    // comes back.
    if (m_historyIndex < m_commandHistory.size() - 1) {
        ++m_historyIndex;
        setConsoleInput(m_commandHistory.at(m_historyIndex));
        return;
    }
    // Copied first, since endHistoryBrowsing clears the draft.
    const QString draft = m_historyDraft;
    endHistoryBrowsing();
    setConsoleInput(draft);
}

// Meant for edits by the user, not for text set by historyUp or historyDown, which would lose
// their place. An edited history line becomes a new draft: the next historyUp saves it and starts
// from the newest entry.
void BrewModel::didTypeInConsoleInput() {
    endHistoryBrowsing();
}

void BrewModel::endHistoryBrowsing() {
    m_historyIndex = -1;
    m_historyDraft.clear();
}
