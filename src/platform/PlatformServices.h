#pragma once

#include "platform/ActivityInhibitor.h"
#include "platform/AppTerminator.h"
#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/UrlOpener.h"

#include <memory>

// The desktop services the model uses, behind small interfaces so that tests can drive the
// model without a desktop. `inert()` gives implementations that do nothing.
struct PlatformServices {
    std::shared_ptr<ActivityInhibitor> activity;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<AppTerminator> terminator;

    static PlatformServices inert();
};
