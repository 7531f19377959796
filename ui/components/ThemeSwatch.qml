pragma ComponentBehavior: Bound

import QtQuick
import Vellamor.UI

// A miniature of a theme for the theme and appearance pickers, drawn in the palette of
// `theme` and `dark` whatever palette the window uses: a title bar, four bars in the first
// category colours and a panel on the content background. Decoration only.
Item {
    id: root

    property int theme: VellamorTheme.Afterhours
    property bool dark: false

    readonly property vellamorPalette swatchPalette: Themes.palette(theme, dark)

    implicitWidth: 46
    implicitHeight: 38
    Accessible.ignored: true

    Rectangle {
        objectName: "swatchCard"
        anchors.fill: parent
        radius: 6
        color: root.swatchPalette.contentBackground
        border.width: 1
        border.color: root.swatchPalette.line

        Column {
            x: 6
            y: 6
            spacing: 3

            Rectangle {
                objectName: "swatchTitleBar"
                width: 18
                height: 3
                radius: 1.5
                color: root.swatchPalette.accent
            }

            Row {
                spacing: 2
                height: 15

                Repeater {
                    model: 4

                    Rectangle {
                        required property int index
                        objectName: "swatchBar" + index
                        anchors.bottom: parent.bottom
                        width: 4
                        height: 6 + 3 * index
                        radius: 1
                        color: root.swatchPalette.category(index)
                    }
                }
            }

            Rectangle {
                objectName: "swatchPanel"
                width: 30
                height: 6
                radius: 2
                color: root.swatchPalette.surface
                border.width: 1
                border.color: root.swatchPalette.line
            }
        }
    }
}
