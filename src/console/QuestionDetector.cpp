/*
 * Tests a line's tail against one pattern, built on the first call: "Proceed? [Y/n] " matches,
 * "[y/n] chosen" does not.
 */
#include "console/QuestionDetector.h"

#include <QRegularExpression>

namespace QuestionDetector {

bool isQuestion(QStringView line) {
    static const QRegularExpression question(
        QStringLiteral("\\[y/n\\]\\s*$|\\(y/N\\)\\s*$|\\?\\s*\\[Y/n\\]\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return question.match(line).hasMatch();
}

} // namespace QuestionDetector
