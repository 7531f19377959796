import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.Recurring
import Vellamor.UI

// One recurring charge: the merchant, how often and how many times it was charged, its
// usual amount and next day, and a menu with the user's three decisions about it.
Item {
    id: root

    required property RecurringModel recurring
    required property string itemID
    required property string name
    required property int colorIndex
    required property string detail
    required property string amount
    required property string nextText

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property real inset: almanac ? 0 : 12

    objectName: "recurring." + itemID
    implicitHeight: row.implicitHeight + 12
    Layout.fillWidth: true

    Rectangle {
        anchors.fill: parent
        visible: !root.almanac
        radius: Vellamor.palette.cornerRadius
        color: Vellamor.palette.surface
    }

    RowLayout {
        id: row
        x: root.inset
        y: 6
        width: root.width - 2 * root.inset
        spacing: 12

        MerchantBadge {
            name: root.name
            colorIndex: root.colorIndex
            size: 30
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Layout.minimumWidth: 0

            Text {
                objectName: "recurringName"
                text: root.name
                color: Vellamor.palette.text
                font: Vellamor.palette.textFont(13, Font.DemiBold)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Text {
                objectName: "recurringDetail"
                text: root.detail
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(11, Font.Normal)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            spacing: 2
            Layout.preferredWidth: 110

            MoneyText {
                value: root.amount
                size: 13
                cents: true
                weight: Font.DemiBold
                Layout.alignment: Qt.AlignRight
            }

            Text {
                text: root.nextText
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(11, Font.Normal)
                Layout.alignment: Qt.AlignRight
            }
        }

        T.AbstractButton {
            id: menuButton
            objectName: "recurringMenu." + root.itemID
            implicitWidth: 28
            implicitHeight: 28
            Accessible.name: qsTr("Decide about %1").arg(root.name)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Confirm, mark as not recurring or reset")
            onClicked: menu.popup(menuButton, 0, menuButton.height)

            contentItem: SymbolImage {
                name: "ellipsis.circle"
                size: 16
                color: Vellamor.palette.secondaryText
            }
        }
    }

    Rectangle {
        visible: root.almanac
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: Vellamor.palette.line
    }

    DecisionMenu {
        id: menu
        onConfirm: root.recurring.confirm(root.itemID)
        onDismiss: root.recurring.dismiss(root.itemID)
        onReset: root.recurring.reset(root.itemID)
    }
}
