/*
 * Checks both results of BrewEnvironment::resolve, the composed environment and the path of the
 * brew program. PATH is put together from preferred folders, then the entries of the starting
 * PATH, then fallback folders, and brew is searched for in that order. The first test uses the
 * default layout and compares environments only. The others pass a layout below a temporary
 * folder, so that files they create decide the outcome and a brew installed on the machine plays
 * no part.
 */
#include "process/BrewEnvironment.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Folders in the rows are written relative to a temporary root: "@" stands for the root.
class BrewEnvironmentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void composesSearchPathAndForcedVariables_data();
    void composesSearchPathAndForcedVariables();
    void picksFirstExecutableBrew_data();
    void picksFirstExecutableBrew();
    void relativePathEntryGivesAbsoluteBrew();
};

namespace {

// QString::replace changes its string in place, so the by-value parameter keeps the row's text as
// it was. With root /tmp/x, "@/opt/bin" becomes /tmp/x/opt/bin; text without the sign passes
// unchanged.
QString expand(QString text, const QString& root) {
    return text.replace(QLatin1Char('@'), root);
}

// The first list goes ahead of the starting PATH and the second behind it. No folder is created
// here; each test makes just the ones its case needs.
BrewEnvironment::Layout temporaryLayout(const QString& root) {
    return BrewEnvironment::Layout{{root + "/opt/bin", root + "/opt/sbin"},
                                   {root + "/local/bin", root + "/usr/bin"},
                                   root + "/opt/bin/brew"};
}

// The complete environment expected from an empty start. The tests compare whole environments, so
// a variable that resolve adds or leaves out fails them even if PATH is right.
Environment forcedVariables(const QString& path) {
    return Environment{{"PATH", path},
                       {"TERM", "xterm-256color"},
                       {"NO_COLOR", "1"},
                       {"HOMEBREW_NO_COLOR", "1"},
                       {"HOMEBREW_NO_ENV_HINTS", "1"},
                       {"NONINTERACTIVE", "1"},
                       {"SUDO_ASKPASS", "/usr/bin/false"}};
}

} // namespace

void BrewEnvironmentTest::composesSearchPathAndForcedVariables_data() {
    QTest::addColumn<Environment>("start");
    QTest::addColumn<Environment>("expected");

    // Written out in full instead of taken from BrewEnvironment, so a change of the default
    // folders or their order has to be repeated here.
    const QString standard = "/opt/homebrew/bin:/opt/homebrew/sbin:/home/linuxbrew/.linuxbrew/bin:"
                             "/home/linuxbrew/.linuxbrew/sbin";
    const QString fallback = "/usr/local/bin:/usr/local/sbin:/usr/bin:/bin:/usr/sbin:/sbin";

    QTest::newRow("empty environment")
        << Environment{} << forcedVariables(standard + ":" + fallback);
    // /opt/homebrew/bin is already among the preferred folders and is dropped, as is the empty
    // entry between the two colons. /usr/bin keeps the user's place and is therefore missing from
    // the fallback part.
    QTest::newRow("user entries between preferred and fallback, duplicates and empties dropped")
        << Environment{{"PATH", "/usr/bin:/opt/homebrew/bin::/custom/bin"}}
        << forcedVariables(standard +
                           ":/usr/bin:/custom/bin:/usr/local/bin:/usr/local/sbin:/bin:/usr/sbin:"
                           "/sbin");
    // Duplicates are compared as plain text: the second /a goes, while /b/ and /b both stay.
    QTest::newRow("leading, trailing and repeated colons; no normalisation of slashes")
        << Environment{{"PATH", ":/a::/b/:/a:/b:"}}
        << forcedVariables(standard + ":/a:/b/:/b:" + fallback);
    QTest::newRow("only colons") << Environment{{"PATH", ":::"}}
                                 << forcedVariables(standard + ":" + fallback);

    // Four of these seven variables are in the forced set and get replaced, for example TERM
    // changes from dumb to xterm-256color. HOME, LANG and HOMEBREW_PREFIX are not in it and come
    // through.
    Environment overridden{{"TERM", "dumb"},
                           {"SUDO_ASKPASS", "/home/me/askpass"},
                           {"NO_COLOR", "0"},
                           {"NONINTERACTIVE", ""},
                           {"HOME", "/home/me"},
                           {"LANG", "de_DE.UTF-8"},
                           {"HOMEBREW_PREFIX", "/home/linuxbrew/.linuxbrew"}};
    Environment expected = forcedVariables(standard + ":" + fallback);
    expected.insert("HOME", "/home/me");
    expected.insert("LANG", "de_DE.UTF-8");
    expected.insert("HOMEBREW_PREFIX", "/home/linuxbrew/.linuxbrew");
    QTest::newRow("forced variables override, others pass through") << overridden << expected;
}

void BrewEnvironmentTest::composesSearchPathAndForcedVariables() {
    QFETCH(Environment, start);
    QFETCH(Environment, expected);
    const Environment original = start;
    const BrewEnvironment::Resolution resolution = BrewEnvironment::resolve(start);
    QCOMPARE(resolution.environment, expected);
    QCOMPARE(start, original);
}

void BrewEnvironmentTest::picksFirstExecutableBrew_data() {
    QTest::addColumn<QString>("path");              // the starting PATH
    QTest::addColumn<QStringList>("executables");   // folders holding an executable brew
    QTest::addColumn<QStringList>("notExecutable"); // folders holding a brew without x bits
    QTest::addColumn<QString>("expected");          // folder of the chosen brew; "" for none

    QTest::newRow("preferred wins over fallback")
        << "" << QStringList{"@/local/bin", "@/opt/bin"} << QStringList{} << "@/opt/bin";
    QTest::newRow("second preferred folder")
        << "" << QStringList{"@/usr/bin", "@/opt/sbin"} << QStringList{} << "@/opt/sbin";
    QTest::newRow("only in a user folder")
        << "@/custom" << QStringList{"@/custom"} << QStringList{} << "@/custom";
    // The user's first entry, usr/bin, holds no brew, so the search moves on to custom, which
    // still comes before the fallback local/bin.
    QTest::newRow("user folder wins over fallback")
        << "@/usr/bin:@/custom" << QStringList{"@/custom", "@/local/bin"} << QStringList{}
        << "@/custom";
    QTest::newRow("user folder wins only after preferred")
        << "@/custom" << QStringList{"@/custom", "@/opt/sbin"} << QStringList{} << "@/opt/sbin";
    QTest::newRow("user order is kept")
        << "@/second:@/first" << QStringList{"@/first", "@/second"} << QStringList{} << "@/second";
    // The search passes the brew files in opt/bin and custom for lack of an execute bit and finds
    // none in opt/sbin and local/bin, so it ends at usr/bin, the last folder.
    QTest::newRow("file without execute permission is skipped")
        << "@/custom" << QStringList{"@/usr/bin"} << QStringList{"@/opt/bin", "@/custom"}
        << "@/usr/bin";
    QTest::newRow("none found") << "@/custom" << QStringList{} << QStringList{"@/opt/bin"} << "";
}

void BrewEnvironmentTest::picksFirstExecutableBrew() {
    QFETCH(QString, path);
    QFETCH(QStringList, executables);
    QFETCH(QStringList, notExecutable);
    QFETCH(QString, expected);
    QTemporaryDir temporary;
    const QString root = temporary.path();
    for (const QString& folder : executables) {
        QVERIFY(QDir().mkpath(expand(folder, root)));
        QVERIFY(
            !TestSupport::writeExecutable(expand(folder, root), "brew", "#!/bin/sh\n").isEmpty());
    }
    for (const QString& folder : notExecutable) {
        QVERIFY(QDir().mkpath(expand(folder, root)));
        QFile file(expand(folder, root) + "/brew");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }

    const BrewEnvironment::Resolution resolution =
        BrewEnvironment::resolve(Environment{{"PATH", expand(path, root)}}, temporaryLayout(root));
    if (expected.isEmpty())
        QCOMPARE(resolution.brewPath, std::nullopt);
    else
        QCOMPARE(resolution.brewPath, std::optional(expand(expected, root) + "/brew"));
    // The preferred folders lead PATH in each row, even where they do not exist or brew was found
    // elsewhere or not at all.
    QVERIFY(
        resolution.environment.value("PATH").startsWith(root + "/opt/bin:" + root + "/opt/sbin"));
}

void BrewEnvironmentTest::relativePathEntryGivesAbsoluteBrew() {
    QTemporaryDir temporary;
    const QString root = temporary.path();
    QVERIFY(QDir().mkpath(root + "/work/tools"));
    QVERIFY(!TestSupport::writeExecutable(root + "/work/tools", "brew", "#!/bin/sh\n").isEmpty());
    // A folder named "brew" is not a program, whatever its mode says.
    QVERIFY(QDir().mkpath(root + "/opt/bin/brew"));

    // The working folder belongs to the whole process, and ./tools is resolved against it. It is
    // put back before the comparisons because a failing one leaves the function at once.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root + "/work"));
    const BrewEnvironment::Resolution resolution =
        BrewEnvironment::resolve(Environment{{"PATH", "./tools"}}, temporaryLayout(root));
    QVERIFY(QDir::setCurrent(previous));

    // Only brewPath is made absolute, and without the "./"; PATH keeps the entry as the user wrote
    // it.
    QCOMPARE(resolution.brewPath, std::optional(root + "/work/tools/brew"));
    QCOMPARE(resolution.environment.value("PATH"), root + "/opt/bin:" + root +
                                                       "/opt/sbin:./tools:" + root +
                                                       "/local/bin:" + root + "/usr/bin");
}

QTEST_GUILESS_MAIN(BrewEnvironmentTest)
#include "BrewEnvironmentTest.moc"
