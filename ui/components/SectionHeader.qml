import QtQuick
import Vellamor.UI

// The title line above a group of content, with the caller's control at its end (the
// header's children), the two on one first baseline and at least 8 points apart.
// Afterhours sets the title in muted capitals; almanac rules the header off with a line in
// the text colour.
Item {
    id: root

    property string title
    default property alias trailing: trailingRow.data
    // The room the whole title takes: a trailing view that wraps can leave it that much.
    readonly property real titleWidth: titleText.implicitWidth

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property bool capitals: Vellamor.palette.theme === VellamorTheme.Afterhours

    implicitWidth: titleText.implicitWidth + 8 + trailingRow.implicitWidth
    implicitHeight: row.height + (almanac ? 6 : 2)

    Item {
        id: row
        width: root.width
        height: Math.max(titleText.y + titleText.height, trailingRow.y + trailingRow.height)

        readonly property real firstBaseline: Math.max(titleText.baselineOffset,
                                                  trailingRow.baselineOffset)

        Text {
            id: titleText
            objectName: "sectionTitle"
            y: row.firstBaseline - baselineOffset
            width: Math.min(implicitWidth, Math.max(0, row.width - 8 - trailingRow.width))
            text: root.capitals ? root.title.toUpperCase() : root.title
            color: root.capitals ? Vellamor.palette.secondaryText : Vellamor.palette.text
            font: Vellamor.palette.withTracking(Vellamor.palette.sectionFont,
                                                root.capitals ? 1.1 : 0)
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Row {
            id: trailingRow
            objectName: "sectionTrailing"
            anchors.right: parent.right
            y: row.firstBaseline - baselineOffset
            spacing: 8
            // The first baseline of the trailing view.
            baselineOffset: children.length > 0 ? children[0].y + children[0].baselineOffset : 0
        }
    }

    Rectangle {
        objectName: "sectionRule"
        visible: root.almanac
        anchors.bottom: parent.bottom
        width: root.width
        height: 1
        color: Vellamor.palette.text
    }
}
