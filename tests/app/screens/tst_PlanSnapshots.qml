import QtQuick
import QtTest
import Vellamor
import Vellamor.UI
import Vellamor.AskSource
import Vellamor.Budgets
import Vellamor.Ask

// Pictures for people, not a comparison: the planning screens in the whole window on the
// planning workspace, in every theme, light and dark, saved as
// <screen>-<theme>-<light|dark>.png in `snapshotFolder` (snapshots/plan in the build
// folder): the budgets screen, the walkthrough's first and review pages, "Categories &
// Rules" with a rule being written, the Ask page with an answer that uses every inline
// style, and the consent question.
Item {
    id: stage
    width: 1320
    height: 900

    Component {
        id: window

        Item {
            width: 1320
            height: 900

            ContentView {
                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "PlanSnapshots"
        when: windowShown

        // Layouts that wrap text take a few frames to come to rest. Not waitForRendering: once
        // the frame is drawn it waits out its whole timeout for another; grabImage draws the
        // window as it stands.
        function settle(item) {
            planFixture.waitForWrites()
            wait(200)
        }

        function shoot(tag, prepare) {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const item = createTemporaryObject(window, stage)
                    item.Vellamor.palette = Themes.palette(theme, dark)
                    prepare(item)
                    settle(item)
                    grabImage(item).save(snapshotFolder + "/" + tag + "-" + Themes.rawValue(theme)
                                         + "-" + (dark ? "dark" : "light") + ".png")
                    item.destroy()
                    wait(0)
                }
            }
        }

        function test_budgets() {
            SmartBudgetFlow.presented = false
            shoot("Budgets", item => { Navigation.selection = Screens.Budgets })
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

        function test_categories() {
            shoot("Categories", item => {
                Navigation.selection = Screens.Categories
                waitForRendering(item)
                const screen = findChild(item, "categoriesScreen")
                screen.rules.ruleText = "corner cafe"
            })
        }

        function test_ask() {
            planFixture.scriptAnswers(true)
            AskModel.clear()
            Navigation.selection = Screens.Ask
            AskModel.send("How much did I spend on groceries?")
            tryCompare(AskModel, "busy", false, 5000)
            shoot("Ask", item => { Navigation.selection = Screens.Ask })
            AskModel.clear()
            shoot("AskEmpty", item => { Navigation.selection = Screens.Ask })
        }

        function test_consent() {
            shoot("Consent", item => {
                Navigation.selection = Screens.Ask
                waitForRendering(item)
                const screen = findChild(item, "askScreen")
                const consent = findChild(screen, "askSourceConsent")
                verify(consent !== null)
                consent.source.switchSource(AskProvider.Codex, AskProvider.Apple)
            })
        }
    }
}
