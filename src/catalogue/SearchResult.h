#pragma once

#include "PackageKind.h"
#include "ParseResult.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One installable formula or cask found by a search, with details from `brew info --json=v2`.
struct SearchResult {
    Q_GADGET
    Q_PROPERTY(QString token MEMBER token)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString version MEMBER version)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(PackageKind::Kind packageKind READ packageKind)
    Q_PROPERTY(QString kindTitle READ kindTitle)
    Q_PROPERTY(bool installed MEMBER installed)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(bool valid READ valid)
    Q_PROPERTY(QStringList installArguments READ installArguments)

public:
    QString token;          // full name used on the command line
    QString name;           // display name
    QString detail;         // one-line description
    QString version;        // current stable version, or "—"
    QString kind;           // "Formula" or "App"
    bool installed = false; // already installed
    // `kind` as views compare it, and the kind's name as they show it.
    PackageKind::Kind packageKind() const { return PackageKind::fromText(kind); }
    QString kindTitle() const { return PackageKind::title(packageKind()); }

    // `kind` + ":" + `token`.
    QString id() const;
    // The token is safe to pass to `brew install`.
    bool valid() const;
    // "install", the kind flag, `token` without its tap (PackageName::shortName).
    QStringList installArguments() const;
    // True when `token` + " " + `name` contains every word of `query`, ignoring case; a query
    // without words matches everything.
    bool matches(const QString& query) const;

    // Formulae then casks from `brew info --json=v2 <names>`, sorted by the package sort rule;
    // entries without a name are left out. Fails when the output is not the expected JSON.
    static ParseResult<QList<SearchResult>> parse(const QByteArray& output);

    // The one term handed to `brew search` for a query of several words: its longest word reduced
    // to the characters a package name may hold, starting with a letter or digit so that it can
    // never be read as an option; nothing when no word has such characters.
    static std::optional<QString> distinctiveTerm(const QString& query);

    // The package names in the text `brew search` printed, in order, duplicates kept; headers,
    // diagnostics and anything that is not a valid package name are dropped.
    static QStringList searchTokens(const QString& text);

    friend bool operator==(const SearchResult&, const SearchResult&) = default;
};
