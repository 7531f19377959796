import QtQuick
import QtTest
import VellamorTest
import Vellamor
import Vellamor.UI
import Vellamor.Budgets

// The budgets screen through the real root view on the planning workspace, as a user
// drives it: a new budget from the add row, a March-only amount from a budget's menu, the
// month stepping, and the smart-budget walkthrough run to the end; then the workspace file.
Item {
    id: stage
    width: 1400
    height: 900

    Component {
        id: rootComponent

        Item {
            width: 1400
            height: 900
            Vellamor.palette: Themes.palette(VellamorTheme.Evergreen, false)

            ContentView {
                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "BudgetsScreen"
        when: windowShown

        property var root: null

        function find(name, within) {
            const item = findChild(within === undefined ? root : within, name)
            verify(item !== null, name + " not found")
            return item
        }

        function click(name) {
            const target = find(name)
            verify(target.visible, name + " is hidden")
            mouseClick(target)
            return target
        }

        function type(name, text) {
            const field = click(name)
            field.selectAll()
            for (const c of text)
                keyClick(c)
            keyClick(Qt.Key_Return)
        }

        function choose(picker, value) {
            const button = click(picker)
            const popover = find("choicePopover", button)
            tryVerify(() => popover.opened, asyncTimeout)
            waitForRendering(popover.contentItem)
            // The list names its rows by position.
            const index = button.options.findIndex(o => o.value === value)
            verify(index >= 0, value + " is not offered")
            mouseClick(find("option." + index, popover.contentItem))
            tryVerify(() => !popover.visible, asyncTimeout)
        }

        function workspace() {
            return JSON.parse(planFixture.workspaceFile("workspace.json"))
        }

        function budgetsOf(id) {
            return workspace().budgets.filter(b => b.categoryID === id)
        }

        function init() {
            SmartBudgetFlow.presented = false
            Navigation.selection = Screens.Overview
            root = createTemporaryObject(rootComponent, stage)
            waitForRendering(root)
            click("nav.Budgets")
            tryVerify(() => findChild(root, "budgetsScreen") !== null, asyncTimeout)
        }

        // A budget's menu draws in the page's theme, as wide as its items (the month-only
        // item included), inside the window below its button, in every theme.
        function test_rowMenuLooksRight_data() {
            const rows = []
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    rows.push({ tag: Themes.rawValue(theme) + (dark ? "-dark" : "-light"),
                                palette: Themes.palette(theme, dark) })
                }
            }
            return rows
        }

        function test_rowMenuLooksRight(data) {
            root.Vellamor.palette = data.palette
            waitForRendering(root)
            const row = find("budgets.row.groceries")
            const openMenu = () => {
                click("budgets.rowMenu.groceries")
                tryVerify(() => row.menu.opened, asyncTimeout)
                waitForRendering(row.menu.contentItem)
                compare(LookCheck.popupFaults(root), [])
            }
            openMenu()
            if (!row.menu.itemAt(2).visible) {
                // A March-only amount brings the longest item into the menu.
                mouseClick(row.menu.itemAt(1))
                tryCompare(find("addBudget.save"), "text", "Set March", asyncTimeout)
                type("addBudget.amount", "500")
                click("addBudget.save")
                tryVerify(() => budgetsOf("groceries")[0].monthAmounts !== undefined
                          && budgetsOf("groceries")[0].monthAmounts["2026-03"] === 500,
                          asyncTimeout)
                waitForRendering(root)
                openMenu()
            }
            verify(row.menu.itemAt(2).visible)
            row.menu.close()
            tryVerify(() => !row.menu.visible, asyncTimeout)
        }

        function test_budgetsMonthOnlyAndTheWalkthrough() {
            const screen = find("budgetsScreen")
            compare(find("scaffoldTitle").text, "Budgets")
            compare(find("scaffoldSubtitle").text, "March 2026")
            verify(find("budgets.row.groceries") !== null)
            verify(!find("budgets.nextMonth").enabled)

            // A new budget for Health.
            choose("addBudget.category", "health")
            compare(find("addBudget.save").text, "Add budget")
            type("addBudget.amount", "80")
            click("addBudget.save")
            tryVerify(() => budgetsOf("health").length === 1, asyncTimeout)
            compare(budgetsOf("health")[0].amount, 80)
            tryVerify(() => findChild(root, "budgets.row.health") !== null, asyncTimeout)

            // Groceries gets its own amount for March (once the list has settled after
            // the new row).
            waitForRendering(root)
            const row = find("budgets.row.groceries")
            click("budgets.rowMenu.groceries")
            tryVerify(() => row.menu.opened, asyncTimeout)
            mouseClick(row.menu.itemAt(1))
            tryCompare(find("addBudget.save"), "text", "Set March", asyncTimeout)
            verify(!find("addBudget.rollover").visible)
            type("addBudget.amount", "500")
            click("addBudget.save")
            tryVerify(() => budgetsOf("groceries")[0].monthAmounts["2026-03"] === 500, asyncTimeout)
            compare(budgetsOf("groceries")[0].amount, 400)
            tryCompare(find("addBudget.save"), "text", "Update", asyncTimeout)

            // Back a month and forward again.
            click("budgets.previousMonth")
            compare(find("scaffoldSubtitle").text, "February 2026")
            verify(find("budgets.nextMonth").enabled)
            click("budgets.nextMonth")
            compare(find("scaffoldSubtitle").text, "March 2026")

            // The walkthrough from start to end.
            click("budgets.smart")
            tryCompare(find("scaffoldTitle"), "text", "Smart budgets", asyncTimeout)
            compare(find("scaffoldSubtitle").text, "Built from your income and spending")
            verify(find("walkthrough.income").visible)
            click("walkthrough.next")
            // The fixed bills, with the rent among them.
            verify(!find("walkthrough.income").visible)
            verify(find("walkthrough.item.home.move").visible)
            click("walkthrough.next")
            click("walkthrough.next")
            const create = find("walkthrough.create")
            verify(create.enabled)
            verify(/^Create \d+ budgets$/.test(create.text))
            click("walkthrough.create")
            tryCompare(SmartBudgetFlow, "presented", false, asyncTimeout)
            tryCompare(find("scaffoldTitle"), "text", "Budgets", asyncTimeout)
            // Every planned category now has one budget starting this month.
            const home = budgetsOf("home")
            compare(home.length, 1)
            compare(home[0].startMonth, "2026-03")
            compare(budgetsOf("groceries").length, 1)
            verify(budgetsOf("groceries")[0].monthAmounts === undefined)
            compare(budgetsOf("lifestyle").length, 1)
            compare(planFixture.preference("vellamor.engagement.count"), "3")
        }
    }
}
