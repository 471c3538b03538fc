#include "catalogue/PackageKind.h"

#include <QTest>

// What a record's kind text means on a command line: exactly "App" is a cask, every other text
// a formula, so an unexpected kind never turns a formula command into a cask command.
class PackageKindTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PackageKind::Kind>("kind");
        QTest::addColumn<QString>("flag");
        QTest::newRow("formula") << "Formula" << PackageKind::Kind::Formula << "--formula";
        QTest::newRow("app") << "App" << PackageKind::Kind::App << "--cask";
        QTest::newRow("other kind is a formula")
            << "Tool" << PackageKind::Kind::Formula << "--formula";
        QTest::newRow("case matters") << "app" << PackageKind::Kind::Formula << "--formula";
        QTest::newRow("empty") << "" << PackageKind::Kind::Formula << "--formula";
    }
    void kindText() {
        QFETCH(QString, text);
        QFETCH(PackageKind::Kind, kind);
        QFETCH(QString, flag);
        QCOMPARE(PackageKind::fromText(text), kind);
        QCOMPARE(PackageKind::flag(text), flag);
        QCOMPARE(PackageKind::arguments(QStringLiteral("info"), text, QStringLiteral("git")),
                 (QStringList{QStringLiteral("info"), flag, QStringLiteral("git")}));
        QCOMPARE(PackageKind::identity(text, QStringLiteral("git")), text + QStringLiteral(":git"));
    }
};

QTEST_GUILESS_MAIN(PackageKindTest)
#include "PackageKindTest.moc"
