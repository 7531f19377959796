import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// One bill of this month: its day (or "Overdue"), the merchant with its cadence and
// category, the amount and whether it is paid.
Item {
    id: root

    required property string itemID
    required property string dayText
    required property bool overdue
    required property string emoji
    required property string name
    required property string cadence
    required property categoryChip category
    required property string amount
    required property bool paid

    readonly property real inset: Vellamor.palette.isAlmanac ? 0 : 12

    objectName: "bill." + itemID
    implicitHeight: row.implicitHeight + 16
    Layout.fillWidth: true

    RowLayout {
        id: row
        x: root.inset
        y: 8
        width: root.width - 2 * root.inset
        spacing: 12

        Text {
            objectName: "billDay"
            text: root.dayText
            color: root.overdue ? Vellamor.palette.readable(Vellamor.palette.negative)
                                : Vellamor.palette.secondaryText
            font: Vellamor.palette.numberFont(12, Font.Normal)
            elide: Text.ElideRight
            Layout.preferredWidth: 64
            Layout.maximumWidth: 64
        }

        Text {
            objectName: "billEmoji"
            text: root.emoji
            // Emoji the font draws as text (☂, ☕) take the row's text colour.
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(14, Font.Normal)
            Accessible.ignored: true
        }

        Text {
            objectName: "billName"
            text: root.name
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(13, Font.DemiBold)
            maximumLineCount: 1
            elide: Text.ElideRight
            Layout.fillWidth: implicitWidth > width
            Layout.maximumWidth: implicitWidth
            Layout.minimumWidth: 0
        }

        Text {
            text: root.cadence
            color: Vellamor.palette.secondaryText
            font: Vellamor.palette.textFont(12, Font.Normal)
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }

        CategoryTag {
            category: root.category
        }

        MoneyText {
            objectName: "billAmount"
            value: root.amount
            size: 13
            cents: true
            weight: Font.DemiBold
            horizontalAlignment: Text.AlignRight
            Layout.preferredWidth: Math.max(90, implicitWidth)
        }

        SymbolImage {
            objectName: "billStatus"
            name: root.paid ? "checkmark.circle.fill" : "circle"
            size: 14
            // The open circle says "not paid yet": drawn legible rather than as a hairline.
            color: root.paid ? Vellamor.palette.readable(Vellamor.palette.positive)
                             : Vellamor.palette.readable(Vellamor.palette.line)
            Accessible.ignored: false
            Accessible.role: Accessible.Indicator
            Accessible.name: root.paid ? qsTr("Paid") : qsTr("Not paid yet")
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: Vellamor.palette.line
        opacity: 0.6
    }
}
