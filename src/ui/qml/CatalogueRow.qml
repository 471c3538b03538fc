import QtQuick
import Cellarix.Ui

// A row of the installed list or of the search results: both records carry a token, a name, a
// description, a kind and a version, and are identified by `id`. The list adds the trailing
// control.
PackageRow {
    // An installedPackage or a searchResult.
    required property var record
    readonly property bool isCask: record.packageKind === PackageKind.App

    symbol: isCask ? "app.dashed" : "shippingbox.fill"
    packageName: record.name
    detail: record.detail
    meta: record.kindTitle + " · " + record.version
    infoId: record.id
    help: record.token + " · " + record.version + "\n" + record.detail
}
