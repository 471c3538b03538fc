#include "console/ConsoleText.h"

#include <QtGlobal>

namespace {

template <typename Predicate> QStringView trimWhere(QStringView text, Predicate isTrimmed) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

namespace ConsoleText {

QStringView trimBlanks(QStringView text) {
    return trimWhere(text,
                     [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

QStringView trimSpacesAndTabs(QStringView text) {
    return trimWhere(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QRegularExpression compile(const QString& pattern, QRegularExpression::PatternOptions options) {
    QRegularExpression expression(pattern,
                                  options | QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid())
        qFatal("Invalid regular expression %s: %s", qPrintable(pattern),
               qPrintable(expression.errorString()));
    return expression;
}

} // namespace ConsoleText
