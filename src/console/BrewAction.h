#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// One tile of the maintenance catalogue; its identity (and shortcut id) is `command`.
struct BrewAction {
    Q_GADGET
    Q_PROPERTY(QString command MEMBER command)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QStringList argv READ argv)
    Q_PROPERTY(QString commandLabel READ commandLabel)

public:
    enum class Kind {
        Run,    // run the command now
        Prompt, // the command needs an argument the user types
        Export, // save a Brewfile
    };
    Q_ENUM(Kind)

    QString command;
    QString title;
    QString detail;
    QString icon;                         // symbol name of the tile icon
    std::optional<QStringList> arguments; // when the argument list is more than `command`
    std::optional<QString> label;         // when the shown command line is not "brew <command>"
    Kind kind = Kind::Run;

    const QString& id() const { return command; }
    // The arguments given to brew when the action runs.
    QStringList argv() const;
    // The command line shown to the user.
    QString commandLabel() const;

    // The catalogue, in tile order; built once and never changed.
    static const QList<BrewAction>& all();
    // The catalogue entry whose command is exactly `command`.
    static std::optional<BrewAction> find(QStringView command);

    bool operator==(const BrewAction&) const = default;
};
