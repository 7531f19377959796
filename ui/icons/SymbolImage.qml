import QtQuick
import Vellamor.UI

// A symbol by the app's symbol name ("cart", "chevron.right"), drawn from the symbol font
// at `size` points in `color`. A name the symbol table lacks draws nothing.
Text {
    id: root

    property string name
    property real size: 13
    property int weight: Font.Normal

    text: Symbols.glyph(name)
    color: Vellamor.palette.text
    font.family: Symbols.fontFamily
    // The symbol font's glyphs fill about 5/6 of their square; this brings them to the
    // height of text of the same size.
    font.pixelSize: Math.max(1, Math.round(size * 1.15))
    font.weight: weight
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
