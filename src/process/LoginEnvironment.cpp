/*
 * Picks a login shell, supplies the arguments that make it print its variables, and merges the
 * printed bytes into a map of variables. The functions share no state: applyCaptured() changes the
 * map it is given in place, so a captured value replaces one from processEnvironment() and
 * variables absent from the capture stay.
 */
#include "process/LoginEnvironment.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

namespace LoginEnvironment {

QString defaultShell() {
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

QStringList captureArguments() {
    return {QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("/usr/bin/env -0")};
}

Environment processEnvironment() {
    Environment environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    const QStringList keys = system.keys();
    for (const QString& key : keys)
        environment.insert(key, system.value(key));
    return environment;
}

void applyCaptured(const QByteArray& capture, Environment& environment) {
    static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Each entry ends with NUL, so "A=1\0B=2\0" splits into "A=1", "B=2" and an empty last piece.
    const QList<QByteArray> pieces = capture.split('\0');
    for (const QByteArray& piece : pieces) {
        if (piece.isEmpty())
            continue;
        const QString text = QString::fromUtf8(piece);
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = text.left(equals);
        // Drops entries such as the functions bash exports, whose names contain "%".
        if (!namePattern.match(name).hasMatch())
            continue;
        // The cut is at the first "=", so "OPTS=a=b" stores "a=b".
        environment.insert(name, text.mid(equals + 1));
    }
}

} // namespace LoginEnvironment
