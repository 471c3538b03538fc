/*
 * Turns a typed console line into arguments for brew and classifies the arguments by their effect.
 * parse() strips the prefix, splits the text and checks every argument; its list can then be
 * passed to the three classifiers, which answer independently whether to confirm, whether the
 * installed set may change and whether a password may be needed. They inspect words alone and run
 * nothing. Letter case is not treated alike: destructiveReason() lowers the subcommand first,
 * while the other two compare the first argument as it stands.
 */
#include "console/ConsoleCommand.h"

#include "console/ConsoleText.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace {

// The rule's wording, for translation; the English text is the source.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ConsoleCommand)
};

bool isValidArgument(const QString& argument) {
    // Anchored at both ends of the text: a plain "$" would also accept a trailing line break.
    static const QRegularExpression pattern =
        ConsoleText::compile(QRegularExpression::anchoredPattern(
            QStringLiteral("^(-{0,2}[A-Za-z0-9][A-Za-z0-9@+._/=-]*)$")));
    return pattern.match(argument).hasMatch();
}

// The subcommand of `brew bundle …` in lower case: its first word that is not a flag, "install"
// when there is none (what a bare `brew bundle` does).
QString bundleSubcommand(const QStringList& arguments) {
    // Index 0 is "bundle" itself, so the search starts after it: {"bundle", "--verbose", "Dump"}
    // gives "dump".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            return arguments[i].toLower();
    }
    return QStringLiteral("install");
}

std::optional<QString> bundleReason(const QStringList& arguments) {
    const QString subcommand = bundleSubcommand(arguments);
    // A bare `brew bundle` ends up here too, since bundleSubcommand() reports it as "install".
    if (subcommand == u"install" || subcommand == u"exec")
        return Text::tr("installs everything listed in a Brewfile");
    if (subcommand == u"dump")
        return Text::tr("writes a Brewfile to disk");
    return std::nullopt;
}

} // namespace

namespace ConsoleCommand {

QString withoutBrewPrefix(const QString& line) {
    // Trimming first keeps leading blanks from hiding the prefix, and the second trim removes
    // extra spaces after it: "  BREW   list " becomes "list". The 5 is the length of "brew " with
    // its space.
    QString text = line.trimmed();
    if (text.startsWith(QLatin1String("brew "), Qt::CaseInsensitive))
        text = text.mid(5).trimmed();
    return text;
}

Parsed parse(const QString& typed) {
    const QString text = withoutBrewPrefix(typed);
    Parsed parsed;
    // The space is the sole separator. A tab inside the text stays within its argument, which the
    // check below then refuses.
    const QStringList arguments = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The first bad argument ends the parse before `arguments` and `line` are set, so a refused
    // text never leaves a partial command behind.
    for (const QString& argument : arguments) {
        if (!isValidArgument(argument)) {
            parsed.rejection = Text::tr("[Cellarix] Invalid characters in \"%1\". Only "
                                        "letters, numbers, and common brew flags are "
                                        "accepted.")
                                   .arg(ConsoleText::visible(argument));
            return parsed;
        }
    }
    parsed.arguments = arguments;
    // The line keeps the spacing inside the typed text, while the arguments do not: "list   name"
    // is kept as "brew list   name" but gives two arguments. Blank text leaves the line empty.
    if (!arguments.isEmpty())
        parsed.line = QStringLiteral("brew ") + text;
    return parsed;
}

// The checks run from specific to general: forceful flags, commands with a known effect, bundle,
// then commands known to read. What none of them recognises gets a general reason, so an unknown
// command asks for confirmation.
std::optional<QString> destructiveReason(const QStringList& arguments) {
    if (arguments.isEmpty())
        return std::nullopt;

    static const QSet<QString> forcefulFlags = {QStringLiteral("--force"), QStringLiteral("-f"),
                                                QStringLiteral("--force-bottle"),
                                                QStringLiteral("--overwrite")};
    // This comes before the subcommand is looked at, so a flag gives a reason even with a reading
    // command: {"list", "--force"} needs a confirmation. Lowering the case makes "-F" count as
    // "-f".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (forcefulFlags.contains(arguments[i].toLower()))
            return Text::tr("uses a forceful flag that can overwrite or remove files");
    }

    // Marked here, translated when returned (a translation installed later still applies).
    static const QHash<QString, const char*> reasons = {
        {QStringLiteral("uninstall"), QT_TRANSLATE_NOOP("ConsoleCommand", "uninstalls packages")},
        {QStringLiteral("remove"), QT_TRANSLATE_NOOP("ConsoleCommand", "uninstalls packages")},
        {QStringLiteral("rm"), QT_TRANSLATE_NOOP("ConsoleCommand", "uninstalls packages")},
        {QStringLiteral("zap"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "removes a cask and all its leftover files")},
        {QStringLiteral("upgrade"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "upgrades installed packages")},
        {QStringLiteral("install"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "installs software and may run package scripts")},
        {QStringLiteral("reinstall"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "installs software and may run package scripts")},
        {QStringLiteral("cleanup"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "deletes old versions and cached downloads")},
        {QStringLiteral("autoremove"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "uninstalls unused dependencies")},
        {QStringLiteral("pin"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "changes which packages are held back")},
        {QStringLiteral("unpin"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "changes which packages are held back")},
        {QStringLiteral("link"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "changes symlinks in your Homebrew prefix")},
        {QStringLiteral("unlink"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "changes symlinks in your Homebrew prefix")},
        {QStringLiteral("tap"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "adds or removes a package source")},
        {QStringLiteral("untap"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "adds or removes a package source")},
        {QStringLiteral("postinstall"),
         QT_TRANSLATE_NOOP("ConsoleCommand", "re-runs a package's install script")},
    };
    // A name in this set runs without a confirmation unless a forceful flag was found above. Add
    // one only when none of its forms changes the system; leaving a command out merely costs the
    // user a question.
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

    // Both tables hold lower-case keys, so "LIST" has to be lowered to be found as "list".
    const QString subcommand = arguments.first().toLower();
    if (const auto reason = reasons.constFind(subcommand); reason != reasons.cend())
        return Text::tr(*reason);
    if (subcommand == u"bundle")
        return bundleReason(arguments);
    if (readOnly.contains(subcommand))
        return std::nullopt;
    // For example, {"services", "list"} ends here, because "services" is in neither table.
    return Text::tr("may modify your system");
}

bool changesInstalledSet(const QStringList& arguments) {
    if (arguments.isEmpty())
        return false;
    // `untap` of a tap with installed formulae asks, then uninstalls them; `rm` and `remove` are
    // Homebrew's own names for `uninstall`.
    static const QSet<QString> changing = {
        QStringLiteral("install"), QStringLiteral("reinstall"), QStringLiteral("uninstall"),
        QStringLiteral("rm"),      QStringLiteral("remove"),    QStringLiteral("zap"),
        QStringLiteral("upgrade"), QStringLiteral("cleanup"),   QStringLiteral("autoremove"),
        QStringLiteral("untap")};
    const QString& subcommand = arguments.first();
    if (subcommand == u"bundle") {
        // The subcommand decides for bundle, not the word "bundle": {"bundle"} counts as an
        // install and gives true, {"bundle", "dump"} gives false.
        static const QSet<QString> changingBundle = {
            QStringLiteral("install"), QStringLiteral("upgrade"), QStringLiteral("cleanup")};
        return changingBundle.contains(bundleSubcommand(arguments));
    }
    return changing.contains(subcommand);
}

bool mayNeedAdminPassword(const QStringList& arguments) {
    if (arguments.isEmpty())
        return false;
    const QString& first = arguments.first();
    const bool cask = arguments.contains(QStringLiteral("--cask"));
    static const QStringList caskCommands = {QStringLiteral("install"), QStringLiteral("reinstall"),
                                             QStringLiteral("uninstall"), QStringLiteral("zap")};
    // For these commands the flag alone decides: {"install", "--cask", "name"} gives true,
    // {"install", "name"} gives false. The flag may stand anywhere in the list.
    if (caskCommands.contains(first))
        return cask;
    if (first == QStringLiteral("upgrade")) {
        if (cask)
            return true;
        // An upgrade that names no package is not limited to formulae, so it may reach casks.
        // {"upgrade"} and {"upgrade", "--verbose"} give true; {"upgrade", "name"} gives false at
        // the first word that is not a flag.
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            if (!arguments[i].startsWith(QLatin1Char('-')))
                return false;
        }
        return true;
    }
    return false;
}

} // namespace ConsoleCommand
