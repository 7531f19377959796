import QtQuick
import QtQuick.Layouts
import Vellamor.Investments
import Vellamor.UI

// One position: its symbol, name and quantity in its account, the gain against its cost
// when known, and its market value; a divider under every row but the last.
Item {
    id: root

    required property int position
    required property string symbol
    required property string name
    required property string detail
    required property bool hasChange
    required property changeChipValue change
    required property string marketValue
    required property bool last

    objectName: "position." + position
    implicitHeight: row.implicitHeight + 20 + (last ? 0 : 0.5)
    Layout.fillWidth: true

    RowLayout {
        id: row
        x: 12
        y: 10
        width: root.width - 24
        spacing: 12

        Text {
            objectName: "positionSymbol"
            text: root.symbol
            color: Vellamor.palette.text
            font: Vellamor.palette.numberFont(12, Font.DemiBold)
            elide: Text.ElideRight
            Layout.preferredWidth: 64
            Layout.maximumWidth: 64
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Layout.minimumWidth: 0

            Text {
                text: root.name
                color: Vellamor.palette.text
                font: Vellamor.palette.textFont(13, Font.Medium)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Text {
                objectName: "positionDetail"
                text: root.detail
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(11, Font.Normal)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Item {
            Layout.minimumWidth: 12
        }

        ChangeChip {
            visible: root.hasChange
            chip: root.change
        }

        MoneyText {
            value: root.marketValue
            size: 13
            cents: true
            weight: Font.DemiBold
            horizontalAlignment: Text.AlignRight
            Layout.preferredWidth: Math.max(100, implicitWidth)
        }
    }

    Rectangle {
        visible: !root.last
        x: 10
        anchors.bottom: parent.bottom
        width: parent.width - 20
        height: 0.5
        color: Vellamor.palette.line
        opacity: 0.6
    }
}
