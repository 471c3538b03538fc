#pragma once

#include <QString>

#include <optional>

// The shape of an installed or downloaded application bundle: a relocatable folder named
// "Cellarix.app" holding the executable, the libraries it needs beyond the system's, and its
// resources.
namespace AppBundle {

// The bundle folder's name; the self-update only ever installs a folder of this name.
inline constexpr char folderName[] = "Cellarix.app";

// Where the executable sits inside the bundle.
#ifdef Q_OS_MACOS
inline constexpr char executableRelativePath[] = "Contents/MacOS/cellarix";
#else
inline constexpr char executableRelativePath[] = "cellarix";
#endif

// The executable of the bundle at `bundlePath`.
QString executablePath(const QString& bundlePath);

// The bundle that the executable at `executableFilePath` belongs to, or none when the program
// does not run from a bundle (and therefore cannot replace itself).
std::optional<QString> containing(const QString& executableFilePath);

// True when `path` is a real folder (not a link) named "Cellarix.app" that holds an executable
// regular file at `executableRelativePath`.
bool isBundle(const QString& path);

// The first bundle found in `folder`: an entry of the folder itself first, otherwise the first
// hit below its sub-folders in listing order. Other ".app" folders and links are never entered,
// so a link loop in a downloaded archive cannot make the search run away. None when the folder
// cannot be listed or holds no bundle.
std::optional<QString> findApp(const QString& folder);

} // namespace AppBundle
