import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vellamor
import Vellamor.UI
import Vellamor.Categories

// One stored rule: its switch, what it matches and does with how many transactions it
// categorised, a delete button, and the offer to file the hand-filed matches under it.
Rectangle {
    id: root

    required property string ruleID
    required property string title
    required property string summaryLine
    required property bool ruleEnabled
    required property bool showApply
    required property string applyText
    required property string applyHelp
    required property RulesModel rules

    objectName: "rules.card." + ruleID
    implicitHeight: column.height + 20
    radius: Vellamor.palette.cornerRadius
    color: Vellamor.palette.surface

    // Columns, so a wrapped summary counts in the card's height.
    Column {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 8

        // Laid out by hand: the summary may wrap, and the card grows with it.
        Item {
            width: parent.width
            // From the texts themselves: a wrapped summary is taller at once.
            height: Math.max(toggle.height, titleText.height + texts.spacing + summaryText.height)
            opacity: root.ruleEnabled ? 1 : 0.55

            ToggleStyle {
                id: toggle
                objectName: "rules.toggle." + root.ruleID
                anchors.verticalCenter: parent.verticalCenter
                mini: true
                checked: root.ruleEnabled
                Accessible.name: root.title
                onToggled: root.rules.setRuleEnabled(root.ruleID, checked)
            }

            Column {
                id: texts
                x: toggle.width + 8
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 8 - trash.width
                spacing: 2

                Text {
                    id: titleText
                    width: texts.width
                    text: root.title
                    font: Vellamor.palette.textFont(12, Font.DemiBold)
                    color: Vellamor.palette.text
                    elide: Text.ElideRight
                }

                Text {
                    id: summaryText
                    objectName: "rules.summary." + root.ruleID
                    width: texts.width
                    text: root.summaryLine
                    font: Vellamor.palette.textFont(11, Font.Normal)
                    color: Vellamor.palette.secondaryText
                    wrapMode: Text.Wrap
                }
            }

            T.AbstractButton {
                id: trash
                objectName: "rules.delete." + root.ruleID
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 22
                implicitHeight: 22
                Accessible.name: "Delete rule"
                onClicked: root.rules.deleteRule(root.ruleID)

                contentItem: SymbolImage {
                    name: "trash"
                    size: 13
                    color: Vellamor.palette.secondaryText
                }
            }
        }

        T.AbstractButton {
            objectName: "rules.apply." + root.ruleID
            visible: root.showApply
            enabled: !root.rules.saving
            opacity: enabled ? 1 : 0.6
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            ToolTip.text: root.applyHelp
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: root.rules.applyRuleToHandFiled(root.ruleID)

            contentItem: Text {
                text: root.applyText
                font: Vellamor.palette.textFont(11, Font.DemiBold)
                color: Vellamor.palette.readable(Vellamor.palette.accent)
            }
        }
    }
}
