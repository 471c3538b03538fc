/*
 * Creates temporary files in a folder private to the test and checks their names, modes, contents
 * and lifetime. Before each test init() points TMPDIR at that folder, and afterwards cleanup()
 * restores the variable and requires the folder to be empty. Every test therefore also proves that
 * its files were removed, even where it does not check that itself.
 */
#include "platform/TemporaryFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Private temporary files: where and how they are made, read and removed.
class TemporaryFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Null when TMPDIR was not set, which cleanup() tells apart to unset it again.
    QByteArray m_savedTmpdir;

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_savedTmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    void cleanup() {
        if (m_savedTmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTmpdir);
        // The test function's locals are destroyed by now, so a file still here has outlived its
        // last owner.
        QVERIFY(QDir(m_dir.path()).isEmpty());
    }

    void createsAnEmptyOwnerOnlyFile_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("inventory") << ""
                                   << ".json";
        QTest::newRow("search") << "search-"
                                << ".txt";
    }
    void createsAnEmptyOwnerOnlyFile() {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        // Even a permissive umask must not widen the mode.
        const mode_t savedMask = ::umask(0);
        // The umask belongs to the whole process, so it is put back before the first check that
        // could return early.
        std::shared_ptr<TemporaryFile> file = TemporaryFile::create(prefix, suffix);
        ::umask(savedMask);
        QVERIFY(file);

        const QFileInfo info(file->path());
        QCOMPARE(info.absolutePath(), QDir(m_dir.path()).absolutePath());
        static const QRegularExpression uuid(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        const QString name = info.fileName();
        QVERIFY2(name.startsWith(QStringLiteral("Cellarix-") + prefix) && name.endsWith(suffix),
                 qPrintable(name));
        // 9 is the length of "Cellarix-". For "search-" and ".txt" the name has 9 + 7 + 36 + 4 =
        // 56 characters, and mid(16, 36) leaves the UUID.
        const QString middle =
            name.mid(9 + prefix.size(), name.size() - 9 - prefix.size() - suffix.size());
        QVERIFY2(uuid.match(middle).hasMatch(), qPrintable(middle));
        QCOMPARE(info.size(), 0);
        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(file->path()).constData(), &status), 0);
        // The mask 07777 takes in the set-id and sticky bits too, so those must be clear as well.
        QCOMPARE(status.st_mode & 07777, mode_t(0600));
        QVERIFY(S_ISREG(status.st_mode));
    }

    void namesNeverRepeat() {
        std::shared_ptr<TemporaryFile> first = TemporaryFile::create("bg-", ".json");
        std::shared_ptr<TemporaryFile> second = TemporaryFile::create("bg-", ".json");
        QVERIFY(first && second);
        QVERIFY(first->path() != second->path());
    }

    void readsThenRemoves() {
        std::shared_ptr<TemporaryFile> file = TemporaryFile::create("info-", ".json");
        QVERIFY(file);
        // Writes through a separate handle, as another program given the path would; readAll() has
        // to see that content.
        QFile writer(file->path());
        QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        writer.write("{\"formulae\": []}");
        writer.close();
        QCOMPARE(file->readAll(), std::optional<QByteArray>("{\"formulae\": []}"));

        file->remove();
        QVERIFY(!QFile::exists(file->path()));
        QCOMPARE(file->readAll(), std::nullopt);
        // Removing twice is allowed, and the destructor still follows after this.
        file->remove();
    }

    // A missing file gives nullopt, which callers can tell from the empty array of an empty file.
    void vanishedFileReadsAsNothing() {
        std::shared_ptr<TemporaryFile> file = TemporaryFile::create("updates-", ".json");
        QVERIFY(file);
        QVERIFY(QFile::remove(file->path()));
        QCOMPARE(file->readAll(), std::nullopt);
    }

    void lastOwnerRemovesIt() {
        std::shared_ptr<TemporaryFile> file = TemporaryFile::create("pkginfo-", ".json");
        QVERIFY(file);
        // Copied because the object that holds the path is gone by the last check.
        const QString path = file->path();
        std::shared_ptr<TemporaryFile> copy = file;
        file.reset();
        QVERIFY(QFile::exists(path));
        copy.reset();
        QVERIFY(!QFile::exists(path));
    }

    void unusableDirectoryIsReported() {
        // The folder is never created, so the emptiness check in cleanup() still holds.
        const QString missing = m_dir.filePath(QStringLiteral("missing"));
        qputenv("TMPDIR", missing.toLocal8Bit());
        QString error;
        QVERIFY(!TemporaryFile::create("", ".json", &error));
        // The message is the directory, a colon and the system's reason.
        QVERIFY2(error.startsWith(missing + QStringLiteral(": ")), qPrintable(error));
        QVERIFY(error.contains(QStringLiteral("No such file or directory")));
    }
};

QTEST_GUILESS_MAIN(TemporaryFileTest)
#include "TemporaryFileTest.moc"
