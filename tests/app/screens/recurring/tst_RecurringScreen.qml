import QtQuick
import QtTest
import VellamorTest
import Vellamor
import Vellamor.UI

// The recurring screen through the real root view on the small test workspace: open it from
// the sidebar and mark a subscription as not recurring from its row menu; the decision is
// in the workspace file and the row moves to its section.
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
        name: "RecurringScreen"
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

        // The first shown object whose name starts with `prefix`, depth first.
        function firstNamed(item, prefix) {
            if (item.objectName && item.objectName.startsWith(prefix) && item.visible)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = firstNamed(item.children[i], prefix)
                if (found)
                    return found
            }
            return null
        }

        function test_dismissAnItem() {
            click("nav.Recurring")
            tryVerify(() => findChild(root, "recurringScreen") !== null, asyncTimeout)
            const page = find("recurringScreen")
            tryVerify(() => page.ready, asyncTimeout)
            tryVerify(() => firstNamed(page, "recurringMenu.") !== null, asyncTimeout)
            const button = firstNamed(page, "recurringMenu.")
            const id = button.objectName.slice("recurringMenu.".length)
            waitForRendering(root)
            mouseClick(button)
            const menu = find("decisionMenu", find("recurring." + id, page))
            tryVerify(() => menu.opened, asyncTimeout)
            waitForRendering(menu.contentItem)
            compare(LookCheck.popupFaults(root), [])
            mouseClick(find("decision.Not recurring", menu.contentItem))

            tryVerify(() => {
                const workspace = JSON.parse(dashboardFixture.workspaceFile("workspace.json"))
                return workspace.recurring !== undefined && workspace.recurring[id] === "dismissed"
            }, asyncTimeout, id + " is dismissed in the workspace")
            tryVerify(() => {
                const section = findChild(page, "recurringSection.dismissed")
                return section !== null && findChild(section, "recurring." + id) !== null
            }, asyncTimeout, id + " moved to the dismissed section")
        }
    }
}
