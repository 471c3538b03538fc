#pragma once

#include "platform/PlatformServices.h"

// The desktop's own clipboard, file dialogs, browser, sleep inhibitor and quit, for the model
// of the running application (tests use inert or scripted services instead).
PlatformServices desktopPlatformServices();

class QFileDialog;

// Shows `message` in a file dialog (nothing when it is empty); the dialog's own labels stay.
void showDialogMessage(QFileDialog& dialog, const QString& message);
