/*
 * Recognises application bundles by folder name and layout. Going from an executable up to its
 * bundle is done on the path text, while checking a bundle asks the file system, and the folder
 * search applies that check to each entry it meets.
 */
#include "update/AppBundle.h"

#include <QDir>
#include <QFileInfo>

namespace AppBundle {

QString executablePath(const QString& bundlePath) {
    return bundlePath + QLatin1Char('/') + QLatin1String(executableRelativePath);
}

std::optional<QString> containing(const QString& executableFilePath) {
    const QString suffix = QLatin1Char('/') + QLatin1String(folderName) + QLatin1Char('/') +
                           QLatin1String(executableRelativePath);
    const QString path = QDir::cleanPath(QFileInfo(executableFilePath).absoluteFilePath());
    if (!path.endsWith(suffix))
        return std::nullopt;
    // The extra 1 is the slash before the executable: where that is "cellarix", 9 characters go
    // and "/opt/Cellarix.app/cellarix" becomes "/opt/Cellarix.app".
    return path.chopped(QLatin1String(executableRelativePath).size() + 1);
}

bool isBundle(const QString& path) {
    const QFileInfo bundle(path);
    // A path with a trailing slash has an empty fileName() and is refused.
    if (bundle.fileName() != QLatin1String(folderName) || bundle.isSymLink() || !bundle.isDir())
        return false;
    const QFileInfo executable(executablePath(path));
    return !executable.isSymLink() && executable.isFile() && executable.isExecutable();
}

std::optional<QString> findApp(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (isBundle(entry.filePath()))
            return entry.filePath();
    }
    // Descends only after no entry here matched, so a shallow bundle wins over one in an earlier
    // sub-folder.
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isDir() || entry.suffix() == QLatin1String("app"))
            continue;
        if (std::optional<QString> found = findApp(entry.filePath()))
            return found;
    }
    return std::nullopt;
}

} // namespace AppBundle
