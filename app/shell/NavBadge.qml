import QtQuick
import Vellamor.UI

// The count at the end of a navigation row: bold digits on a capsule of the accent, or,
// on a selected row whose fill is the accent, the other way round.
Rectangle {
    id: root

    property string text
    property bool inverted: false

    readonly property var palette_: Vellamor.palette
    readonly property color capsule: inverted
                                     ? palette_.onAccent
                                     : palette_.legibleFill(palette_.accent, palette_.onAccent)

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: capsule

    Text {
        id: label
        objectName: "navBadgeText"
        anchors.centerIn: parent
        text: root.text
        color: root.inverted ? root.palette_.readableOn(root.palette_.accent, root.capsule)
                             : root.palette_.onAccent
        font: root.palette_.textFont(10, Font.Bold)
    }
}
