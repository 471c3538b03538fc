/*
 * These helpers turn raw text into pieces the console code can parse or show. The functions that
 * return a view narrow the caller's buffer without copying it, so their result is valid only while
 * that buffer lives. Both trim functions run the same loop and differ only in the predicate they
 * hand to it.
 */
#include "console/ConsoleText.h"

#include <QLocale>
#include <QtGlobal>

namespace {

// Both loops compare begin with end before reading a character, so text made up only of trimmed
// characters yields an empty view.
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

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

QStringView lastNonEmptyLine(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && isLineBreak(text[end - 1]))
        --end;
    // For "a\nbc\r\n", end has dropped from 6 to 4 here, and start then walks back to 2, which
    // gives "bc".
    qsizetype start = end;
    while (start > 0 && !isLineBreak(text[start - 1]))
        --start;
    return text.sliced(start, end - start);
}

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

QString visible(QString text) {
    for (QChar& c : text) {
        const bool control = c.category() == QChar::Other_Control && c != u'\t';
        // Unicode puts these two separators in categories of their own, so the control test above
        // does not catch them.
        if (control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

QString time(const QDateTime& when) {
    // The long time format is the locale's style with seconds; it ends in the time zone, which
    // the console does not show.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    // The space keeps the neighbours apart when the zone stands in mid-format; trimmed() removes
    // it at either end.
    format.replace(zone, QStringLiteral(" "));
    return locale.toString(when.time(), format.trimmed());
}

QString messageLine(const QString& message) {
    return QLatin1Char('\r') + message + QLatin1Char('\n');
}

} // namespace ConsoleText
