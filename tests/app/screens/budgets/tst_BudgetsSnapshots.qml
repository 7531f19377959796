import QtQuick
import Vellamor
import Vellamor.Budgets
import "../fixtures"

// Pictures for people (PlanSnapshotCase.qml): the budgets screen, with a budget's menu
// open, and the walkthrough's first, flexible-spending and review pages.
Item {
    id: stage
    width: 1320
    height: 900

    PlanSnapshotCase {
        name: "BudgetsSnapshots"
        stage: stage

        function test_budgets() {
            SmartBudgetFlow.presented = false
            shoot("Budgets", item => { Navigation.selection = Screens.Budgets })
        }

        // Groceries has its own amount this month: its menu shows every item.
        function test_budgetMenu() {
            SmartBudgetFlow.presented = false
            shoot("BudgetMenu", item => {
                Navigation.selection = Screens.Budgets
                waitForRendering(item)
                const row = findChild(item, "budgets.row.groceries")
                const button = findChild(item, "budgets.rowMenu.groceries")
                row.menu.popup(button, 0, button.height)
                tryVerify(() => row.menu.opened, asyncTimeout)
            })
        }

        function test_walkthrough() {
            shoot("WalkthroughMoney", item => {
                Navigation.selection = Screens.Budgets
                SmartBudgetFlow.start()
            })
            shoot("WalkthroughFlexible", item => {
                Navigation.selection = Screens.Budgets
                SmartBudgetFlow.start()
                SmartBudgetFlow.step = 2
            })
            shoot("WalkthroughReview", item => {
                Navigation.selection = Screens.Budgets
                SmartBudgetFlow.start()
                SmartBudgetFlow.step = 3
            })
            SmartBudgetFlow.presented = false
        }
    }
}
