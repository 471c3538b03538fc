#pragma once

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

// Small text helpers shared by the console parsers and detectors.
namespace ConsoleText {

// The line breaks Unicode recognises: LF, VT, FF, CR, NEL, LINE and PARAGRAPH SEPARATOR.
bool isLineBreak(QChar c);

// The last line of `text` that is not empty, found from the end so that a long text costs only
// the length of its last lines; empty when every line is.
QStringView lastNonEmptyLine(QStringView text);

// Strips tabs and Unicode space separators (never line breaks) from both ends.
QStringView trimBlanks(QStringView text);

// Strips only spaces and tabs from both ends.
QStringView trimSpacesAndTabs(QStringView text);

// Compiles a pattern with Unicode-aware \d, \s and \b (the ICU meaning the patterns were written
// for); a pattern that does not compile is a programming error and stops the program.
QRegularExpression compile(const QString& pattern, QRegularExpression::PatternOptions options = {});

// `text` as the console may show it when it comes from outside the command (typed input, a
// chosen path, arguments): control characters other than a tab, and the Unicode line and
// paragraph separators, become U+FFFD, so the screen model never takes them as cursor movement,
// line breaks or escape sequences.
QString visible(QString text);

// The time of a console header or footer line in the locale's time style with seconds.
QString time(const QDateTime& when);

// A message of the app's own in the console: from the left margin, ending its line. The message
// itself (often a translated text) carries no control characters of its own.
QString messageLine(const QString& message);

} // namespace ConsoleText
