#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

// Small text helpers shared by the console parsers and detectors.
namespace ConsoleText {

// Strips tabs and Unicode space separators (never line breaks) from both ends.
QStringView trimBlanks(QStringView text);

// Strips only spaces and tabs from both ends.
QStringView trimSpacesAndTabs(QStringView text);

// Compiles a pattern with Unicode-aware \d, \s and \b (the ICU meaning the patterns were written
// for); a pattern that does not compile is a programming error and stops the program.
QRegularExpression compile(const QString& pattern, QRegularExpression::PatternOptions options = {});

} // namespace ConsoleText
