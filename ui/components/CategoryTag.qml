import QtQuick
import Vellamor.UI

// The chip naming a transaction's category: its emoji and name in the category colour on a
// capsule of that colour; almanac shows the name in italic serif, muted, without a capsule.
// A default categoryChip is the uncategorised tag.
Item {
    id: root

    property categoryChip category

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property color tone: Vellamor.palette.category(category.colorIndex)
    readonly property real horizontalInset: almanac ? 0 : 9
    readonly property real verticalInset: almanac ? 0 : 4

    implicitWidth: row.implicitWidth + 2 * horizontalInset
    implicitHeight: row.implicitHeight + 2 * verticalInset

    Rectangle {
        objectName: "tagCapsule"
        anchors.fill: parent
        radius: height / 2
        color: root.almanac ? "transparent"
                            : Qt.rgba(root.tone.r, root.tone.g, root.tone.b,
                                      Vellamor.palette.dark ? 0.2 : 0.14)
    }

    Row {
        id: row
        x: root.horizontalInset
        y: root.verticalInset
        spacing: 4

        Text {
            objectName: "tagEmoji"
            anchors.verticalCenter: parent.verticalCenter
            text: root.category.emoji
            font: Vellamor.palette.textFont(10.5, Font.Normal)
        }

        Text {
            objectName: "tagName"
            anchors.verticalCenter: parent.verticalCenter
            text: root.category.name
            color: root.almanac ? Vellamor.palette.secondaryText : root.tone
            font: root.almanac ? Vellamor.palette.serifFont(11, Font.Normal, true)
                               : Vellamor.palette.textFont(11, Font.Bold)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }
    }
}
