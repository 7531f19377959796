import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// A labelled on/off switch in the theme's colours.
T.Switch {
    id: root

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, indicator.implicitHeight)
    leftPadding: indicator.implicitWidth + 6
    Accessible.role: Accessible.CheckBox
    Accessible.name: text

    indicator: Rectangle {
        implicitWidth: 30
        implicitHeight: 18
        y: (root.height - height) / 2
        radius: height / 2
        color: root.checked ? Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                           Vellamor.palette.onAccent)
                            : Vellamor.palette.line

        Rectangle {
            x: root.checked ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            color: root.checked ? Vellamor.palette.onAccent : Vellamor.palette.surface
            border.width: root.checked ? 0 : 1
            border.color: Vellamor.palette.secondaryText
        }
    }

    contentItem: Text {
        text: root.text
        color: Vellamor.palette.text
        font: Vellamor.palette.textFont(12, Font.Normal)
        verticalAlignment: Text.AlignVCenter
    }
}
