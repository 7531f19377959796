import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// An amount inline: "USD" currency text of `value` (decimal text, negative for money out)
// in the theme's figures, on one line at its full width whatever the layout offers.
Text {
    id: root

    property string value: "0"
    property real size: 13
    property bool cents: false
    property bool signed: false
    property bool colored: false
    property int weight: Font.DemiBold
    // Strikes the amount through in its own colour (an excluded transaction).
    property bool struckThrough: false

    text: MoneyFormat.text(value, cents, signed)
    // The money colours fall a little short of legible on some grounds in the light themes.
    color: Vellamor.palette.readable(
               Vellamor.palette.toneColor(MoneyFormat.tone(value, colored, signed)))
    font: Vellamor.palette.numberFont(size, weight, Vellamor.palette.numberTracking)
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    elide: Text.ElideNone
    Layout.minimumWidth: implicitWidth
    Layout.fillWidth: false

    FontMetrics {
        id: metrics
        font: root.font
    }

    Rectangle {
        objectName: "strike"
        visible: root.struckThrough
        x: 0
        width: root.implicitWidth
        height: Math.max(1, Math.round(metrics.lineWidth))
        y: Math.round(root.baselineOffset - metrics.strikeOutPosition)
        color: root.color
    }
}
