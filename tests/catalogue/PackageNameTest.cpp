/*
 * Checks which names `PackageName::isValid` accepts and how `PackageName::shortName` cuts a tap
 * prefix off a name. The accepted rows use ASCII letters, digits and `@ + - _ .`, with slashes
 * between parts; the refused rows hold options, shell characters, paths, control characters and
 * non-ASCII letters. The two functions are independent: `shortName` does not validate, and returns
 * the empty name unchanged although `isValid` refuses it.
 */
#include "catalogue/PackageName.h"

#include <QTest>

// The one gate for every name placed on a `brew` command line.
class PackageNameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isValid_data();
    void isValid();
    void shortName_data();
    void shortName();
};

void PackageNameTest::isValid_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");

    QTest::newRow("plain") << "wget" << true;
    QTest::newRow("single letter") << "a" << true;
    QTest::newRow("leading digit") << "1password" << true;
    QTest::newRow("versioned") << "python@3.12" << true;
    QTest::newRow("plus") << "gtk+3" << true;
    QTest::newRow("dash underscore dot") << "open-jdk_17.x" << true;
    QTest::newRow("tapped") << "someuser/tools/foo" << true;
    // Dots are refused when they make up a whole part, as in "a/../x"; inside a longer part they
    // are ordinary characters.
    QTest::newRow("dots inside a part") << "user/tap/foo..bar" << true;

    QTest::newRow("empty") << "" << false;
    QTest::newRow("option") << "-rf" << false;
    QTest::newRow("long option") << "--force" << false;
    QTest::newRow("space") << "a b" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("semicolon") << "a;b" << false;
    QTest::newRow("command substitution") << "$(x)" << false;
    QTest::newRow("backticks") << "`x`" << false;
    QTest::newRow("pipe") << "a|b" << false;
    QTest::newRow("ampersand") << "a&b" << false;
    QTest::newRow("redirect") << "a>b" << false;
    QTest::newRow("glob") << "a*" << false;
    QTest::newRow("home") << "~/x" << false;
    QTest::newRow("absolute path") << "/etc/passwd" << false;
    QTest::newRow("parent") << "../x" << false;
    QTest::newRow("current") << "./x" << false;
    QTest::newRow("hidden") << ".x" << false;
    QTest::newRow("parent inside") << "a/../x" << false;
    QTest::newRow("parent at end") << "a/.." << false;
    QTest::newRow("current at end") << "a/." << false;
    // In a regular expression `$` also matches before a final line feed, so a pattern that ends
    // with it would accept this name.
    QTest::newRow("trailing line feed") << "wget\n" << false;
    QTest::newRow("leading line feed") << "\nwget" << false;
    QTest::newRow("two lines") << "wget\ncurl" << false;
    // A Unicode-aware letter test would accept this one, so the check has to be limited to ASCII.
    QTest::newRow("non-ASCII letter") << "ä" << false;
    QTest::newRow("non-ASCII after ASCII") << "caffè" << false;
    // The explicit length of 3 keeps the NUL and the "b". Without it the text would end at the NUL
    // and become "a", which is a valid name.
    QTest::newRow("NUL") << QString::fromUtf8("a\0b", 3) << false;
}

void PackageNameTest::isValid() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(PackageName::isValid(name), valid);
}

void PackageNameTest::shortName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "wget"
                           << "wget";
    QTest::newRow("tap formula") << "local/test/tinyhello"
                                 << "tinyhello";
    QTest::newRow("versioned in a tap") << "user/tap/python@3.12"
                                        << "python@3.12";
    // Nothing follows the last slash, so cutting there would leave an empty name; the input is
    // returned whole instead.
    QTest::newRow("trailing slash kept whole") << "a/"
                                               << "a/";
    QTest::newRow("empty") << ""
                           << "";
}

void PackageNameTest::shortName() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(PackageName::shortName(name), expected);
}

QTEST_GUILESS_MAIN(PackageNameTest)
#include "PackageNameTest.moc"
