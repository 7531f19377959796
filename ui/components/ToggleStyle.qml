import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// An on/off switch in the theme's colours with its text (`text`, may be empty) after it;
// `mini` draws the small size of dense rows. Switched on, the track takes the accent.
T.Switch {
    id: control

    property bool mini: false

    readonly property real trackWidth: mini ? 26 : 32
    readonly property real trackHeight: mini ? 15 : 18

    implicitWidth: implicitIndicatorWidth + (text.length > 0 ? spacing + implicitContentWidth : 0)
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight)
    spacing: 6
    font: Vellamor.palette.textFont(12, Font.Normal)
    Accessible.name: text

    indicator: Rectangle {
        objectName: "toggleTrack"
        implicitWidth: control.trackWidth
        implicitHeight: control.trackHeight
        y: Math.round((control.height - height) / 2)
        radius: height / 2
        color: control.checked ? Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                               Vellamor.palette.onAccent)
                               : Vellamor.palette.line
        border.width: 1
        border.color: control.checked ? "transparent" : Vellamor.palette.secondaryText

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: control.checked ? Vellamor.palette.onAccent : Vellamor.palette.surface
            border.width: control.checked ? 0 : 1
            border.color: Vellamor.palette.secondaryText

            Behavior on x {
                NumberAnimation { duration: 120 }
            }
        }
    }

    contentItem: Text {
        leftPadding: control.text.length > 0 ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: Vellamor.palette.text
        verticalAlignment: Text.AlignVCenter
        visible: control.text.length > 0
    }
}
