import QtQuick
import Vellamor.UI

// The ring around the control that has the keyboard focus (FocusFrame places it), in
// `color`: the palette's focus ring, legible on every ground of the theme.
FocusFrame {
    id: root

    property color color

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 2
        border.color: root.color
        antialiasing: true
    }
}
