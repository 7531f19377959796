import QtQuick
import Vellamor.UI

// The user's net worth over a run of days, drawn in the palette's theme: stacked account
// groups under the net-worth line (afterhours), an accent area under a smooth line
// (evergreen) or a thin line with month-end dots and a marked today (almanac). Values on
// the trailing axis, days below. The caller gives the height; the chart takes the width.
//
//   NetWorthChart { series: overview.netWorthSeries; height: 180 }
NetWorthPlot {
    id: root

    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Net worth chart")

    // Qt 6.4's qmllint takes every component (delegates and Loader components included)
    // for one that may be created in another context, so it flags reads of this file's ids
    // inside them; these are only ever created here.
    // qmllint disable unqualified
    Repeater {
        model: root.valueLabels

        Text {
            required property chartLabel modelData
            objectName: "valueLabel"
            x: modelData.x
            y: modelData.y
            text: modelData.text
            font: root.valueFont
            color: Vellamor.palette.secondaryText
            Accessible.ignored: true
        }
    }

    Repeater {
        model: root.dayLabels

        Text {
            required property chartLabel modelData
            objectName: "dayLabel"
            x: modelData.x
            y: modelData.y
            text: modelData.text
            font: root.dayFont
            color: Vellamor.palette.secondaryText
            Accessible.ignored: true
        }
    }

    Repeater {
        model: root.todayLabels

        Text {
            required property chartLabel modelData
            objectName: "todayLabel"
            x: modelData.x
            y: modelData.y
            text: modelData.text
            font: root.todayFont
            color: Vellamor.palette.secondaryText
        }
    }
    // qmllint enable unqualified
}
