/*
 * Checks in two steps how a yes/no prompt is found: the last line with text is taken from the
 * console, and that line alone is judged. One test runs both steps together, the other pins the
 * line splitting by itself.
 */
#include "console/QuestionDetector.h"
#include "console/ConsoleText.h"

#include <QTest>

// The yes/no question at the console's end, and the last line that has text.
class QuestionDetectorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void questionIsRecognised_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asks");
        QTest::newRow("homebrew")
            << QStringLiteral("==> Do you want to proceed with the installation? [y/n]  ") << true;
        QTest::newRow("Y/n") << QStringLiteral("Proceed? [Y/n]") << true;
        QTest::newRow("y/N") << QStringLiteral("Continue (y/N)") << true;
        QTest::newRow("upper") << QStringLiteral("Continue [Y/N]") << true;
        // The line break after the prompt leaves an empty last line, which has to be skipped.
        QTest::newRow("followed by a line") << QStringLiteral("Proceed? [y/n]\r\n") << true;
        // Text after the brackets means the prompt has been answered.
        QTest::newRow("answered") << QStringLiteral("Proceed? [y/n] y") << false;
        QTest::newRow("no question") << QStringLiteral("==> Pouring wget") << false;
        QTest::newRow("question on an earlier line")
            << QStringLiteral("Proceed? [y/n]\n==> Pouring wget") << false;
    }
    void questionIsRecognised() {
        QFETCH(QString, text);
        QFETCH(bool, asks);
        // An earlier line is put in front so that even the one-line rows need the last line picked
        // out.
        const QString console = QStringLiteral("==> Planning\n") + text;
        QCOMPARE(QuestionDetector::isQuestion(ConsoleText::lastNonEmptyLine(console)), asks);
    }

    void lastNonEmptyLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only breaks") << QStringLiteral("\n\r\n\n") << QString();
        QTest::newRow("one line") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("trailing breaks") << QStringLiteral("a\nb\n\n\r\n") << QStringLiteral("b");
        // Blanks are text: a line of spaces is not empty.
        QTest::newRow("blank line") << QStringLiteral("a\n  \n") << QStringLiteral("  ");
        // U+2028, U+0085 and U+2029 end a line just as \n does: "a" is the first line, "b" the
        // last with text.
        QTest::newRow("unicode separators")
            << QStringLiteral("a\u2028b\u0085\u2029") << QStringLiteral("b");
        QTest::newRow("vertical tab and form feed")
            << QStringLiteral("a\vb\f") << QStringLiteral("b");
    }
    void lastNonEmptyLine() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(ConsoleText::lastNonEmptyLine(text).toString(), line);
    }
};

QTEST_GUILESS_MAIN(QuestionDetectorTest)
#include "QuestionDetectorTest.moc"
