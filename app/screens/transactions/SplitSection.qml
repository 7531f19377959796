pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Transactions

// The detail's split card: the saved parts of the transaction, or, while editing, one row
// per part (its category and amount), what is left to divide, and the buttons to add a
// part, save the split or remove it.
ColumnLayout {
    id: root

    required property TransactionDetailModel detail
    readonly property var palette_: Vellamor.palette

    spacing: 8

    RowLayout {
        Layout.fillWidth: true

        Text {
            text: "Split"
            color: root.palette_.text
            font: root.palette_.textFont(12, Font.DemiBold)
            Layout.fillWidth: true
        }

        LinkButton {
            objectName: "splitToggle"
            text: root.detail.splitButtonTitle
            onClicked: root.detail.toggleSplitting()
        }
    }

    Repeater {
        model: root.detail.splitting ? null : root.detail.savedParts

        RowLayout {
            id: savedRow
            required property categoryChip category
            required property string amount
            Layout.fillWidth: true

            CategoryTag {
                category: savedRow.category
            }

            Item {
                Layout.fillWidth: true
            }

            MoneyText {
                value: savedRow.amount
                size: 12
                cents: true
                signed: false
                colored: false
                weight: Font.DemiBold
            }
        }
    }

    Repeater {
        model: root.detail.splitting ? root.detail.parts : null

        RowLayout {
            id: partRow

            required property int index
            required property string partID
            required property string categoryID
            required property string amountText

            objectName: "part." + index
            spacing: 8
            Layout.fillWidth: true

            ChoiceButton {
                objectName: "partCategory"
                options: root.detail.categoryChoices
                selection: partRow.categoryID
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                onActivated: value => root.detail.setPartCategory(partRow.index, value)
            }

            DetailTextField {
                objectName: "partAmount"
                text: partRow.amountText
                placeholderText: "Amount"
                horizontalAlignment: TextInput.AlignRight
                Layout.preferredWidth: 80
                onTextEdited: root.detail.setPartAmount(partRow.index, text)
            }
        }
    }

    RowLayout {
        visible: root.detail.splitting
        Layout.fillWidth: true

        LinkButton {
            objectName: "addPart"
            text: "Add part"
            weight: Font.Normal
            onClicked: root.detail.addPart()
        }

        Item {
            Layout.fillWidth: true
        }

        Text {
            objectName: "splitRemainder"
            text: root.detail.remainderText
            color: root.palette_.readable(root.detail.addsUp ? root.palette_.positive
                                                             : root.palette_.negative)
            font: root.palette_.textFont(11, Font.Normal)
        }
    }

    RowLayout {
        visible: root.detail.splitting
        spacing: 8

        PrimaryButtonStyle {
            objectName: "saveSplit"
            text: "Save split"
            enabled: root.detail.canSaveSplit
            opacity: enabled ? (down ? 0.8 : 1) : 0.45
            onClicked: root.detail.saveSplit()
        }

        SecondaryButtonStyle {
            objectName: "removeSplit"
            visible: root.detail.showsRemoveSplit
            text: "Remove split"
            onClicked: root.detail.removeSplit()
        }
    }
}
