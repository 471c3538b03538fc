/*
 * Supplies the fixed program name and BuildSettings' UTF-8 version and build, which versionLine
 * combines.
 */
#include "app/AppInfo.h"

#include "BuildSettings.h"

namespace AppInfo {

QString name() {
    return QStringLiteral("Cellarix");
}

QString version() {
    return QString::fromUtf8(BuildSettings::version);
}

QString build() {
    return QString::fromUtf8(BuildSettings::build);
}

QString versionLine() {
    // One arg call fills all three places, so a percent sign in a value is not expanded again.
    return QStringLiteral("%1 %2 (%3)").arg(name(), version(), build());
}

} // namespace AppInfo
