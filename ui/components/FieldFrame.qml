import QtQuick
import Vellamor.UI

// The frame of a text field: a hairline (`idleBorder`) that, while the field has the
// keyboard focus, turns into a 2-point ring of the palette's focus colour, legible on every
// ground of the theme.
Rectangle {
    property bool focused: false
    property color idleBorder: Vellamor.palette.line

    color: Vellamor.palette.surface
    border.width: focused ? 2 : 1
    border.color: focused ? Vellamor.palette.focusRing : idleBorder
}
