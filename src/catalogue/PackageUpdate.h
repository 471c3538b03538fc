#pragma once

#include "PackageKind.h"
#include "ParseResult.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One outdated formula or cask, as listed by `brew outdated --json=v2`.
struct PackageUpdate {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QStringList installedVersions MEMBER installedVersions)
    Q_PROPERTY(QString currentVersion MEMBER currentVersion)
    Q_PROPERTY(bool pinned MEMBER pinned)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(PackageKind::Kind packageKind READ packageKind)
    Q_PROPERTY(QString kindTitle READ kindTitle)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString displayName READ displayName)
    Q_PROPERTY(bool valid READ valid)

public:
    QString name;                          // Homebrew name as reported by `brew outdated`
    QStringList installedVersions;         // versions currently installed
    QString currentVersion;                // newest version in the current definitions
    bool pinned = false;                   // pinned packages are not upgraded
    QString kind = PackageKind::formula(); // "Formula" or "App"

    // `kind` + ":" + `name`: the installed list's id of the same package.
    QString id() const;
    // The name a person sees, the same as in the installed list: `name` without its tap.
    QString displayName() const;
    // The name is safe to pass to `brew upgrade`.
    bool valid() const;
    // "upgrade", "--cask", "--force", name for a cask; "upgrade", "--formula", name otherwise,
    // with the name without its tap (PackageName::shortName).
    QStringList arguments() const;
    // `kind` as views compare it, and the kind's name as they show it.
    PackageKind::Kind packageKind() const { return PackageKind::fromText(kind); }
    QString kindTitle() const { return PackageKind::title(packageKind()); }

    // Outdated formulae then casks, sorted by the package sort rule. All or nothing: one element
    // that does not decode fails the whole list, with a message naming the element and the key.
    static ParseResult<QList<PackageUpdate>> parse(const QByteArray& output);

    friend bool operator==(const PackageUpdate&, const PackageUpdate&) = default;
};
