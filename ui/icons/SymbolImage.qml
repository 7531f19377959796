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
    // The symbol font has one weight: below bold every weight draws the same glyphs, so one
    // size needs one font engine for all of them.
    font.weight: weight >= Font.Bold ? Font.Bold : Font.Normal
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
