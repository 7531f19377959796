import QtQuick
import QtQuick.Shapes

// The OpenAI mark as the kit draws it: three interlaced rounded loops in one colour,
// fitted into the item's square.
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
            strokeWidth: 6
            strokeColor: root.color
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            capStyle: ShapePath.RoundCap

            PathSvg {
                path: "M65.0 27.0 L69.3 27.7 L73.2 29.7 L76.3 32.8 L78.3 36.7 L79.0 41.0 L78.3 45.3 "
                      + "L76.3 49.2 L73.2 52.3 L69.3 54.3 L65.0 55.0 L35.0 55.0 L30.7 54.3 L26.8 52.3 "
                      + "L23.7 49.2 L21.7 45.3 L21.0 41.0 L21.7 36.7 L23.7 32.8 L26.8 29.7 L30.7 27.7 "
                      + "L35.0 27.0 Z M77.4 51.5 L79.0 55.6 L79.2 60.0 L78.1 64.2 L75.7 67.9 "
                      + "L72.3 70.6 L68.2 72.2 L63.8 72.4 L59.6 71.3 L55.9 68.9 L53.2 65.5 L38.2 39.5 "
                      + "L36.6 35.4 L36.4 31.0 L37.5 26.8 L39.9 23.1 L43.3 20.4 L47.4 18.8 L51.8 18.6 "
                      + "L56.0 19.7 L59.7 22.1 L62.4 25.5 Z M62.4 74.5 L59.7 77.9 L56.0 80.3 "
                      + "L51.8 81.4 L47.4 81.2 L43.3 79.6 L39.9 76.9 L37.5 73.2 L36.4 69.0 L36.6 64.6 "
                      + "L38.2 60.5 L53.2 34.5 L55.9 31.1 L59.6 28.7 L63.8 27.6 L68.2 27.8 L72.3 29.4 "
                      + "L75.7 32.1 L78.1 35.8 L79.2 40.0 L79.0 44.4 L77.4 48.5 Z"
            }
        }
    }
}
