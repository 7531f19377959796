import QtQuick
import Vellamor
import Vellamor.Budgets
import "../fixtures"

// Pictures for people (PlanSnapshotCase.qml): the budgets screen, also at the window's
// minimum width, with a budget's menu open, and the walkthrough's first, flexible-spending
// and review pages.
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

        // At the window's minimum width the budgets' header keeps its whole title; its note
        // makes room.
        function test_budgetsAtTheMinimumWidth() {
            SmartBudgetFlow.presented = false
            shoot("Budgets-narrow", item => { Navigation.selection = Screens.Budgets }, 980,
                  item => {
                      const header = findChild(item, "budgets.listHeader")
                      const title = findChild(header, "sectionTitle")
                      verify(!title.truncated, title.text + " is cut to " + title.width)
                      const note = findChild(header, "budgets.paceNote")
                      verify(note.x + note.width <= header.width + 0.5)
                  })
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
