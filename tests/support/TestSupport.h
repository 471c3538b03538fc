#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Small helpers shared by the test executables.
namespace TestSupport {

// Folder holding the Homebrew stand-in executable "brew".
QString fakebrewDir();

// Root of the source tree (fixtures live below it).
QString sourceDir();

// Writes an executable file (mode 0755) and returns its path.
QString writeExecutable(const QString& directory, const QString& name, const QByteArray& body);

// Number of descriptors open in this process right now.
int openDescriptorCount();

// Number of threads of this process right now.
int threadCount();

// Process ids whose parent is this process (zombies included).
QList<pid_t> childProcesses();

// Files in `directory` whose names start with `prefix`.
QStringList filesWithPrefix(const QString& directory, const QString& prefix);

} // namespace TestSupport
