pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Cellarix.Ui

// What a package row's details popover shows, following the details request of the model: the
// package being loaded, the error, "No details." or the record. It changes nothing in the
// model; the row opens and closes it. Always 320 points wide; the height follows the content.
Item {
    id: popover
    objectName: "packageInfoPopover"

    required property BrewModel model
    property theme theme
    // The name shown while the record is loading: the row's package name.
    property string fallbackName

    readonly property PackageDetails details: model.details
    readonly property packageInfo info: details.packageInfo
    // Qt 6.4's linter does not resolve the enums of a registered gadget (PackageKind), which the
    // engine does: the comparison is checked by the view tests instead.
    // qmllint disable unqualified
    readonly property bool isCask: info.packageKind === PackageKind.App
    // qmllint enable unqualified
    readonly property color errorColor: Qt.rgba(0.85, 0.2, 0.17, 1)

    // The homepage to open: a valid http(s) address only.
    signal openUrlRequested(url address)

    width: 320
    implicitWidth: 320
    implicitHeight: frame.implicitHeight + 28

    ColumnLayout {
        id: frame
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10

        RowLayout {
            objectName: "infoLoading"
            visible: popover.details.content === PackageDetails.Loading
            Layout.fillWidth: true
            spacing: 8
            BusySpinner {
                running: parent.visible
                implicitWidth: 16
                implicitHeight: 16
                Accessible.ignored: true
                color: popover.theme.secondaryText
            }
            Text {
                objectName: "infoLoadingText"
                Layout.fillWidth: true
                text: qsTr("Loading %1…").arg(popover.fallbackName)
                font.pixelSize: 12
                color: popover.theme.secondaryText
                elide: Text.ElideRight
            }
        }

        RowLayout {
            visible: popover.details.content === PackageDetails.Error
            Layout.fillWidth: true
            spacing: 6
            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                symbol: "exclamationmark.triangle"
                size: 13
                color: popover.errorColor
            }
            Text {
                objectName: "infoError"
                Layout.fillWidth: true
                text: popover.details.infoError
                font.pixelSize: 12
                color: popover.errorColor
                wrapMode: Text.Wrap
            }
        }

        Text {
            objectName: "infoEmpty"
            visible: popover.details.content === PackageDetails.Empty
            text: qsTr("No details.")
            font.pixelSize: 12
            color: popover.theme.secondaryText
        }

        ColumnLayout {
            objectName: "infoRecord"
            visible: popover.details.content === PackageDetails.Record
            Layout.fillWidth: true
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                SymbolIcon {
                    objectName: "infoSymbol"
                    symbol: popover.isCask ? "app.dashed" : "shippingbox.fill"
                    size: 15
                    color: popover.theme.accent
                }
                Text {
                    objectName: "infoName"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: popover.info.name
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: popover.theme.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "infoKindVersion"
                    Layout.leftMargin: 4
                    text: popover.info.kindTitle + " · " + popover.info.version
                    font.family: "monospace"
                    font.pixelSize: 10
                    color: popover.theme.secondaryText
                }
            }
            Text {
                objectName: "infoDescription"
                visible: popover.info.description.length > 0
                Layout.fillWidth: true
                text: popover.info.description
                font.pixelSize: 12
                color: popover.theme.text
                wrapMode: Text.Wrap
            }
            DetailRow {
                objectName: "infoSize"
                visible: popover.info.installSize.length > 0
                label: qsTr("Size")
                value: popover.info.installSize
            }
            DetailRow {
                objectName: "infoDependencies"
                visible: popover.info.dependencies.length > 0
                label: qsTr("Dependencies")
                value: Array.from(popover.info.dependencies).join(", ")
            }
            Rectangle {
                objectName: "infoCaveats"
                visible: popover.info.caveats.length > 0
                Layout.fillWidth: true
                implicitHeight: caveats.implicitHeight + 16
                radius: 8
                color: Qt.rgba(popover.theme.warning.r, popover.theme.warning.g,
                               popover.theme.warning.b, 0.12)
                ColumnLayout {
                    id: caveats
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 2
                    Text {
                        text: qsTr("Caveats")
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: popover.theme.secondaryText
                    }
                    Text {
                        Layout.fillWidth: true
                        text: popover.info.caveats
                        font.family: "monospace"
                        font.pixelSize: 11
                        color: popover.theme.text
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    }
                }
            }
            PanelButton {
                id: homepage
                objectName: "infoHomepage"
                readonly property url address: popover.info.homepageIsValid ? popover.info.homepage
                                                                            : ""
                visible: popover.info.homepageIsValid && String(address).length > 0
                theme: popover.theme
                text: qsTr("Open homepage")
                symbol: "safari"
                font.pixelSize: 11
                font.underline: hovered
                labelColorOverride: popover.theme.accent
                leftPadding: 0
                rightPadding: 0
                background: Item {}
                help: popover.info.homepage
                Accessible.name: qsTr("Open homepage for %1 in browser").arg(popover.info.name)
                onClicked: popover.openUrlRequested(homepage.address)
            }
        }
    }

    // One labelled line of the record.
    component DetailRow: RowLayout {
        id: detailRow
        property string label
        property string value
        Layout.fillWidth: true
        spacing: 6
        Text {
            Layout.preferredWidth: 90
            Layout.alignment: Qt.AlignTop
            text: detailRow.label
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: popover.theme.secondaryText
        }
        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: detailRow.value
            font.pixelSize: 11
            color: popover.theme.text
            wrapMode: Text.Wrap
        }
    }
}
