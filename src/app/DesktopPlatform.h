#pragma once

#include "platform/PlatformServices.h"

// The desktop's own clipboard, file dialogs, browser, sleep inhibitor and quit, for the model
// of the running application (tests use inert or scripted services instead).
PlatformServices desktopPlatformServices();
