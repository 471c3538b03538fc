#pragma once

#include "console/RecoveryHint.h"

#include <QStringView>

#include <optional>

// Recognises the failures that have a one-click remedy. Pure; safe to call from any thread.
namespace RecoveryHintDetector {

// The hint for a failed command's whole console output; a stale app wins over a refused resume;
// nothing when neither failure is present.
std::optional<RecoveryHint> detect(QStringView text);

} // namespace RecoveryHintDetector
