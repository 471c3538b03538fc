import QtQuick
import QtQuick.Controls.Basic
import Cellarix.Ui

// A package row's details button and its popover. The popover is open exactly while the model's
// details target is this row (and the row's view is the one on screen); a click elsewhere closes
// it and forgets the target, a click on the button of the open row closes it too.
IconButton {
    id: button
    objectName: "detailsButton"

    required property BrewModel model
    // The row: its id, the token and kind the request names, and the name shown while loading.
    property string infoId
    property string infoToken
    property string infoKind
    property string packageName
    // False while the row's view is not the one shown: its popover stays closed.
    property bool active: true

    readonly property bool detailsShown: active && model.details.infoTarget === infoId
                                         && infoId.length > 0
    readonly property alias popup: popup

    signal openUrlRequested(url address)

    enabled: model.session.ready && !model.session.busy
    symbol: "info.circle"
    help: qsTr("Show package details")
    accessibleName: qsTr("Show details for %1").arg(packageName)

    onClicked: {
        if (model.details.infoTarget === infoId)
            model.details.dismissInfo()
        else
            model.details.fetchInfo(infoToken, infoKind, infoId)
    }
    onDetailsShownChanged: detailsShown ? popup.open() : popup.close()
    Component.onCompleted: if (detailsShown) popup.open()

    Popup {
        id: popup
        objectName: "detailsPopup"
        // Below the button, its trailing edge under the button's; the margins keep it inside the
        // panel (it moves or flips rather than leave the window).
        x: button.width - width
        y: button.height + 4
        margins: 8
        padding: 0
        // Not on a press on the button itself: its click decides (and closes an open popover).
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                     | Popup.CloseOnPressOutsideParent

        background: Rectangle {
            color: button.theme.panelColor
            radius: 10
            border.width: 1
            border.color: button.theme.surfaceBorder
        }
        // Made while open only: a list of rows keeps one closed popup each, not its content.
        // The popover reaches the button's properties from inside the Loader's component. Qt 6.4
        // refuses to create a bound component here (the popup's content is created outside the
        // file's context), so the component stays unbound and qmllint's unqualified-access check
        // is off for these lines only.
        contentItem: Loader {
            active: popup.visible
            sourceComponent: PackageInfoPopover {
                // qmllint disable unqualified
                model: button.model
                theme: button.theme
                fallbackName: button.packageName
                onOpenUrlRequested: (address) => button.openUrlRequested(address)
                // qmllint enable unqualified
            }
        }
        // Closed from outside (a click elsewhere, Escape) while still the target: the request is
        // forgotten, as the model's target decides what is open.
        onClosed: if (button.detailsShown) button.model.details.dismissInfo()
    }
}
