#pragma once

#include "PackageKind.h"
#include "ParseResult.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One installed formula or cask, as listed by `brew info --json=v2 --installed`.
struct InstalledPackage {
    Q_GADGET
    Q_PROPERTY(QString token MEMBER token)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString version MEMBER version)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(PackageKind::Kind packageKind READ packageKind)
    Q_PROPERTY(QString kindTitle READ kindTitle)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(bool canUninstall READ canUninstall)
    Q_PROPERTY(QStringList uninstallArguments READ uninstallArguments)

public:
    QString token;   // full name used on the command line
    QString name;    // display name
    QString detail;  // one-line description
    QString version; // installed versions joined with ", "
    QString kind;    // "Formula" or "App"

    // `kind` + ":" + `token`: identifies the package in lists and selections.
    QString id() const;
    // The token is safe to pass to `brew uninstall`.
    bool canUninstall() const;
    // "uninstall", the kind flag, `token`.
    QStringList uninstallArguments() const;
    // `kind` as views compare it, and the kind's name as they show it.
    PackageKind::Kind packageKind() const { return PackageKind::fromText(kind); }
    QString kindTitle() const { return PackageKind::title(packageKind()); }

    // Installed formulae and casks, sorted by the package sort rule; entries without a name or
    // without any installed version are left out. Fails when the output is not the expected JSON.
    static ParseResult<QList<InstalledPackage>> parse(const QByteArray& output);

    friend bool operator==(const InstalledPackage&, const InstalledPackage&) = default;
};
