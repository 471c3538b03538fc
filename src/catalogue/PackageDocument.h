#pragma once

#include "ParseResult.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The output of `brew info --json=v2`: an object with a list of formula objects and a list of
// cask objects; and the field rules the records read from it share.
struct PackageDocument {
    QJsonArray formulae;
    QJsonArray casks;

    // Cuts the JSON out of `output` and requires both "formulae" and "casks" to be lists of
    // objects; otherwise the reader's or a corrupt-data message.
    static ParseResult<PackageDocument> read(const QByteArray& output);

    // Shown where Homebrew gives no version, size or other value.
    static QString none();

    // "full_name", falling back to the formula's short `name`.
    static QString formulaToken(const QJsonObject& formula, const QString& name);
    // "desc", or a generic description of a formula.
    static QString formulaDetail(const QJsonObject& formula);
    // "stable" inside "versions", or none().
    static QString formulaVersion(const QJsonObject& formula);

    // "full_token", falling back to the cask's short `token`.
    static QString caskToken(const QJsonObject& cask, const QString& token);
    // The first of the cask's "name" list, falling back to `token`.
    static QString caskName(const QJsonObject& cask, const QString& token);
    // "desc", or a generic description of an application.
    static QString caskDetail(const QJsonObject& cask);
    // "version", or none().
    static QString caskVersion(const QJsonObject& cask);
};
