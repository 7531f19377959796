import QtQuick
import QtTest
import Vellamor
import Vellamor.UI

// The investments screen through the real root view on the small test workspace: open it
// from the sidebar, change the window, then follow an account row to the accounts page;
// nothing is written to the workspace.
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
        name: "InvestmentsScreen"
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

        function test_rangeAndAccountRow() {
            const before = dashboardFixture.workspaceFile("workspace.json")
            click("nav.Investments")
            tryVerify(() => findChild(root, "investmentsScreen") !== null, asyncTimeout)
            const page = find("investmentsScreen")
            tryVerify(() => page.ready, asyncTimeout)
            compare(page.subtitle, "2 accounts")
            compare(find("investmentsChangeHeader", page).text, "3M change")
            tryCompare(find("positionsCount", page), "text", "4 positions", asyncTimeout)

            click("pillSegment0", find("investmentsRange", page))
            tryCompare(find("investmentsChangeHeader", page), "text", "1M change", asyncTimeout)
            click("pillSegment3", find("investmentsRange", page))
            tryCompare(find("investmentsChangeHeader", page), "text", "All change", asyncTimeout)

            click("investmentRow.fid", page)
            tryCompare(Navigation, "selection", Screens.Accounts, asyncTimeout)
            compare(dashboardFixture.workspaceFile("workspace.json"), before)
        }
    }
}
