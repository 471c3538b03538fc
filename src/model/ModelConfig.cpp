/*
 * Supplies the login shell and web host defaults of a configuration, and makes command runners
 * through its factory or, without one, plain ones.
 */
#include "model/ModelConfig.h"

#include "BuildSettings.h"
#include "process/CommandRunner.h"
#include "process/LoginEnvironment.h"

QString ModelConfig::defaultLoginShell() {
    return LoginEnvironment::defaultShell();
}

QString ModelConfig::defaultHomebrewWebHost() {
    return QString::fromUtf8(BuildSettings::homebrewWebHost);
}

std::unique_ptr<CommandRunner> ModelConfig::makeRunner() const {
    return runnerFactory ? runnerFactory() : std::make_unique<CommandRunner>();
}
