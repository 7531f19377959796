import QtQuick
import Vellamor.UI

// The chip naming a transaction's category: its emoji and name in the category colour on a
// capsule of that colour; almanac shows the name in italic serif, muted, without a capsule.
// A default categoryChip is the uncategorised tag. Name and emoji take the category colour
// made legible on the capsule; the emoji takes it too, for glyphs that fall back to a
// one-colour font. The uncategorised tag's question mark is drawn as a symbol in that
// colour: the emoji font draws it pale grey on every ground. Given less than its natural
// width, the tag elides its name.
Item {
    id: root

    property categoryChip category

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property color tone: Vellamor.palette.category(category.colorIndex)
    readonly property color ink: almanac ? Vellamor.palette.readable(Vellamor.palette.secondaryText)
                                         : Vellamor.palette.tagTone(category.colorIndex)
    readonly property real horizontalInset: almanac ? 0 : 9
    readonly property real verticalInset: almanac ? 0 : 4

    // From the name's whole width, not the row's (which narrows with the tag), in whole
    // pixels, as layouts give: a fraction short would elide the name.
    implicitWidth: Math.ceil((emoji.visible ? emoji.implicitWidth : noCategory.implicitWidth)
                             + row.spacing + label.implicitWidth + 2 * horizontalInset)
    implicitHeight: row.implicitHeight + 2 * verticalInset

    Rectangle {
        objectName: "tagCapsule"
        anchors.fill: parent
        radius: height / 2
        color: root.almanac ? "transparent"
                            : Qt.rgba(root.tone.r, root.tone.g, root.tone.b,
                                      Vellamor.palette.tintOpacity)
    }

    Row {
        id: row
        x: root.horizontalInset
        y: root.verticalInset
        spacing: 4

        // Drawn from a shared picture: a Text would decode the colour glyph at every
        // layout, which made the tags most of the cost of filling a list.
        EmojiText {
            id: emoji
            objectName: "tagEmoji"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.category.present
            text: root.category.emoji
            color: root.ink
            font: Vellamor.palette.textFont(10.5, Font.Normal)
        }

        SymbolImage {
            id: noCategory
            objectName: "tagNoCategory"
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.category.present
            name: "questionmark.circle"
            size: 10.5
            color: root.ink
        }

        Text {
            id: label
            objectName: "tagName"
            anchors.verticalCenter: parent.verticalCenter
            text: root.category.name
            color: root.ink
            font: root.almanac ? Vellamor.palette.serifFont(11, Font.Normal, true)
                               : Vellamor.palette.textFont(11, Font.Bold)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            width: Math.max(0, Math.min(implicitWidth, root.width - 2 * root.horizontalInset
                                        - (emoji.visible ? emoji.implicitWidth
                                                         : noCategory.implicitWidth)
                                        - row.spacing))
        }
    }
}
