#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The rules of a `brew` command typed into the console: how the typed text becomes an argument
// list (never a shell line), which commands need a confirmation first and why, and which ones
// change the installed set. Pure functions, so that they can be tested and fuzzed alone.
namespace ConsoleCommand {

// What typed text amounts to.
struct Parsed {
    // The arguments for `brew` itself; empty when there is nothing to run.
    QStringList arguments;
    // The console line explaining why the text was refused ("" when it was accepted). Control
    // characters of the typed text are shown as visible replacements.
    QString rejection;
    // The accepted line as the history keeps it: "brew " and the typed text after the prefix.
    QString line;

    bool accepted() const { return !arguments.isEmpty() && rejection.isEmpty(); }
};

// `line` trimmed and without its leading "brew " (any case), if it has one: what goes in the
// console's field, which shows the "brew" itself.
QString withoutBrewPrefix(const QString& line);

// Splits `text` (an optional leading "brew " is dropped) at spaces; an argument with characters
// that have no place on a brew command line refuses the whole text. Blank text gives neither
// arguments nor a rejection.
Parsed parse(const QString& text);

// Why running `arguments` needs a confirmation, or nothing when the command only reads.
std::optional<QString> destructiveReason(const QStringList& arguments);

// True when `arguments`, whose first one is taken exactly as typed, may change the installed set.
bool changesInstalledSet(const QStringList& arguments);

// True when `arguments` may make Homebrew run sudo (cask installs and removals, upgrades that may
// touch casks).
bool mayNeedAdminPassword(const QStringList& arguments);

} // namespace ConsoleCommand
