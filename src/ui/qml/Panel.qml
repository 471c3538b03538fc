import QtQuick
import Cellarix.Ui

// The window content of the panel the tray icon opens: the Dashboard, as tall as its content.
Dashboard {
    objectName: "panel"
    height: implicitHeight
    focus: true
}
