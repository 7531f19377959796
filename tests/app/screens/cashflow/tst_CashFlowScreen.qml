import QtQuick
import QtTest
import Vellamor
import Vellamor.UI

// The cash-flow screen through the real root view on the small test workspace: open it from
// the sidebar, switch the window from a year to six months and back to two years; the
// tiles and the table follow, and nothing is written to the workspace.
Item {
    id: stage
    width: 1280
    height: 900

    Component {
        id: rootComponent

        Item {
            width: 1280
            height: 900
            Vellamor.palette: Themes.palette(VellamorTheme.Evergreen, false)

            ContentView {
                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "CashFlowScreen"
        when: windowShown

        property var root: null

        function initTestCase() {
            dashboardFixture.open("small")
        }

        function init() {
            Navigation.selection = Screens.Overview
            root = createTemporaryObject(rootComponent, stage)
            waitForRendering(root)
        }

        function find(name, within) {
            const found = findChild(within || root, name)
            verify(found !== null, name + " not found")
            return found
        }

        function click(name, within) {
            const target = find(name, within)
            tryVerify(() => target.visible && target.width > 0, asyncTimeout, name + " not shown")
            waitForRendering(root)
            mouseClick(target)
            return target
        }

        function typeText(text) {
            for (const character of text)
                keyClick(character)
        }

        function test_switchTheWindow() {
            const before = dashboardFixture.workspaceFile("workspace.json")
            click("nav.Cash Flow")
            tryVerify(() => findChild(root, "cashFlowScreen") !== null, asyncTimeout)
            const page = find("cashFlowScreen")
            tryVerify(() => page.ready, asyncTimeout)
            compare(find("scaffoldTitle", page).text, "Cash Flow")

            // A year: July's one purchase starts the flow; the table lists active months.
            const income = () => find("statValue", find("cashFlowTile.Average income", page)).text
            tryVerify(() => findChild(page, "cashFlowMonth.2025-07") !== null, asyncTimeout)
            verify(findChild(page, "cashFlowMonth.2025-09") === null, "a quiet month is left out")
            // Four months of $5,000 pay over five active months.
            tryVerify(() => income() === "$4,000", asyncTimeout, income())
            verify(findChild(page, "recap") !== null, "February's recap is shown")

            click("pillSegment0", find("cashFlowMonths", page))
            tryVerify(() => findChild(page, "cashFlowMonth.2025-07") === null, asyncTimeout)
            tryVerify(() => income() === "$5,000", asyncTimeout, income())
            verify(findChild(page, "cashFlowMonth.2026-03") !== null)
            verify(findChild(page, "recap") !== null, "the recap stays")

            click("pillSegment2", find("cashFlowMonths", page))
            tryVerify(() => findChild(page, "cashFlowMonth.2025-07") !== null, asyncTimeout)
            tryVerify(() => income() === "$4,000", asyncTimeout, income())

            compare(dashboardFixture.workspaceFile("workspace.json"), before)
        }
    }
}
