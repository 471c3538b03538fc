/*
 * Both texts share one percent, made finite, clamped and rounded down; they differ only in what an
 * empty stage shows.
 */
#include "update/InstallProgressText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("InstallProgressText", text);
}

QString staged(const QString& stage, double progress) {
    return tr("%1 %2%").arg(stage).arg(InstallProgressText::percent(progress));
}

} // namespace

int InstallProgressText::percent(double progress) {
    // NaN would pass through the clamp, and its conversion to int is undefined. Infinity counts as
    // 0 too, not as 100.
    if (!std::isfinite(progress))
        return 0;
    return int(std::floor(std::clamp(progress, 0.0, 1.0) * 100.0));
}

QString InstallProgressText::badge(const QString& stage, double progress) {
    return staged(stage.isEmpty() ? tr("Updating") : stage, progress);
}

QString InstallProgressText::menuLine(const QString& stage, double progress) {
    return stage.isEmpty() ? tr("Updating…") : staged(stage, progress);
}
