import QtQuick
import QtQuick.Controls
import Vellamor.UI

// A text field of the settings drawn from the palette: the text colour on the surface,
// a hairline border that turns to the accent while typing, and a legible placeholder.
TextField {
    id: root

    color: Vellamor.palette.text
    placeholderTextColor: Vellamor.palette.readable(Vellamor.palette.secondaryText)
    selectionColor: Vellamor.palette.accent
    selectedTextColor: Vellamor.palette.onAccent
    font: Vellamor.palette.textFont(13, Font.Normal)
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6

    background: Rectangle {
        implicitHeight: 30
        radius: 6
        color: Vellamor.palette.contentBackground
        border.width: 1
        border.color: root.activeFocus ? Vellamor.palette.accent : Vellamor.palette.line
    }
}
