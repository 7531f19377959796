import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Budgets

// One budget suggestion: the category, the suggested monthly amount and a button that sets
// it, with the reason under it.
Rectangle {
    id: root

    required property int index
    required property string categoryID
    required property string title
    required property string amount
    required property string reason
    required property string action
    required property BudgetsModel budgets

    objectName: "suggestion." + categoryID
    implicitHeight: lines.height + 24
    radius: Vellamor.palette.cornerRadius
    color: Vellamor.palette.surface

    // A Column, so the wrapped reason counts in the card's height.
    Column {
        id: lines
        x: 12
        y: 12
        width: root.width - 24
        spacing: 6

        RowLayout {
            spacing: 6
            width: parent.width

            Text {
                text: root.title
                font: Vellamor.palette.textFont(13, Font.DemiBold)
                color: Vellamor.palette.text
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            MoneyText {
                value: root.amount
                size: 14
                weight: Font.DemiBold
            }

            Text {
                text: "/mo"
                font: Vellamor.palette.textFont(11, Font.Normal)
                color: Vellamor.palette.secondaryText
            }

            SecondaryButtonStyle {
                objectName: "suggestion." + root.categoryID + ".accept"
                text: root.action
                onClicked: root.budgets.acceptSuggestion(root.index)
            }
        }

        Text {
            objectName: "suggestionReason"
            text: root.reason
            font: Vellamor.palette.textFont(12, Font.Normal)
            color: Vellamor.palette.secondaryText
            wrapMode: Text.Wrap
            width: parent.width
        }
    }
}
