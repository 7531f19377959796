import QtQuick
import QtQuick.Controls
import Vellamor
import Vellamor.UI
import Vellamor.Budgets

// The form under the budget list: a budget for a category or a whole group, its usual
// amount and roll-over, or the shown month's own amount for a budget that exists.
Rectangle {
    id: root

    required property AddBudgetModel form

    objectName: "addBudgetRow"
    implicitHeight: lines.height + 24
    radius: Vellamor.palette.cornerRadius
    color: Qt.rgba(Vellamor.palette.surface.r, Vellamor.palette.surface.g,
                   Vellamor.palette.surface.b, 0.6)

    // A Column, so the wrapped group note counts in the card's height.
    Column {
        id: lines
        x: 12
        y: 12
        width: root.width - 24
        spacing: 10

        // Each line wraps where the card is narrow (the window at its minimum width); its
        // controls keep to one height so that they line up.
        Flow {
            id: targetLine

            readonly property real lineHeight: Math.max(kind.implicitHeight,
                                                        categoryChoice.implicitHeight)

            width: lines.width
            spacing: 8

            PillPicker {
                id: kind
                objectName: "addBudget.kind"
                height: targetLine.lineHeight
                options: [{ value: false, title: "Category" }, { value: true, title: "Whole group" }]
                selection: root.form.onGroup
                onActivated: value => root.form.onGroup = value
            }

            ChoiceButton {
                objectName: "addBudget.group"
                visible: root.form.onGroup
                width: 170
                height: targetLine.lineHeight
                options: root.form.groupOptions
                selection: root.form.targetID
                onActivated: value => root.form.group = value
            }

            ChoiceButton {
                id: categoryChoice
                objectName: "addBudget.category"
                visible: !root.form.onGroup
                width: 190
                height: targetLine.lineHeight
                options: root.form.categoryOptions
                selection: root.form.category
                onActivated: value => root.form.category = value
            }
        }

        Flow {
            id: amountLine

            readonly property real lineHeight: Math.max(amountField.implicitHeight,
                                                        saveButton.implicitHeight)

            width: lines.width
            spacing: 8

            TextFieldStyle {
                id: amountField
                objectName: "addBudget.amount"
                width: 90
                height: amountLine.lineHeight
                placeholderText: "Amount"
                text: root.form.amountText
                // The field shows whole dollars; a typed amount is kept as typed.
                onEditingFinished: {
                    root.form.setAmountText(text)
                    text = Qt.binding(() => root.form.amountText)
                }
            }

            ToggleStyle {
                objectName: "addBudget.monthOnly"
                visible: root.form.showMonthOnly
                height: amountLine.lineHeight
                text: root.form.monthOnlyTitle
                checked: root.form.monthOnly
                onToggled: root.form.monthOnly = checked
                ToolTip.text: root.form.monthOnlyHelp
                ToolTip.visible: hovered
                ToolTip.delay: 600
            }

            ToggleStyle {
                objectName: "addBudget.rollover"
                visible: root.form.showRollover
                height: amountLine.lineHeight
                text: "Rollover"
                checked: root.form.rollover
                onToggled: root.form.rollover = checked
            }

            PrimaryButtonStyle {
                id: saveButton
                objectName: "addBudget.save"
                height: amountLine.lineHeight
                text: root.form.saveTitle
                enabled: root.form.canSave
                opacity: enabled ? (down ? 0.8 : 1) : 0.5
                onClicked: {
                    // A value still being typed counts.
                    if (amountField.activeFocus)
                        root.form.setAmountText(amountField.text)
                    root.form.save()
                }
            }
        }

        Text {
            objectName: "addBudget.groupNote"
            visible: root.form.onGroup
            text: "A group budget counts every category in the group. Vellamor won't also count a category budget inside it in your totals."
            font: Vellamor.palette.textFont(11, Font.Normal)
            color: Vellamor.palette.secondaryText
            wrapMode: Text.Wrap
            width: lines.width
        }
    }
}
