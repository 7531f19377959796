import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// The link at the end of a card's header: its title alone, in the accent colour.
T.AbstractButton {
    id: control

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    baselineOffset: contentItem.baselineOffset
    Accessible.role: Accessible.Link
    Accessible.name: text

    contentItem: Text {
        text: control.text
        color: Vellamor.palette.readable(Vellamor.palette.accent)
        opacity: control.down ? 0.7 : 1
        font: Vellamor.palette.textFont(12, Font.DemiBold)
    }
}
