#include "process/BrewEnvironment.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace BrewEnvironment {

namespace {

// Set after PATH, overwriting whatever the starting environment held. SUDO_ASKPASS names a
// program that always fails; commands that may need the password get a broker's helper instead.
const std::pair<const char*, const char*> forcedVariables[] = {
    {"TERM", "xterm-256color"},     {"NO_COLOR", "1"},       {"HOMEBREW_NO_COLOR", "1"},
    {"HOMEBREW_NO_ENV_HINTS", "1"}, {"NONINTERACTIVE", "1"}, {"SUDO_ASKPASS", "/usr/bin/false"},
};

// A regular file (symbolic links followed) that the current user may execute: a directory
// called "brew" cannot be run, even though it carries execute bits.
bool isExecutableFile(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    return ::stat(encoded.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(encoded.constData(), X_OK) == 0;
}

QStringList searchDirectories(const Environment& start, const Layout& layout) {
    const QStringList userDirectories =
        start.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList directories;
    for (const QStringList* group :
         {&layout.preferredDirectories, &userDirectories, &layout.fallbackDirectories}) {
        for (const QString& directory : *group) {
            if (!directory.isEmpty() && !directories.contains(directory))
                directories.append(directory);
        }
    }
    return directories;
}

} // namespace

Layout Layout::standard() {
    return Layout{
        {QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/opt/homebrew/sbin"),
         QStringLiteral("/home/linuxbrew/.linuxbrew/bin"),
         QStringLiteral("/home/linuxbrew/.linuxbrew/sbin")},
        {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/sbin"),
         QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"),
         QStringLiteral("/sbin")},
        QStringLiteral("/opt/homebrew/bin/brew"),
    };
}

Resolution resolve(const Environment& start, const Layout& layout) {
    const QStringList directories = searchDirectories(start, layout);

    Resolution resolution;
    resolution.environment = start;
    resolution.environment.insert(QStringLiteral("PATH"), directories.join(QLatin1Char(':')));
    for (const auto& [name, value] : forcedVariables)
        resolution.environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));

    QStringList candidates{layout.firstCandidate};
    for (const QString& directory : directories)
        candidates.append(directory + QStringLiteral("/brew"));
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && isExecutableFile(candidate)) {
            // A relative PATH entry is tested against the current directory; the result is made
            // absolute so that it still names the same file if the directory changes later.
            resolution.brewPath = QDir::cleanPath(QDir::current().absoluteFilePath(candidate));
            break;
        }
    }
    return resolution;
}

} // namespace BrewEnvironment
