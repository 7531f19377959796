import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Transactions

// A month's header in the transactions list: the month's title and the signed sum of its
// rows, on the page colour out to the edges so that rows scrolling under the pinned header
// are hidden.
Rectangle {
    id: root

    property string title
    property string sum: "0"

    color: Vellamor.palette.contentBackground
    implicitHeight: row.implicitHeight + 12

    RowLayout {
        id: row
        x: 10
        y: 6
        width: root.width - 20

        Text {
            objectName: "monthTitle"
            text: root.title
            color: Vellamor.palette.text
            font: Vellamor.palette.sectionFont
            Layout.fillWidth: true
            elide: Text.ElideRight
        }

        MoneyText {
            objectName: "monthSum"
            value: root.sum
            size: 11
            weight: Font.DemiBold
            cents: true
            signed: true
            colored: false
        }
    }
}
