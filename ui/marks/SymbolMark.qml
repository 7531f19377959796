import QtQuick
import QtQuick.Shapes
import Vellamor.UI

// The on-device model's mark, and the stand-in for any mark the kit cannot draw: the
// sparkles symbol fitted into the item's square, filled with an orange, pink, purple and
// blue gradient from the top leading to the bottom trailing corner, or with `tint` alone.
Item {
    id: root

    // A colour replacing the gradient, or undefined.
    property var tint: undefined
    readonly property bool tinted: tint !== undefined && tint !== null
    readonly property real side: Math.min(width, height)

    Shape {
        anchors.centerIn: parent
        width: root.side
        height: root.side
        antialiasing: true

        ShapePath {
            strokeWidth: -1
            // Opaque under the gradient: the OpenGL scene graph skips a path whose fill colour
            // is transparent, gradient or not.
            fillColor: root.tinted ? root.tint : "black"
            fillGradient: root.tinted ? null : gradient

            PathText {
                // The symbol font's glyphs are square, one em wide and high.
                x: 0
                y: 0
                // Nothing until the item has a size: a glyph laid out at a placeholder size
                // would load a font engine of its own.
                text: root.side > 0 ? Symbols.glyph(ProviderMarks.symbolName) : ""
                font.family: Symbols.fontFamily
                font.pixelSize: Math.max(1, root.side)
            }
        }
    }

    LinearGradient {
        id: gradient
        x1: 0
        y1: 0
        x2: root.side
        y2: root.side
        GradientStop { position: 0.0; color: "#FF9500" }
        GradientStop { position: 0.35; color: "#FF2D92" }
        GradientStop { position: 0.7; color: "#AF52DE" }
        GradientStop { position: 1.0; color: "#0A84FF" }
    }
}
