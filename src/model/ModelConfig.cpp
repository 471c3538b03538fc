#include "model/ModelConfig.h"

#include "BuildSettings.h"

#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

QString ModelConfig::defaultLoginShell() {
    const QString zsh = QStringLiteral("/bin/zsh");
    if (QFileInfo(zsh).isExecutable())
        return zsh;
    if (const passwd* entry = ::getpwuid(::getuid());
        entry && entry->pw_shell && *entry->pw_shell) {
        const QString shell = QString::fromLocal8Bit(entry->pw_shell);
        if (QFileInfo(shell).isExecutable())
            return shell;
    }
    return QStringLiteral("/bin/sh");
}

QString ModelConfig::defaultHomebrewWebHost() {
    return QString::fromUtf8(BuildSettings::homebrewWebHost);
}
