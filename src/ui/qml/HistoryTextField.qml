import QtQuick
import QtQuick.Controls.Basic

// A single-line field that hands the Up and Down arrow keys to its owner instead of moving the
// caret: `upPressed` and `downPressed` fire and the keys go no further. Every other key behaves
// as in any text field.
TextField {
    id: field

    signal upPressed()
    signal downPressed()

    Keys.onUpPressed: (event) => {
        event.accepted = true
        field.upPressed()
    }
    Keys.onDownPressed: (event) => {
        event.accepted = true
        field.downPressed()
    }
}
