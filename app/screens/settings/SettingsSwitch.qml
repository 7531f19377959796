import QtQuick
import QtQuick.Controls
import Vellamor.UI

// An on/off switch with its label, drawn from the palette.
Switch {
    id: root

    spacing: 8
    font: Vellamor.palette.textFont(13, Font.Normal)

    indicator: Rectangle {
        x: root.leftPadding
        y: (root.height - height) / 2
        implicitWidth: 34
        implicitHeight: 20
        radius: height / 2
        color: root.checked ? Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                           Vellamor.palette.onAccent)
                            : Vellamor.palette.line
        border.width: 1
        border.color: root.checked ? color : Vellamor.palette.readable(
                                         Vellamor.palette.secondaryText)

        Rectangle {
            x: root.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: 7
            color: root.checked ? Vellamor.palette.onAccent
                                : Vellamor.palette.readable(Vellamor.palette.secondaryText)
        }
    }

    contentItem: Text {
        leftPadding: root.indicator.width + root.spacing
        text: root.text
        font: root.font
        color: Vellamor.palette.text
        verticalAlignment: Text.AlignVCenter
    }
}
