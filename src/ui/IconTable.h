#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The one mapping from the system symbol names the views use ("trash", "shippingbox.fill", ...)
// to the monochrome SVG drawn for them. The artwork is a vendored subset of the Tabler icon set
// (resources/icons/tabler), so every symbol renders on a bare desktop with no icon theme.
namespace IconTable {

struct Entry {
    QString symbol;
    // Resource path of the SVG, e.g. ":/icons/tabler/outline/trash.svg".
    QString resource;
};

// Every mapped symbol, sorted by name.
const QList<Entry>& all();

// The SVG resource of a symbol; nothing for a name the table does not map.
std::optional<QString> resourcePath(QStringView symbol);

} // namespace IconTable
