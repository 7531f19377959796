import QtQuick
import Vellamor.Investments
import Vellamor.UI

// How much a value moved and by what share of its start: an arrow, the amount in dollars
// and, when the start was not zero, the percentage, on a capsule of the move's tint.
Item {
    id: root

    property changeChipValue chip

    readonly property color tint: Vellamor.palette.readable(
                                      chip.flat ? Vellamor.palette.secondaryText
                                                : chip.down ? Vellamor.palette.negative
                                                            : Vellamor.palette.positive)

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: chip.accessibleLabel

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, Vellamor.palette.dark ? 0.16 : 0.1)
    }

    Row {
        id: row
        x: 8
        y: 3
        spacing: 4

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: root.chip.down ? "arrow.down.right" : "arrow.up.right"
            size: 9
            weight: Font.Bold
            color: root.tint
        }

        Text {
            objectName: "chipAmount"
            anchors.verticalCenter: parent.verticalCenter
            text: root.chip.amountText
            color: root.tint
            font: Vellamor.palette.numberFont(11, Font.DemiBold)
            Accessible.ignored: true
        }

        Text {
            objectName: "chipPercent"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.chip.percentText !== ""
            text: root.chip.percentText
            color: root.tint
            opacity: 0.8
            font: Vellamor.palette.numberFont(11, Font.DemiBold)
            Accessible.ignored: true
        }
    }
}
