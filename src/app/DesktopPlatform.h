#pragma once

#include "platform/PlatformServices.h"

// The desktop's own clipboard, file dialogs, browser and sleep inhibitor, for the model of the
// running application (tests use inert or scripted services instead). The end of the app is the
// app's own: it passes the `terminator` the model calls once its quit rule allows.
PlatformServices desktopPlatformServices(std::shared_ptr<AppTerminator> terminator);

class QFileDialog;

// Shows `message` in a file dialog (nothing when it is empty); the dialog's own labels stay.
void showDialogMessage(QFileDialog& dialog, const QString& message);
