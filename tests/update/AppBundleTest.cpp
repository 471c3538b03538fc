/*
 * Checks how AppBundle finds the application's bundle below a folder and how it derives the
 * bundle's path from that of an executable. The search tests build small folder trees in a
 * temporary folder, which init empties before each of them, and compare the result with the bundle
 * made or with no result. The tests of the derivation work on path strings alone and need nothing
 * on disk.
 */
#include "update/AppBundle.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class AppBundleTest : public QObject {
    Q_OBJECT

    // Creates a bundle folder at `relativePath` (below the test folder) holding the executable.
    QString makeBundle(const QString& relativePath) {
        const QString path = m_dir.filePath(relativePath);
        // QVERIFY returns without a value and cannot be used in a function that returns a string,
        // so a failure here ends the whole run.
        if (!QDir().mkpath(path))
            qFatal("cannot create %s", qPrintable(path));
        // The relative path comes from AppBundle itself, so the tree follows the layout the search
        // looks for.
        TestSupport::writeExecutable(path, QLatin1String(AppBundle::executableRelativePath),
                                     "#!/bin/sh\n");
        return path;
    }

    // A failing QVERIFY leaves only this helper; the test is marked as failed, but the caller goes
    // on.
    void makeFolder(const QString& relativePath) {
        QVERIFY(QDir().mkpath(m_dir.filePath(relativePath)));
    }

    QTemporaryDir m_dir;
    // A second root outside the searched one, so that its content can be reached only through a
    // link.
    QTemporaryDir m_elsewhere;

private Q_SLOTS:
    // Qt Test calls init before each test function and, for a function with data, before each row,
    // so no tree is left over from the one before.
    void init() {
        QDir(m_dir.path()).removeRecursively();
        // Removing the content also removed the folder itself; it is made again under the same
        // path, which m_dir still refers to.
        QVERIFY(QDir().mkpath(m_dir.path()));
    }

    // The bundle directly in the folder must win over one that lies deeper, even though the folder
    // "aaa" would come first in an alphabetical listing that ignores case.
    void findsBundleAtTopLevel() {
        const QString bundle = makeBundle(QStringLiteral("Cellarix.app"));
        makeBundle(QStringLiteral("aaa/Cellarix.app"));
        QCOMPARE(AppBundle::findApp(m_dir.path()), bundle);
    }

    // The bundle lies two levels down, beside an empty folder that must not end the search.
    void findsBundleInSubfolder() {
        makeFolder(QStringLiteral("empty"));
        const QString bundle = makeBundle(QStringLiteral("Cellarix-1.4.0/inner/Cellarix.app"));
        QCOMPARE(AppBundle::findApp(m_dir.path()), bundle);
    }

    void ignoresWhatIsNotTheBundle_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("differently named bundle") << "other name";
        QTest::newRow("bundle inside another app") << "inside app";
        QTest::newRow("plain file named Cellarix.app") << "file";
        QTest::newRow("bundle without its executable") << "no executable";
        QTest::newRow("link to a bundle") << "link";
        QTest::newRow("link loop") << "loop";
        QTest::newRow("empty folder") << "empty";
    }

    // Each kind builds one tree that resembles a bundle without being an acceptable one; all share
    // the comparison at the end. The kind "empty" has no branch, because init has already left the
    // folder empty.
    void ignoresWhatIsNotTheBundle() {
        QFETCH(QString, kind);
        if (kind == QLatin1String("other name")) {
            makeBundle(QStringLiteral("Brewer.app"));
        } else if (kind == QLatin1String("inside app")) {
            // The inner bundle is complete, so the result shows that the search does not descend
            // into another application.
            makeBundle(QStringLiteral("Helper.app/Cellarix.app"));
        } else if (kind == QLatin1String("file")) {
            QFile file(m_dir.filePath(QLatin1String(AppBundle::folderName)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("no executable")) {
            // The name is right, but the folder lacks the executable that makeBundle would have
            // added.
            makeFolder(QLatin1String(AppBundle::folderName));
        } else if (kind == QLatin1String("link")) {
            // A real bundle outside, reachable only through links.
            const QString outside = m_elsewhere.filePath(QLatin1String(AppBundle::folderName));
            QVERIFY(QDir().mkpath(outside));
            TestSupport::writeExecutable(outside, QLatin1String(AppBundle::executableRelativePath),
                                         "#!/bin/sh\n");
            // Two links are tried: one that takes the place of the bundle itself, and one to the
            // folder that holds it. Following either would give a result.
            QVERIFY(QFile::link(outside, m_dir.filePath(QLatin1String(AppBundle::folderName))));
            QVERIFY(QFile::link(m_elsewhere.path(), m_dir.filePath(QStringLiteral("sub"))));
        } else if (kind == QLatin1String("loop")) {
            makeFolder(QStringLiteral("a"));
            // The target is relative to the link's own folder, so "a/up" leads back to the test
            // folder; a search that followed links could go round without end.
            QVERIFY(QFile::link(QStringLiteral(".."), m_dir.filePath(QStringLiteral("a/up"))));
        }
        QCOMPARE(AppBundle::findApp(m_dir.path()), std::nullopt);
    }

    void missingFolderGivesNone() {
        QCOMPARE(AppBundle::findApp(m_dir.filePath(QStringLiteral("missing"))), std::nullopt);
    }

    void containing_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("bundle");
        QTest::newRow("in a bundle") << "/opt/apps/Cellarix.app/cellarix"
                                     << "/opt/apps/Cellarix.app";
        // The path is cleaned before it is returned: "x/.." disappears and /opt/Cellarix.app
        // remains.
        QTest::newRow("not cleaned") << "/opt/x/../Cellarix.app/cellarix"
                                     << "/opt/Cellarix.app";
        QTest::newRow("build tree") << "/work/build/src/app/cellarix"
                                    << "";
        // The folder must carry the exact bundle name, so a copy that was renamed is not
        // recognised.
        QTest::newRow("renamed folder") << "/opt/Cellarix 2.app/cellarix"
                                        << "";
        // Being inside the bundle is not enough; the file must be the bundle's own executable.
        QTest::newRow("other executable") << "/opt/Cellarix.app/helper"
                                          << "";
    }

    void containing() {
        QFETCH(QString, executable);
        QFETCH(QString, bundle);
        const std::optional<QString> found = AppBundle::containing(executable);
        // An absent result becomes a null string, which Qt compares as equal to the empty string
        // in the table.
        QCOMPARE(found.value_or(QString()), bundle);
    }
};

// The tests need no window, so this main creates a QCoreApplication only.
QTEST_GUILESS_MAIN(AppBundleTest)
#include "AppBundleTest.moc"
