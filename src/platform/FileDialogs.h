#pragma once

#include <QString>

#include <optional>

// Modal file dialogs. Each call brings the dialog to the front and returns the chosen path, or
// nothing when the user cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<QString> chooseSaveFile(const QString& title, const QString& message,
                                                  const QString& directory,
                                                  const QString& proposedName) = 0;
    virtual std::optional<QString> chooseOpenFile(const QString& title, const QString& message,
                                                  const QString& directory) = 0;
};
