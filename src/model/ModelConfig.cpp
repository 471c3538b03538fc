#include "model/ModelConfig.h"

#include "BuildSettings.h"
#include "process/LoginEnvironment.h"

QString ModelConfig::defaultLoginShell() {
    return LoginEnvironment::defaultShell();
}

QString ModelConfig::defaultHomebrewWebHost() {
    return QString::fromUtf8(BuildSettings::homebrewWebHost);
}
