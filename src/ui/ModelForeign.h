#pragma once

#include "catalogue/InstalledPackage.h"
#include "catalogue/PackageInfo.h"
#include "catalogue/PackageKind.h"
#include "catalogue/PackageUpdate.h"
#include "catalogue/SearchResult.h"
#include "console/BrewAction.h"
#include "console/DownloadEntry.h"
#include "console/RecoveryHint.h"
#include "console/ShortcutEntry.h"
#include "model/BrewModel.h"
#include "model/RecordFilterModel.h"
#include "model/RecordListModel.h"
#include "model/UpgradeAllAvailability.h"
#include "platform/AutostartEntry.h"
#include "platform/UpdateNotifier.h"

#include <QtQml/qqml.h>

// Makes the model's types known to QML (typed properties, tooling) without teaching the model
// about QML. The one root instance is handed to the views by the application; the area objects
// and list models are reached through its CONSTANT properties.

struct BrewModelForeign {
    Q_GADGET
    QML_FOREIGN(BrewModel)
    QML_NAMED_ELEMENT(BrewModel)
    QML_UNCREATABLE("The application creates the one model.")
};
struct CommandSessionForeign {
    Q_GADGET
    QML_FOREIGN(CommandSession)
    QML_NAMED_ELEMENT(CommandSession)
    QML_UNCREATABLE("Owned by the one model.")
};
struct BrewJobForeign {
    Q_GADGET
    QML_FOREIGN(BrewJob)
    QML_NAMED_ELEMENT(BrewJob)
    QML_UNCREATABLE("The command session creates one per command.")
};
struct CommandLineForeign {
    Q_GADGET
    QML_FOREIGN(CommandLine)
    QML_NAMED_ELEMENT(CommandLine)
    QML_UNCREATABLE("Owned by the one model.")
};
struct InventoryForeign {
    Q_GADGET
    QML_FOREIGN(Inventory)
    QML_NAMED_ELEMENT(Inventory)
    QML_UNCREATABLE("Owned by the one model.")
};
struct PackageSearchForeign {
    Q_GADGET
    QML_FOREIGN(PackageSearch)
    QML_NAMED_ELEMENT(PackageSearch)
    QML_UNCREATABLE("Owned by the one model.")
};
struct UpdatesForeign {
    Q_GADGET
    QML_FOREIGN(Updates)
    QML_NAMED_ELEMENT(Updates)
    QML_UNCREATABLE("Owned by the one model.")
};
struct PackageDetailsForeign {
    Q_GADGET
    QML_FOREIGN(PackageDetails)
    QML_NAMED_ELEMENT(PackageDetails)
    QML_UNCREATABLE("Owned by the one model.")
};
struct MaintenanceToolsForeign {
    Q_GADGET
    QML_FOREIGN(MaintenanceTools)
    QML_NAMED_ELEMENT(MaintenanceTools)
    QML_UNCREATABLE("Owned by the one model.")
};
struct AppUpdaterForeign {
    Q_GADGET
    QML_FOREIGN(AppUpdater)
    QML_NAMED_ELEMENT(AppUpdater)
    QML_UNCREATABLE("Owned by the one model.")
};
// The desktop pieces the Options menu toggles, handed to the panel by the application.
struct AutostartEntryForeign {
    Q_GADGET
    QML_FOREIGN(AutostartEntry)
    QML_NAMED_ELEMENT(AutostartEntry)
    QML_UNCREATABLE("Owned by the application.")
};
struct UpdateNotifierForeign {
    Q_GADGET
    QML_FOREIGN(UpdateNotifier)
    QML_NAMED_ELEMENT(UpdateNotifier)
    QML_UNCREATABLE("Owned by the application.")
};
struct UpgradeAllAvailabilityForeign {
    Q_GADGET
    QML_FOREIGN(UpgradeAllAvailability)
    QML_NAMED_ELEMENT(UpgradeAllAvailability)
};
struct RecordListModelForeign {
    Q_GADGET
    QML_FOREIGN(RecordListModel)
    QML_NAMED_ELEMENT(RecordListModel)
    QML_UNCREATABLE("Owned by the one model.")
};
struct DownloadListModelForeign {
    Q_GADGET
    QML_FOREIGN(DownloadListModel)
    QML_NAMED_ELEMENT(DownloadListModel)
    QML_UNCREATABLE("Owned by the one model.")
};
struct ConsoleLinesForeign {
    Q_GADGET
    QML_FOREIGN(ConsoleLines)
    QML_NAMED_ELEMENT(ConsoleLines)
    QML_UNCREATABLE("Owned by the one model.")
};
struct RecordFilterModelForeign {
    Q_GADGET
    QML_FOREIGN(RecordFilterModel)
    QML_NAMED_ELEMENT(RecordFilterModel)
    QML_UNCREATABLE("Owned by the one model.")
};

// The package kinds as views compare them: `record.packageKind === PackageKind.App`. Only the
// gadget's enum is registered (as a namespace), so QML sees no value type with an upper-case name.
namespace PackageKindForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(PackageKind)
QML_NAMED_ELEMENT(PackageKind)
} // namespace PackageKindForeign

// The records views show, as value types: `model.record.name` in a delegate,
// `model.details.packageInfo.homepage` in a popover.
struct InstalledPackageForeign {
    Q_GADGET
    QML_FOREIGN(InstalledPackage)
    QML_VALUE_TYPE(installedPackage)
};
struct SearchResultForeign {
    Q_GADGET
    QML_FOREIGN(SearchResult)
    QML_VALUE_TYPE(searchResult)
};
struct PackageUpdateForeign {
    Q_GADGET
    QML_FOREIGN(PackageUpdate)
    QML_VALUE_TYPE(packageUpdate)
};
struct PackageInfoForeign {
    Q_GADGET
    QML_FOREIGN(PackageInfo)
    QML_VALUE_TYPE(packageInfo)
};
struct DownloadEntryForeign {
    Q_GADGET
    QML_FOREIGN(DownloadEntry)
    QML_VALUE_TYPE(downloadEntry)
};
struct RecoveryHintForeign {
    Q_GADGET
    QML_FOREIGN(RecoveryHint)
    QML_VALUE_TYPE(recoveryHint)
};
struct BrewActionForeign {
    Q_GADGET
    QML_FOREIGN(BrewAction)
    QML_VALUE_TYPE(brewAction)
};
struct ShortcutEntryForeign {
    Q_GADGET
    QML_FOREIGN(ShortcutEntry)
    QML_VALUE_TYPE(shortcutEntry)
};
