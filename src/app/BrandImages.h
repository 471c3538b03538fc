#pragma once

#include <QIcon>

// The images the tray and the windows show, drawn in code so they stay sharp at every scale.
namespace BrandImages {
// The tray glyph; a red dot marks waiting updates, except while a command runs.
QIcon menuBarBadged(qint64 count, bool running);
} // namespace BrandImages
