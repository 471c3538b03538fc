#include "console/RecoveryHint.h"

QString RecoveryHint::message() const {
    const QString name = token ? QStringLiteral("\u201C") + *token + QStringLiteral("\u201D")
                               : QStringLiteral("this package");
    switch (kind) {
    case Kind::ResumableDownload:
        return QStringLiteral("The download server for ") + name +
               QStringLiteral(" doesn't support resuming a partial file. Clear the cached "
                              "download and try again.");
    case Kind::StaleAppArtifact:
        return QStringLiteral("An older app for ") + name +
               QStringLiteral(" is still in place and is blocking the upgrade. Retry with --force "
                              "to overwrite it.");
    }
    return {};
}

QString RecoveryHint::actionTitle() const {
    return kind == Kind::ResumableDownload ? QStringLiteral("Clear Cache & Retry")
                                           : QStringLiteral("Force Retry");
}

QString RecoveryHint::actionSymbol() const {
    return kind == Kind::ResumableDownload ? QStringLiteral("arrow.clockwise")
                                           : QStringLiteral("bolt.fill");
}

QString RecoveryHint::actionHelp() const {
    return kind == Kind::ResumableDownload
               ? QStringLiteral("Clear the stale cached download, then run the command again")
               : QStringLiteral("Run the command again with --force to overwrite the existing app");
}
