#pragma once

#include <QStringView>

// Recognises a yes/no question a command asks on its terminal. Pure; safe to call from any
// thread.
namespace QuestionDetector {

// Whether the console line `line` ends in a question waiting for y or n: "[y/n]", "(y/N)" or
// "? [Y/n]" in any case, followed by nothing but blanks.
bool isQuestion(QStringView line);

} // namespace QuestionDetector
