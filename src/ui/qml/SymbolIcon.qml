import QtQuick

// A monochrome system symbol tinted with one colour, e.g.
//   SymbolIcon { symbol: "trash"; color: theme.accent; size: 16 }
// The symbol must be in the icon table (a test checks every `symbol:` binding in the views).
// Decorative: the control that holds it carries the accessible name.
Item {
    id: icon

    property string symbol
    property color color: "black"
    // Side of the square icon in points.
    property real size: 16

    // The image is drawn for the screen's pixels, not scaled up from points.
    readonly property int pixelSize: Math.ceil(size * Screen.devicePixelRatio)
    // The image's loading status (Image.Ready once drawn).
    readonly property alias status: image.status

    // The size in points is also the implicit size, which layouts go by: an image's own would
    // be its pixels, twice the points at scale 2.
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    Accessible.ignored: true

    Image {
        id: image
        anchors.fill: parent
        sourceSize.width: icon.pixelSize
        sourceSize.height: icon.pixelSize
        fillMode: Image.PreserveAspectFit
        smooth: true
        source: icon.symbol.length > 0
                ? "image://icon/" + icon.symbol + "?color=" + icon.color.toString().substring(1)
                : ""
    }
}
