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

    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size * Screen.devicePixelRatio),
                        Math.ceil(size * Screen.devicePixelRatio))
    fillMode: Image.PreserveAspectFit
    smooth: true
    source: symbol.length > 0
            ? "image://icon/" + symbol + "?color=" + icon.color.toString().substring(1)
            : ""
    Accessible.ignored: true
}
