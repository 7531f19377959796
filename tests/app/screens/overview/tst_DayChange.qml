import QtQuick
import QtTest
import Vellamor
import Vellamor.UI

// A window left open into a new day through the real root view: when the clock passes
// midnight (here into a new month), the overview shows the new date and month and the
// recurring page the new month's bills, without any other change to the workspace.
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
        name: "DayChange"
        when: windowShown

        property var root: null

        function initTestCase() {
            dashboardFixture.open("small")
        }

        function init() {
            dashboardFixture.moveClockTo("")
            Navigation.selection = Screens.Overview
            root = createTemporaryObject(rootComponent, stage)
            waitForRendering(root)
        }

        function cleanup() {
            dashboardFixture.moveClockTo("")
        }

        function find(name, within) {
            const found = findChild(within || root, name)
            verify(found !== null, name + " not found")
            return found
        }

        function shownPage(name) {
            tryVerify(() => findChild(root, name) !== null, asyncTimeout)
            const page = find(name)
            tryVerify(() => page.ready, asyncTimeout)
            return page
        }

        function test_overviewMovesToTheNewDay() {
            const page = shownPage("overviewScreen")
            tryCompare(find("scaffoldSubtitle", page), "text", "Sunday, March 15", asyncTimeout)
            compare(find("overviewSpending.header", page).title, "Spending in March")

            dashboardFixture.moveClockTo("2026-03-16")
            tryCompare(find("scaffoldSubtitle", page), "text", "Monday, March 16", asyncTimeout)
            compare(find("overviewSpending.header", page).title, "Spending in March")

            dashboardFixture.moveClockTo("2026-04-01")
            tryCompare(find("scaffoldSubtitle", page), "text", "Wednesday, April 1", asyncTimeout)
            tryCompare(find("overviewSpending.header", page), "title", "Spending in April",
                       asyncTimeout)
        }

        function test_billsOfTheNewMonth() {
            Navigation.selection = Screens.Recurring
            const page = shownPage("recurringScreen")
            // March: all but one of the bills paid.
            tryCompare(find("billsPercent", page), "text", "98%", asyncTimeout)
            compare(String(find("billsLeft", page).value), "40.99")
            compare(String(find("billsPaid", page).value), "1900.11")

            dashboardFixture.moveClockTo("2026-04-01")
            // April has only begun: every bill is still to pay.
            tryCompare(find("billsPercent", page), "text", "0%", asyncTimeout)
            tryVerify(() => String(find("billsLeft", page).value) === "1951.06", asyncTimeout)
            compare(String(find("billsPaid", page).value), "0")
        }
    }
}
