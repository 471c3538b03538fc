import QtQuick

// Makes the item of a QML file the first time it is to be shown, and keeps it afterwards: the
// panel starts without the parts most sessions never see, and without even reading their
// types. The item keeps its state while hidden, and showing it again costs nothing.
Loader {
    id: loader

    // Whether the item is to be shown now.
    required property bool shown
    // The item's file.
    required property url file
    // The item's initial properties, bindings made with `Qt.binding` (the file is not part of
    // the one that uses the loader, so plain bindings cannot reach it).
    required property var properties
    // Once made, the item stays.
    property bool made: shown
    onShownChanged: made = made || shown

    active: made
    // The file is only noted here; the Loader reads it when it becomes active.
    Component.onCompleted: setSource(loader.file, loader.properties)
}
