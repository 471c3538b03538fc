#pragma once

#include "process/Environment.h"

#include <QByteArray>
#include <QString>

// The environment `brew` runs in: this process's own, with what the user's login shell sets up
// laid on top (captured once at start-up with `env -0`).
namespace LoginEnvironment {

// "/bin/zsh" when it exists, else the user's shell from the password database, else "/bin/sh".
QString defaultShell();

// The arguments that make a login shell print its environment NUL-separated.
QStringList captureArguments();

// This process's environment.
Environment processEnvironment();

// Applies the NUL-separated output of `env -0` on top of `environment`: pieces without "=" or
// with a name that is not a shell variable name are skipped; values keep their line breaks.
void applyCaptured(const QByteArray& capture, Environment& environment);

} // namespace LoginEnvironment
