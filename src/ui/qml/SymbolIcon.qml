import QtQuick

// A monochrome system symbol tinted with one colour, e.g.
//   SymbolIcon { symbol: "trash"; color: theme.accent; size: 16 }
// The symbol must be in the icon table (a test checks every `symbol:` binding in the views).
// Decorative: the control that holds it carries the accessible name.
Image {
    id: icon

    property string symbol
    property color color: "black"
    // Side of the square icon in points.
    property real size: 16

    // The image is drawn for the screen's pixels, not scaled up from points.
    readonly property int pixelSize: Math.ceil(size * Screen.devicePixelRatio)

    width: size
    height: size
    sourceSize.width: pixelSize
    sourceSize.height: pixelSize
    fillMode: Image.PreserveAspectFit
    smooth: true
    source: symbol.length > 0
            ? "image://icon/" + symbol + "?color=" + icon.color.toString().substring(1)
            : ""
    Accessible.ignored: true
}
