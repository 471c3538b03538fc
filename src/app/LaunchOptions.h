#pragma once

#include "model/ModelConfig.h"

// What the command line asks for. Reading it creates no application object: Qt's accessibility
// (the factories Qt Quick installs for its items) is torn down with the first application object
// that ends, so a throw-away one before the real application would leave screen readers with an
// empty window. Only a run that just prints (--help, --version, an unknown option) gets a short
// core application of its own, for the translated texts, and ends right after.
struct LaunchOptions {
    ModelConfig config;
    bool autostart = false;
    bool checkQml = false;
    // Set when the process is done after the command line (it printed help, the version or an
    // error); `exitCode` is then what it returns.
    bool exitNow = false;
    int exitCode = 0;

    static LaunchOptions read(int argc, char** argv);
};
