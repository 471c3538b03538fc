#pragma once

#include "console/DownloadEntry.h"

#include <QList>
#include <QString>

#include <optional>

// Everything download tracking remembers during one command; a default value is "nothing yet".
struct DownloadState {
    // Entries in the order their names were first seen; names are unique.
    QList<DownloadEntry> downloads;
    // File name of the single download announced last, while the line stream reports on it.
    std::optional<QString> singleDownloadName;

    bool operator==(const DownloadState&) const = default;
};
