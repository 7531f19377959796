import QtQuick
import QtQuick.Layouts
import Vellamor.Recurring
import Vellamor.UI

// This month's recurring bills at a glance: what is left to pay and what is paid, around a
// ring of the paid share.
Panel {
    id: root
    objectName: "billsPanel"

    required property RecurringModel model

    padding: 22

    RowLayout {
        spacing: 28
        Layout.fillWidth: true

        ColumnLayout {
            spacing: 4

            MoneyText {
                objectName: "billsLeft"
                value: root.model.leftToPay
                size: 26
                weight: Font.DemiBold
            }

            Text {
                text: qsTr("left to pay")
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(12, Font.Medium)
            }
        }

        Item {
            Layout.fillWidth: true
        }

        Item {
            objectName: "billsRing"
            implicitWidth: 74
            implicitHeight: 74
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.model.ringLabel

            BillsRing {
                anchors.fill: parent
                fraction: root.model.paidFraction
            }

            Text {
                objectName: "billsPercent"
                anchors.centerIn: parent
                text: root.model.percentText
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.numberFont(13, Font.DemiBold)
                Accessible.ignored: true
            }
        }

        Item {
            Layout.fillWidth: true
        }

        ColumnLayout {
            spacing: 4

            MoneyText {
                objectName: "billsPaid"
                value: root.model.paidSoFar
                size: 26
                weight: Font.DemiBold
                Layout.alignment: Qt.AlignRight
            }

            Text {
                text: qsTr("paid so far")
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(12, Font.Medium)
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
