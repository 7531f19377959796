import QtQuick
import Vellamor.CashFlow
import Vellamor.UI

// Months of income and spending as pairs of bars, with a line of what was kept over a rule
// at zero; round values on the trailing side, months below. No legend of its own.
CashFlowPlot {
    id: root
    objectName: "cashFlowChart"

    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Cash flow chart")

    // qmllint disable unqualified
    Repeater {
        model: root.valueLabels

        Text {
            required property chartLabel modelData
            objectName: "cashFlowValueLabel"
            x: modelData.x
            y: modelData.y
            text: modelData.text
            font: root.valueFont
            color: Vellamor.palette.secondaryText
            Accessible.ignored: true
        }
    }

    Repeater {
        model: root.monthLabels

        Text {
            required property chartLabel modelData
            objectName: "cashFlowMonthLabel"
            x: modelData.x
            y: modelData.y
            text: modelData.text
            font: root.monthFont
            color: Vellamor.palette.secondaryText
            Accessible.ignored: true
        }
    }
    // qmllint enable unqualified
}
