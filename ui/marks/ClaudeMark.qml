import QtQuick
import QtQuick.Shapes

// The Claude mark as the kit draws it: a starburst of tapered rays in one colour, fitted
// into the item's square.
Item {
    id: root

    property color color: "#D97757"

    Shape {
        anchors.centerIn: parent
        width: 100
        height: 100
        scale: Math.min(root.width, root.height) / 100
        antialiasing: true

        ShapePath {
            strokeWidth: -1
            fillColor: root.color
            fillRule: ShapePath.WindingFill

            PathSvg {
                path: "M54.66 46.54 L58.19 4.66 L53.03 4.03 L46.32 45.52 Z "
                      + "M55.76 49.33 L76.15 19.62 L72.00 16.49 L49.05 44.28 Z "
                      + "M55.32 52.30 L94.28 34.03 L92.25 29.24 L52.04 44.57 Z "
                      + "M53.46 54.66 L90.38 57.58 L91.01 52.42 L54.48 46.32 Z "
                      + "M50.67 55.76 L84.37 79.16 L87.50 75.01 L55.72 49.05 Z "
                      + "M47.70 55.32 L62.85 86.92 L67.63 84.88 L55.43 52.04 Z "
                      + "M45.34 53.46 L41.81 95.34 L46.97 95.97 L53.68 54.48 Z "
                      + "M44.24 50.67 L22.65 81.98 L26.80 85.11 L50.95 55.72 Z "
                      + "M44.68 47.70 L5.72 65.97 L7.75 70.76 L47.96 55.43 Z "
                      + "M46.54 45.34 L10.62 42.54 L9.98 47.71 L45.52 53.68 Z "
                      + "M49.33 44.24 L16.42 21.44 L13.30 25.60 L44.28 50.95 Z "
                      + "M52.30 44.68 L36.37 11.24 L31.59 13.28 L44.57 47.96 Z"
            }
        }

        // The hub, filled on its own so that the rays' winding cannot hollow it out.
        ShapePath {
            strokeWidth: -1
            fillColor: root.color

            PathAngleArc {
                centerX: 50
                centerY: 50
                radiusX: 9
                radiusY: 9
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
}
