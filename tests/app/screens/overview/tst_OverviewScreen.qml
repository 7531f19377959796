import QtQuick
import QtTest
import Vellamor
import Vellamor.UI

// The overview through the real root view on the small test workspace: open a recent
// transaction (it is marked reviewed in the edits file and the transactions page shows it),
// and hand a typed question to Ask.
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
        name: "OverviewScreen"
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

        function storedEdit(id) {
            const text = dashboardFixture.workspaceFile("edits.json")
            const edits = JSON.parse(text)
            return Array.isArray(edits) ? edits.find(e => e.transactionID === id || e.id === id)
                                        : edits[id]
        }

        function openOverview() {
            Navigation.selection = Screens.Transactions
            click("nav.Overview")
            tryVerify(() => findChild(root, "overviewScreen") !== null, asyncTimeout)
            const page = find("overviewScreen")
            tryVerify(() => page.ready, asyncTimeout)
            return page
        }

        function test_openARecentTransaction() {
            const page = openOverview()
            compare(find("scaffoldTitle", page).text, "Overview")
            verify(!storedEdit("dinner") || !storedEdit("dinner").reviewed)
            click("overviewRecent.dinner", page)
            tryCompare(Navigation, "selection", Screens.Transactions, asyncTimeout)
            compare(Navigation.selectedTransactionID, "dinner")
            tryVerify(() => storedEdit("dinner") !== undefined && storedEdit("dinner").reviewed === true,
                      asyncTimeout, "the opened transaction is marked reviewed")
        }

        function test_askAQuestion() {
            const page = openOverview()
            click("overviewQuestion", page)
            typeText("  Where did my money go?  ")
            click("overviewAsk", page)
            tryCompare(Navigation, "selection", Screens.Ask, asyncTimeout)
            // The Ask page takes the question over as it opens and sends it, trimmed.
            tryCompare(Navigation, "pendingQuestion", "", asyncTimeout)
            tryVerify(() => findChild(root, "ask.turn.0") !== null, asyncTimeout)
            compare(find("ask.turn.0").question, "Where did my money go?")
        }
    }
}
