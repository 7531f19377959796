import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Budgets

// One budget of the shown month: its progress and a menu that hands the budget to the
// add-budget row, changes its roll-over or removes it.
RowLayout {
    id: root

    required property int index
    required property string budgetID
    required property budgetStatus status
    required property string title
    required property int colorIndex
    required property bool rollover
    required property bool monthOnly
    required property BudgetsModel budgets

    readonly property alias menu: rowMenu

    objectName: "budgets.row." + budgetID
    spacing: 12

    BudgetProgress {
        objectName: "budgetProgress"
        status: root.status
        name: root.title
        colorIndex: root.colorIndex
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
    }

    Button {
        id: menuButton
        objectName: "budgets.rowMenu." + root.budgetID
        flat: true
        Layout.preferredWidth: 28
        Layout.preferredHeight: 28
        Accessible.name: "Budget options for " + root.title
        onClicked: rowMenu.popup(menuButton, 0, menuButton.height)

        contentItem: SymbolImage {
            name: "ellipsis.circle"
            size: 16
            color: Vellamor.palette.secondaryText
        }

        background: Item {}

        MenuStyle {
            id: rowMenu
            objectName: "budgets.menu." + root.budgetID

            MenuItemStyle {
                text: "Edit amount…"
                onTriggered: root.budgets.editAmount(root.index)
            }
            MenuItemStyle {
                text: "Change " + root.budgets.monthName + " only…"
                onTriggered: root.budgets.changeMonthOnly(root.index)
            }
            MenuItemStyle {
                text: "Use the usual amount in " + root.budgets.monthName
                visible: root.monthOnly
                height: visible ? implicitHeight : 0
                onTriggered: root.budgets.useUsualAmount(root.index)
            }
            MenuItemStyle {
                text: "Roll over leftover money"
                checkable: true
                checked: root.rollover
                onTriggered: root.budgets.setRollover(root.index, checked)
            }
            MenuItemStyle {
                text: "Remove budget"
                destructive: true
                onTriggered: root.budgets.removeBudget(root.index)
            }
        }
    }
}
