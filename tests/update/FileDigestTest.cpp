/*
 * Hashes files written to a temporary folder and compares the results with fixed SHA-256 strings,
 * with Qt's own hash of the same bytes, and with an empty optional where no file can be read. The
 * data functions supply the rows, and write() turns content into a path for the function under
 * test. Opening for writing truncates, so a row that reuses a name replaces the earlier content.
 */
#include "update/FileDigest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class FileDigestTest : public QObject {
    Q_OBJECT

    QString write(const QString& name, const QByteArray& content) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // qFatal ends the run, because the bare return inside QVERIFY does not fit a function that
        // returns a value.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

    QTemporaryDir m_dir;

private Q_SLOTS:
    void knownDigests_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty file")
            << QByteArray() << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("abc") << QByteArray("abc")
                             << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    }

    void knownDigests() {
        QFETCH(QByteArray, content);
        QFETCH(QString, digest);
        QCOMPARE(FileDigest::sha256Hex(write(QStringLiteral("known"), content)), digest);
    }

    void spansSeveralChunks() {
        // Two and a half chunks with a pattern that differs per chunk, so a dropped or repeated
        // chunk changes the digest.
        QByteArray content;
        // Overshoots the target by less than one number and its space, so the last chunk is a
        // partial one.
        for (qint64 i = 0; content.size() < FileDigest::chunkSize * 5 / 2; ++i)
            content.append(QByteArray::number(i)).append(' ');
        const QString expected = QString::fromLatin1(
            QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        QCOMPARE(FileDigest::sha256Hex(write(QStringLiteral("large"), content)), expected);
    }

    void unreadableGivesNone_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing.zip"));
        QTest::newRow("folder") << m_dir.path();
    }

    void unreadableGivesNone() {
        QFETCH(QString, path);
        // An empty string would fail here; only an optional without a value passes.
        QCOMPARE(FileDigest::sha256Hex(path), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(FileDigestTest)
#include "FileDigestTest.moc"
