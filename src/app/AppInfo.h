#pragma once

#include <QString>

// The program's name and version as the command line and the panel show them.
namespace AppInfo {
QString name();
QString version();
QString build();
// "Cellarix 1.2.0 (45)"
QString versionLine();
} // namespace AppInfo
