#include "platform/HomebrewActivityWatcher.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Noticing Homebrew used elsewhere, on a temporary prefix where the test adds kegs as `brew`
// would: changes settle into one signal, the app's own command is not counted, and events that
// leave the installation as it was give no signal.
class HomebrewActivityWatcherTest : public QObject {
    Q_OBJECT

    struct Prefix {
        QTemporaryDir dir;
        QString brew;
        Prefix() {
            QDir(dir.path()).mkpath(QStringLiteral("bin"));
            QDir(dir.path()).mkpath(QStringLiteral("Cellar/git/2.43.0"));
            QDir(dir.path()).mkpath(QStringLiteral("Caskroom"));
            brew = dir.filePath(QStringLiteral("bin/brew"));
            QFile file(brew);
            file.open(QIODevice::WriteOnly);
        }
        QString path(const QString& relative) const { return dir.filePath(relative); }
        bool add(const QString& relative) const { return QDir(dir.path()).mkpath(relative); }
    };

    // Creates and removes a file in `folder`: file events, same installation.
    static bool touch(const QString& folder) {
        QFile file(folder + QStringLiteral("/.touch"));
        return file.open(QIODevice::WriteOnly) && file.remove();
    }

private Q_SLOTS:
    void watchesTheFoldersOfThePrefix() {
        Prefix prefix;
        HomebrewActivityWatcher watcher(100ms);
        watcher.setBrewPath(prefix.brew);
        const QStringList watched = watcher.watchedFolders();
        QVERIFY(watched.contains(prefix.path("Cellar")));
        QVERIFY(watched.contains(prefix.path("Caskroom")));
        QVERIFY(watched.contains(prefix.path("Cellar/git")));
        watcher.setBrewPath({});
        QVERIFY(watcher.watchedFolders().isEmpty());
    }

    void addedKegSettlesOnce_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("new formula") << QStringList{"Cellar/wget/1.24.5"};
        QTest::newRow("new version of a keg") << QStringList{"Cellar/git/2.44.0"};
        QTest::newRow("new cask") << QStringList{"Caskroom/firefox/128.0"};
        QTest::newRow("burst of changes")
            << QStringList{"Cellar/a/1", "Cellar/b/1", "Caskroom/c/1", "Cellar/a/2"};
    }
    void addedKegSettlesOnce() {
        QFETCH(QStringList, changes);
        Prefix prefix;
        HomebrewActivityWatcher watcher(300ms);
        watcher.setBrewPath(prefix.brew);
        QSignalSpy settled(&watcher, &HomebrewActivityWatcher::settled);
        QSignalSpy unchanged(&watcher, &HomebrewActivityWatcher::unchanged);
        for (const QString& change : changes)
            QVERIFY(prefix.add(change));
        QTRY_COMPARE_WITH_TIMEOUT(settled.count() + unchanged.count(), 1, 10000);
        QCOMPARE(settled.count(), 1);

        // The next change is compared with the state after the last signal.
        QVERIFY(QDir(prefix.path(changes.first())).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(settled.count() + unchanged.count(), 2, 10000);
        QCOMPARE(settled.count(), 2);
    }

    void cellarAppearingLaterIsWatched() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
        HomebrewActivityWatcher watcher(100ms);
        watcher.setBrewPath(dir.filePath(QStringLiteral("bin/brew")));
        QSignalSpy settled(&watcher, &HomebrewActivityWatcher::settled);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Cellar")));
        QTRY_VERIFY_WITH_TIMEOUT(watcher.watchedFolders().contains(dir.filePath("Cellar")), 10000);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Cellar/jq/1.7")));
        QTRY_VERIFY_WITH_TIMEOUT(settled.count() >= 1, 10000);
    }

    void ownCommandIsNotCounted() {
        Prefix prefix;
        HomebrewActivityWatcher watcher(200ms);
        watcher.setBrewPath(prefix.brew);
        QSignalSpy settled(&watcher, &HomebrewActivityWatcher::settled);
        QSignalSpy unchanged(&watcher, &HomebrewActivityWatcher::unchanged);

        // The app's own `brew install` runs: its changes are the new reference.
        watcher.setSuppressed(true);
        QVERIFY(prefix.add("Cellar/tree/2.1.1"));
        watcher.setSuppressed(false);
        // Late or unrelated events after it leave the installation as it is: no signal.
        QVERIFY(touch(prefix.path("Cellar")));
        QTRY_COMPARE_WITH_TIMEOUT(unchanged.count(), 1, 10000);
        QCOMPARE(settled.count(), 0);

        // The keg the app added is watched like the others.
        QVERIFY(watcher.watchedFolders().contains(prefix.path("Cellar/tree")));
        QVERIFY(prefix.add("Cellar/tree/2.2.0"));
        QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 10000);
    }

    void changeCutShortByOwnCommandIsDropped() {
        Prefix prefix;
        HomebrewActivityWatcher watcher(300ms);
        watcher.setBrewPath(prefix.brew);
        QSignalSpy settled(&watcher, &HomebrewActivityWatcher::settled);
        QSignalSpy unchanged(&watcher, &HomebrewActivityWatcher::unchanged);
        QVERIFY(prefix.add("Cellar/wget/1.24.5"));
        // The event arrives and the quiet period starts...
        QTRY_VERIFY_WITH_TIMEOUT(watcher.watchedFolders().contains(prefix.path("Cellar/wget")),
                                 10000);
        // ...then the app starts a command: nothing is signalled while it runs, and its end
        // takes the state as it is then.
        watcher.setSuppressed(true);
        watcher.setSuppressed(false);
        QVERIFY(touch(prefix.path("Cellar")));
        QTRY_COMPARE_WITH_TIMEOUT(unchanged.count(), 1, 10000);
        QCOMPARE(settled.count(), 0);
    }
};

QTEST_GUILESS_MAIN(HomebrewActivityWatcherTest)
#include "HomebrewActivityWatcherTest.moc"
