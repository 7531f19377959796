import QtQuick
import QtQuick.Shapes

// The Gemini mark as the kit draws it: a four-pointed star with curved sides in one
// colour, fitted into the item's square.
Item {
    id: root

    property color color: "black"

    Shape {
        anchors.centerIn: parent
        width: 100
        height: 100
        scale: Math.min(root.width, root.height) / 100
        antialiasing: true

        ShapePath {
            strokeWidth: -1
            fillColor: root.color

            PathSvg {
                path: "M50 4 C52 30 70 48 96 50 C70 52 52 70 50 96 C48 70 30 52 4 50 C30 48 48 30 50 4 Z"
            }
        }
    }
}
