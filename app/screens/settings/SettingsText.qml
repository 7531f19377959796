import QtQuick
import Vellamor.UI
import Vellamor.Settings

// Text of the settings page in the default design: `size` points, `weight`, the text
// colour or, with `muted`, the secondary one (kept legible on the page's grounds).
Text {
    property real size: 12
    property int weight: Font.Normal
    property bool muted: false

    color: muted ? Vellamor.palette.readable(Vellamor.palette.secondaryText)
                 : Vellamor.palette.text
    font: Vellamor.palette.textFont(size, weight)
    wrapMode: Text.Wrap
}
