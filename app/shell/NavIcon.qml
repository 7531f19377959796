import QtQuick
import Vellamor.UI

// The icon tile of a navigation row: the row's symbol, or an answer source's mark, centred
// on a small rounded tile of the row's colour. The current screen's tile is filled (drawn
// white-tinted, the glyph on it in the accent's text colour) where the theme fills
// selections; evergreen keeps the unfilled tile.
Item {
    id: root

    property string symbol
    property color color: Vellamor.palette.secondaryText
    property bool selected: false
    property int provider: AskProvider.None

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property bool filled: selected && Vellamor.palette.fillsSelection
    readonly property color glyphColor: !filled ? color
                                        : almanac ? Vellamor.palette.contentBackground
                                                  : Vellamor.palette.onAccent

    implicitWidth: 24
    implicitHeight: 24

    Rectangle {
        objectName: "navTile"
        anchors.fill: parent
        radius: root.almanac ? 5 : 7
        color: root.filled ? Qt.rgba(1, 1, 1, root.almanac ? 0.14 : 0.2)
                           : Qt.rgba(root.color.r, root.color.g, root.color.b,
                                     Vellamor.palette.dark ? 0.2 : 0.14)
    }

    SymbolImage {
        objectName: "navSymbol"
        anchors.centerIn: parent
        visible: root.provider === AskProvider.None
        name: root.symbol
        size: 11.5
        weight: Font.DemiBold
        color: root.glyphColor
    }

    ProviderMark {
        objectName: "navMark"
        anchors.centerIn: parent
        visible: root.provider !== AskProvider.None
        provider: root.provider
        size: 13
        tint: root.filled ? root.glyphColor
                          : ProviderMarks.tintsWithText(root.provider) ? Vellamor.palette.text
                                                                       : undefined
    }
}
