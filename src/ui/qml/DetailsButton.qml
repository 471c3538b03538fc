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
    // The row: the id the request names (the model finds the package in its lists), and the
    // name shown while loading.
    property string infoId
    property string packageName
    // False while the row's view is not the one shown: its popover stays closed.
    property bool active: true

    readonly property bool detailsShown: active && model.details.infoTarget === infoId
                                         && infoId.length > 0
    readonly property alias popup: popup

    signal openUrlRequested(url address)

    enabled: model.session.canRun
    symbol: "info.circle"
    help: qsTr("Show package details")
    accessibleName: qsTr("Show details for %1").arg(packageName)

    onClicked: {
        if (model.details.infoTarget === infoId)
            model.details.dismissInfo()
        else
            model.details.fetchInfo(infoId)
    }
    onDetailsShownChanged: detailsShown ? popup.open() : popup.close()
    Component.onCompleted: if (detailsShown) popup.open()

    // The row the button belongs to: the popover opens below it, or above it when there is
    // more room there, and never covers it.
    property Item row: parent

    Popup {
        id: popup
        objectName: "detailsPopup"
        // The row's top and bottom in the button's coordinates, taken as the popover opens.
        property real rowTop: 0
        property real rowBottom: button.height
        property bool below: true

        // Its trailing edge under the button's; the margins keep it inside the panel.
        x: button.width - width
        y: below ? rowBottom + 4 : rowTop - 4 - height
        margins: 8
        onAboutToShow: {
            const row = button.row ? button.row : button
            const top = row.mapToItem(button, 0, 0).y
            const bottom = top + row.height
            const window = button.Window.window
            const inWindow = button.mapToItem(null, 0, 0).y
            rowTop = top
            rowBottom = bottom
            below = !window || window.height - (inWindow + bottom) >= inWindow + top
        }
        padding: 0
        // Not on a press on the button itself: its click decides (and closes an open popover).
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                     | Popup.CloseOnPressOutsideParent

        // Its own surface, a firm edge and a soft shadow, so that it stands out from the panel
        // it covers in every appearance.
        background: Item {
            Repeater {
                model: 4
                delegate: Rectangle {
                    required property int index
                    x: -index
                    y: 2 - index
                    // Made before the Repeater places it in the surface: no parent yet.
                    width: parent ? parent.width + 2 * index : 0
                    height: parent ? parent.height + 2 * index : 0
                    radius: 10 + index
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(0, 0, 0, 0.16 - index * 0.035)
                }
            }
            Rectangle {
                anchors.fill: parent
                color: button.theme.surface
                radius: 10
                border.width: 1
                border.color: button.theme.fieldBorder
            }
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
