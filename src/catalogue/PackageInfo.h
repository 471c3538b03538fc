#pragma once

#include "PackageKind.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// Details of one package for the details popover, from `brew info --json=v2 <flag> <name>`.
struct PackageInfo {
    Q_GADGET
    Q_PROPERTY(QString token MEMBER token)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(PackageKind::Kind packageKind READ packageKind)
    Q_PROPERTY(QString kindTitle READ kindTitle)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString homepage MEMBER homepage)
    Q_PROPERTY(QString version MEMBER version)
    Q_PROPERTY(QStringList dependencies MEMBER dependencies)
    // Views read absent values as "".
    Q_PROPERTY(QString installSize READ installSizeText)
    Q_PROPERTY(QString caveats READ caveatsText)
    Q_PROPERTY(bool homepageIsValid READ homepageIsValid)

public:
    QString token;                      // full Homebrew name
    QString name;                       // display name
    QString kind;                       // "Formula" or "App"
    QString description;                // one-line description
    QString homepage;                   // "" when Homebrew gives none
    QString version;                    // current stable version, or "—"
    QStringList dependencies;           // names of the packages it depends on
    std::optional<QString> installSize; // formatted size of the installed copy (formulae only)
    std::optional<QString> caveats;     // trimmed caveats text; absent when empty
    // `kind` as views compare it, and the kind's name as they show it.
    PackageKind::Kind packageKind() const { return PackageKind::fromText(kind); }
    QString kindTitle() const { return PackageKind::title(packageKind()); }

    // True exactly for an http or https address (scheme in any case) with a host: the only
    // addresses handed to the browser.
    bool homepageIsValid() const;

    QString installSizeText() const { return installSize.value_or(QString()); }
    QString caveatsText() const { return caveats.value_or(QString()); }

    // The first formula of the output or, when there is none with a name, the first cask;
    // nothing when the output is not JSON or holds neither.
    static std::optional<PackageInfo> parse(const QByteArray& output);

    // A byte count in powers of 1024: "—" below 1, "512 B", "1.5 KB" … "TB" (never beyond TB).
    static QString formatBytes(qint64 bytes);

    friend bool operator==(const PackageInfo&, const PackageInfo&) = default;

private:
    // The first numeric "installed_size" among the formula's installed kegs, formatted.
    static std::optional<QString> formulaInstallSize(const QJsonObject& formula);
};
