/*
 * Checks the two steps that turn Homebrew's output into a JSON object. object() cuts the text from
 * the first opening brace to the last closing one, and readObject() parses that and reports a
 * failure as an error text. The first table therefore compares exact bytes, the second only a
 * telling part of the message.
 */
#include "catalogue/JSONExtraction.h"

#include <QTest>

// Cutting Homebrew's JSON out of the surrounding text and telling "not JSON" from "wrong shape".
class JSONExtractionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void object_data();
    void object();
    void readObjectFailures_data();
    void readObjectFailures();
    void readObjectIgnoresSurroundingText();
};

void JSONExtractionTest::object_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("only JSON") << QByteArray(R"({"a":1})") << QByteArray(R"({"a":1})");
    // The cut ends at the last closing brace: stopping at the first would lose the outer object's
    // end.
    QTest::newRow("warning before, blank line after")
        << QByteArray("Warning: Treating wget as a formula.\n{\"a\":{\"b\":2}}\n\n")
        << QByteArray(R"({"a":{"b":2}})");
    // Without a pair of braces in the right order, here and in the next three rows, the text comes
    // back unchanged.
    QTest::newRow("no braces") << QByteArray("Error: No such keg")
                               << QByteArray("Error: No such keg");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("only an opening brace") << QByteArray("x { y") << QByteArray("x { y");
    QTest::newRow("closing before opening") << QByteArray("} x {") << QByteArray("} x {");
    // No balancing: a brace in trailing text extends the cut (the reader then fails).
    QTest::newRow("brace in trailing text")
        << QByteArray("{\"a\":1}\nnote: }") << QByteArray("{\"a\":1}\nnote: }");
}

void JSONExtractionTest::object() {
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, expected);
    QCOMPARE(JSONExtraction::object(output), expected);
}

void JSONExtractionTest::readObjectFailures_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QByteArray() << "Homebrew printed no JSON";
    QTest::newRow("only white space") << QByteArray(" \n\t\n") << "Homebrew printed no JSON";
    QTest::newRow("error text") << QByteArray("Error: No available formula with the name \"x\".")
                                << "not valid JSON";
    // The last closing brace ends the inner object, so the list and the outer object stay open.
    QTest::newRow("truncated") << QByteArray("{\"formulae\": [{\"name\": \"wget\"}")
                               << "not valid JSON";
    QTest::newRow("garbage between braces")
        << QByteArray("{ this is not json }") << "not valid JSON";
    QTest::newRow("brace in trailing text") << QByteArray("{\"a\":1}\nnote: }") << "not valid JSON";
    // There is no brace to cut at, so the reader gets the whole text: valid JSON, but with an
    // array on top. That is why this message differs from the ones above.
    QTest::newRow("array at the top") << QByteArray("[1, 2]") << "not an object";
}

void JSONExtractionTest::readObjectFailures() {
    QFETCH(QByteArray, output);
    QFETCH(QString, message);
    const ParseResult<QJsonObject> result = JSONExtraction::readObject(output);
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains(message), qPrintable(result.error()));
}

void JSONExtractionTest::readObjectIgnoresSurroundingText() {
    const ParseResult<QJsonObject> result = JSONExtraction::readObject(
        "Warning: No remote 'origin' in /opt/homebrew/Library/Taps/x/homebrew-y.\n"
        "{\n  \"formulae\": [],\n  \"casks\": []\n}\n\n");
    QVERIFY2(result.ok(), qPrintable(result.error()));
    // QJsonObject returns its keys sorted, so "casks" comes first although the text has "formulae"
    // first.
    QCOMPARE(result.value().keys(), QStringList({"casks", "formulae"}));
    // A successful result must carry no error text, even though a warning was cut away.
    QVERIFY(result.error().isEmpty());
}

QTEST_GUILESS_MAIN(JSONExtractionTest)
#include "JSONExtractionTest.moc"
