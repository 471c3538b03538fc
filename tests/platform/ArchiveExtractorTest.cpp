/*
 * Checks ArchiveExtractor::extractZip() against zip files that the tests mostly build themselves
 * from lists of ZipEntry. Before each run init() resets the shared folder, then a test puts an
 * archive at m_zip, extracts it to m_target and looks at two results: the returned message, empty
 * on success, and the files on disk. Tests of hostile or oversized archives also require that a
 * refusal leaves the target folder empty. Most cases are data rows, so a new one usually needs
 * only a row in the matching _data() function.
 */
#include "platform/ArchiveExtractor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

namespace {

// One entry of a zip written by the test: a file with content, a folder, or a symbolic link
// whose `data` is the link target.
struct ZipEntry {
    enum class Kind { File, Folder, Link };
    // The helpers below fill this struct by position, so the order of the fields must stay as it
    // is.
    Kind kind;
    QByteArray name;
    QByteArray data;
    int permissions = 0644;
};

ZipEntry fileEntry(const QByteArray& name, const QByteArray& content, int permissions = 0644) {
    return {ZipEntry::Kind::File, name, content, permissions};
}
ZipEntry folderEntry(const QByteArray& name) {
    return {ZipEntry::Kind::Folder, name, {}, 0755};
}
// The target is stored as given and never resolved here, so a link may dangle, loop or point out
// of the folder.
ZipEntry linkEntry(const QByteArray& name, const QByteArray& target) {
    return {ZipEntry::Kind::Link, name, target, 0777};
}

// Writes the entries, names exactly as given, with libarchive's own zip writer.
bool writeZip(const QString& path, const QList<ZipEntry>& entries) {
    archive* writer = archive_write_new();
    // Holds the first failure: once false, the loop stops and the function returns false.
    bool ok =
        archive_write_set_format_zip(writer) == ARCHIVE_OK &&
        archive_write_open_filename(writer, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const ZipEntry& item : entries) {
        if (!ok)
            break;
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.constData());
        archive_entry_set_perm(entry, mode_t(item.permissions));
        // A fixed time keeps the fixture independent of the clock.
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (item.kind) {
        case ZipEntry::Kind::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            // Declared before the header is written; the data call below must then report exactly
            // this many bytes.
            archive_entry_set_size(entry, item.data.size());
            break;
        case ZipEntry::Kind::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ZipEntry::Kind::Link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.data.constData());
            break;
        }
        // Only ARCHIVE_OK passes, so a mere warning from libarchive also fails the fixture.
        ok = archive_write_header(writer, entry) == ARCHIVE_OK;
        if (ok && item.kind == ZipEntry::Kind::File)
            ok = archive_write_data(writer, item.data.constData(), size_t(item.data.size())) ==
                 item.data.size();
        archive_entry_free(entry);
    }
    // The close stands to the left of && so that it runs even after an earlier failure. It writes
    // the directory at the end of the zip, so its own result counts too.
    ok = archive_write_close(writer) == ARCHIVE_OK && ok;
    archive_write_free(writer);
    return ok;
}

// Entry names as a reader sees them, to prove a hostile fixture really is hostile.
QList<QByteArray> entryNames(const QString& path) {
    QList<QByteArray> names;
    archive* reader = archive_read_new();
    archive_read_support_format_zip(reader);
    if (archive_read_open_filename(reader, QFile::encodeName(path).constData(), 65536) ==
        ARCHIVE_OK) {
        // The reader owns this entry and reuses it for the next header. It must not be freed here,
        // and each name is copied into the list before the loop goes on.
        archive_entry* entry = nullptr;
        while (archive_read_next_header(reader, &entry) == ARCHIVE_OK)
            names.append(archive_entry_pathname(entry));
    }
    archive_read_free(reader);
    return names;
}

// Every path below `root`, links not followed.
QStringList tree(const QString& root) {
    QStringList paths;
    // Hidden and System make the listing include dot files and links whose target does not exist,
    // which a stray write could leave behind.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(root).relativeFilePath(it.next()));
    // QDirIterator gives no fixed order; sorting lets callers compare with a literal list or an
    // earlier snapshot.
    paths.sort();
    return paths;
}

} // namespace

// Lets the entry list serve as a test data column. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<ZipEntry>)

class ArchiveExtractorTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_zip;
    QString m_target;

    // A file that cannot be opened reads as empty, so this proves that a file exists only when the
    // expected content is not empty.
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so no row sees files left
    // by another.
    void init() {
        // Removes the root folder as well; mkpath() below creates it again together with
        // work/tmp/stage.
        QDir(m_root.path()).removeRecursively();
        m_zip = m_root.filePath(QStringLiteral("release.zip"));
        // Deep enough that "../x" and "../../x" still land inside the test folder.
        m_target = m_root.filePath(QStringLiteral("work/tmp/stage"));
        QVERIFY(QDir().mkpath(m_target));
    }

    void unpacksBundleAtTopLevel() {
        // Only Cellarix.app/ has a folder entry; share, lib and bin must be created from the file
        // and link names. The link bin/tool points up with "../cellarix", but from bin that is
        // Cellarix.app/cellarix, still inside the target, so it has to be accepted.
        QVERIFY(writeZip(m_zip, {folderEntry("Cellarix.app/"),
                                 fileEntry("Cellarix.app/cellarix", "#!/bin/sh\n", 0755),
                                 fileEntry("Cellarix.app/share/readme.txt", "hello", 04644),
                                 fileEntry("Cellarix.app/lib/libx.so.1", "ELF"),
                                 linkEntry("Cellarix.app/lib/libx.so", "libx.so.1"),
                                 linkEntry("Cellarix.app/bin/tool", "../cellarix")}));
        QCOMPARE(ArchiveExtractor::extractZip(m_zip, m_target), QString());

        const QString app = m_target + QStringLiteral("/Cellarix.app");
        QCOMPARE(readAll(app + QStringLiteral("/cellarix")), QByteArray("#!/bin/sh\n"));
        QCOMPARE(readAll(app + QStringLiteral("/share/readme.txt")), QByteArray("hello"));
        QVERIFY(QFileInfo(app + QStringLiteral("/cellarix")).isExecutable());

        struct stat status {};
        QCOMPARE(stat(QFile::encodeName(app + QStringLiteral("/cellarix")).constData(), &status),
                 0);
        // Stricter than isExecutable() above, which asks only about the current user: 0755 & 0111
        // is 0111, so owner, group and others all need the bit.
        QCOMPARE(status.st_mode & 0111, mode_t(0111));
        QCOMPARE(
            stat(QFile::encodeName(app + QStringLiteral("/share/readme.txt")).constData(), &status),
            0);
        QCOMPARE(status.st_mode & 0111, mode_t(0));
        QCOMPARE(status.st_mode & S_ISUID, mode_t(0)); // a set-id bit is never restored

        const QFileInfo library(app + QStringLiteral("/lib/libx.so"));
        QVERIFY(library.isSymLink());
        // symLinkTarget() returns an absolute path, so the stored "libx.so.1" shows up here joined
        // to the link's own folder.
        QCOMPARE(library.symLinkTarget(), app + QStringLiteral("/lib/libx.so.1"));
        // Opening the link follows it, so the content read is that of the script it points to.
        QCOMPARE(readAll(app + QStringLiteral("/bin/tool")), QByteArray("#!/bin/sh\n"));
    }

    void unpacksBundleInSubfolderWithoutFolderEntries() {
        // No folder entries at all, and one name starts with "./", which must not show in the
        // result: both files end up under the same Cellarix-2.0.
        QVERIFY(writeZip(m_zip, {fileEntry("Cellarix-2.0/Cellarix.app/cellarix", "x", 0755),
                                 fileEntry("./Cellarix-2.0/notes.txt", "n")}));
        QCOMPARE(ArchiveExtractor::extractZip(m_zip, m_target), QString());
        QCOMPARE(tree(m_target),
                 QStringList({"Cellarix-2.0", "Cellarix-2.0/Cellarix.app",
                              "Cellarix-2.0/Cellarix.app/cellarix", "Cellarix-2.0/notes.txt"}));
        QVERIFY(QFileInfo(m_target + QStringLiteral("/Cellarix-2.0/Cellarix.app/cellarix"))
                    .isExecutable());
    }

    void refusesEscapes_data() {
        // One row aims at /etc, outside the test folder. A fresh name for each run means that a
        // file found there can only come from this run.
        const QByteArray probe =
            "cellarix-extractor-probe-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        // An absolute name that still lies under the test folder, so even a successful escape is
        // cleaned up with it.
        const QByteArray absolute =
            QFile::encodeName(m_root.filePath(QStringLiteral("abs-escape")));
        // A harmless entry placed ahead of the hostile one in most rows, to show that entries
        // before the bad one are not unpacked either.
        const ZipEntry app = fileEntry("Cellarix.app/cellarix", "#!/bin/sh\n", 0755);

        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QByteArray>("hostile"); // the entry the message must name
        QTest::addColumn<QByteArray>("outside"); // a path that must not appear afterwards

        QTest::newRow("dot-dot") << QList<ZipEntry>{app, fileEntry("../evil", "x")}
                                 << QByteArray("../evil")
                                 << QFile::encodeName(m_root.filePath("work/tmp/evil"));
        // The first ".." cancels Cellarix.app and the second leaves stage, so the name leads to
        // work/tmp/evil.
        QTest::newRow("dot-dot inside the name")
            << QList<ZipEntry>{app, fileEntry("Cellarix.app/../../evil", "x")}
            << QByteArray("Cellarix.app/../../evil")
            << QFile::encodeName(m_root.filePath("work/tmp/evil"));
        QTest::newRow("absolute path")
            << QList<ZipEntry>{app, fileEntry(absolute, "x")} << absolute << absolute;
        QTest::newRow("link to /etc, then a file through it")
            << QList<ZipEntry>{app, linkEntry("Cellarix.app/etc", "/etc"),
                               fileEntry("Cellarix.app/etc/" + probe, "x")}
            << QByteArray("Cellarix.app/etc") << "/etc/" + probe;
        // From work/tmp/stage the target "../.." is work, so up/escaped would be written as
        // work/escaped.
        QTest::newRow("relative link out, then a file through it")
            << QList<ZipEntry>{app, linkEntry("up", "../.."), fileEntry("up/escaped", "x")}
            << QByteArray("up") << QFile::encodeName(m_root.filePath("work/escaped"));
        // Read as plain text, "here/.." cancels out to the target folder itself. Followed on disk,
        // "here" is stage and ".." then leads to work/tmp, so a check on the text alone would let
        // it pass.
        QTest::newRow("link whose target leaves through another link")
            << QList<ZipEntry>{app, linkEntry("here", "."), linkEntry("parent", "here/..")}
            << QByteArray("parent") << QByteArray();
        // Nothing leaves the folder here, since alias/x would be real/x; writing through a link is
        // refused all the same.
        QTest::newRow("file behind a link inside the folder")
            << QList<ZipEntry>{folderEntry("real/"), linkEntry("alias", "real"),
                               fileEntry("alias/x", "x")}
            << QByteArray("alias/x") << QByteArray();
        // Following a leads to b and back to a, so the target never resolves to a path.
        QTest::newRow("link loop") << QList<ZipEntry>{linkEntry("a", "b"), linkEntry("b", "a")}
                                   << QByteArray("a") << QByteArray();
        QTest::newRow("same name twice") << QList<ZipEntry>{fileEntry("Cellarix.app/cellarix", "1"),
                                                            linkEntry("Cellarix.app/cellarix", "x")}
                                         << QByteArray("Cellarix.app/cellarix") << QByteArray();
    }

    void refusesEscapes() {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QByteArray, hostile);
        QFETCH(QByteArray, outside);
        QVERIFY(writeZip(m_zip, entries));
        QVERIFY(entryNames(m_zip).contains(hostile));
        // Taken after the zip is written, so any later difference comes from the extraction.
        const QStringList before = tree(m_root.path());

        const QString error = ArchiveExtractor::extractZip(m_zip, m_target);
        QVERIFY2(error.contains(QString::fromUtf8(hostile)), qPrintable(error));

        // Refused as a whole before anything is written, inside the folder or out.
        QCOMPARE(tree(m_target), QStringList());
        QCOMPARE(tree(m_root.path()), before);
        if (!outside.isEmpty()) {
            // The tree comparison above covers only the test folder; this also covers /etc. The
            // answer is kept before the file is removed, because a failing QVERIFY returns at once
            // and would leave the file behind.
            const bool escaped = QFileInfo::exists(QFile::decodeName(outside));
            if (escaped)
                QFile::remove(QFile::decodeName(outside));
            QVERIFY(!escaped);
        }
    }

    void boundsWhatItUnpacks_data() {
        // Content that compresses poorly, so only the total bound applies to it.
        QByteArray varied(600, Qt::Uninitialized);
        // 7919 % 251 is 138, so the bytes run 0, 138, 25 and so on, passing through each value
        // from 0 to 250 once before the cycle repeats.
        for (qsizetype i = 0; i < varied.size(); ++i)
            varied[i] = char((i * 7919) % 251);
        const QByteArray zeros(100000, '\0');

        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<qint64>("totalBytes");
        QTest::addColumn<qint64>("ratio");
        QTest::addColumn<bool>("refused");
        // Each file has 600 bytes and fits the limit of 1000 alone; only their sum of 1200 exceeds
        // it, so the sizes must be added up.
        QTest::newRow("two files beyond the total")
            << QList<ZipEntry>{fileEntry("Cellarix.app/cellarix", varied, 0755),
                               fileEntry("Cellarix.app/data", varied)}
            << qint64(1000) << qint64(1000000) << true;
        // The sum equals the limit of 1200, which must still be accepted.
        QTest::newRow("two files exactly at the total")
            << QList<ZipEntry>{fileEntry("Cellarix.app/cellarix", varied, 0755),
                               fileEntry("Cellarix.app/data", varied)}
            << qint64(1200) << qint64(1000000) << false;
        // The total limit of 1 GiB is far out of reach, so only the ratio can refuse this. At 10
        // to 1 the 100000 zeros would need about 10000 packed bytes, and they shrink to far fewer.
        QTest::newRow("compressed beyond the ratio")
            << QList<ZipEntry>{fileEntry("Cellarix.app/cellarix", "#!/bin/sh\n", 0755),
                               fileEntry("Cellarix.app/zeros", zeros)}
            << (qint64(1) << 30) << qint64(10) << true;
        QTest::newRow("compressed within the ratio")
            << QList<ZipEntry>{fileEntry("Cellarix.app/cellarix", "#!/bin/sh\n", 0755),
                               fileEntry("Cellarix.app/zeros", zeros)}
            << (qint64(1) << 30) << qint64(1000000) << false;
    }

    // The bound is decided in the survey: a refused archive leaves the folder untouched.
    void boundsWhatItUnpacks() {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(qint64, totalBytes);
        QFETCH(qint64, ratio);
        QFETCH(bool, refused);
        QVERIFY(writeZip(m_zip, entries));
        const QString error = ArchiveExtractor::extractZip(m_zip, m_target, {totalBytes, ratio});
        if (refused) {
            QVERIFY2(error.contains(QLatin1String("unpacks to more than")), qPrintable(error));
            QCOMPARE(tree(m_target), QStringList());
        } else {
            QCOMPARE(error, QString());
            // In each accepted row the entry at index 1 is the one that tests the limit, so new
            // rows should keep that order.
            QCOMPARE(readAll(m_target + QStringLiteral("/") + QString::fromUtf8(entries[1].name)),
                     entries[1].data);
        }
    }

    void reportsUnusableInput_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // No branch in the test handles this kind, so m_zip is simply never created.
        QTest::newRow("missing archive") << "missing"
                                         << "Could not open the archive";
        QTest::newRow("not a zip") << "text"
                                   << "Could not open the archive";
        QTest::newRow("truncated zip") << "truncated"
                                       << "damaged";
        QTest::newRow("missing destination") << "no target"
                                             << "does not exist";
    }

    void reportsUnusableInput() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString target = m_target;
        if (kind == QLatin1String("text")) {
            QFile text(m_zip);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("just some text, not an archive\n");
        } else if (kind == QLatin1String("truncated")) {
            QByteArray big(200000, 'z');
            QVERIFY(writeZip(m_zip, {fileEntry("Cellarix.app/cellarix", big, 0755)}));
            // A zip keeps its directory at the end. Cutting the file in half loses that but leaves
            // a valid beginning, which is why the expected message differs from the one for plain
            // text.
            QFile zip(m_zip);
            QVERIFY(zip.resize(zip.size() / 2));
        } else if (kind == QLatin1String("no target")) {
            QVERIFY(writeZip(m_zip, {fileEntry("Cellarix.app/cellarix", "x", 0755)}));
            target = m_root.filePath(QStringLiteral("missing"));
        }
        const QString error = ArchiveExtractor::extractZip(m_zip, target);
        QVERIFY2(error.contains(message), qPrintable(error));
        // The extractor must report a missing destination, not create it.
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("missing"))));
    }
};

QTEST_GUILESS_MAIN(ArchiveExtractorTest)
#include "ArchiveExtractorTest.moc"
