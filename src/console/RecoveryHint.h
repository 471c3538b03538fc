#pragma once

#include <QObject>
#include <QString>

#include <optional>

// A known, fixable failure recognised in a failed command's output, with the texts of the
// banner that offers its remedy.
struct RecoveryHint {
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QString message READ message)
    Q_PROPERTY(QString actionTitle READ actionTitle)
    Q_PROPERTY(QString actionSymbol READ actionSymbol)
    Q_PROPERTY(QString actionHelp READ actionHelp)

public:
    enum class Kind {
        ResumableDownload, // the server refuses byte ranges for a stale partial download
        StaleAppArtifact,  // an older app in place blocks a cask upgrade
    };
    Q_ENUM(Kind)

    Kind kind = Kind::ResumableDownload;
    std::optional<QString> token; // the package the failure names, when readable
    std::optional<bool> isCask;   // absent when unknown

    // The banner text naming the package in typographic quotes, or "this package".
    QString message() const;
    // Title of the remedy button.
    QString actionTitle() const;
    // Symbol name of the remedy button's icon.
    QString actionSymbol() const;
    // Help text of the remedy button.
    QString actionHelp() const;

    bool operator==(const RecoveryHint&) const = default;
};
