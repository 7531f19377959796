import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Budgets

// One figure of a header row: a caption above the amount in whole dollars and, when given,
// a detail line under it.
Panel {
    id: root

    property string caption
    // Decimal text.
    property string amount: "0"
    property string detail

    padding: 16

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true

        Text {
            objectName: "figureCaption"
            text: root.caption
            font: Vellamor.palette.textFont(12, Font.Medium)
            color: Vellamor.palette.secondaryText
        }

        MoneyText {
            objectName: "figureAmount"
            value: root.amount
            size: 22
            weight: Font.DemiBold
        }

        Text {
            objectName: "figureDetail"
            visible: root.detail !== ""
            text: root.detail
            font: Vellamor.palette.textFont(11, Font.Normal)
            color: Vellamor.palette.secondaryText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
