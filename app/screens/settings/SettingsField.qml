import QtQuick
import Vellamor.UI

// A text field of the settings: the kit's field on the page colour, a hairline border that
// turns to the accent while typing. A field written as it is typed shows the stored text
// through `value` (see TextFieldStyle).
TextFieldStyle {
    id: root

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
