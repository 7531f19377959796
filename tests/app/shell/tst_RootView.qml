import QtQuick
import QtQuick.Controls
import QtTest
import Vellamor
import Vellamor.UI
import VellamorTest

// The window's root view on the shell's test workspace, driven as a user would: each
// sidebar row opens its screen afresh, an account opens the accounts screen, a group folds
// and unfolds (remembered in the preferences), the sync button brings the new transaction
// into the workspace files and the sidebar, and a waiting message shows in the alert, in the window's theme.
Item {
    id: stage
    width: 1280
    height: 820

    Component {
        id: rootComponent

        Item {
            width: 1280
            height: 820
            Vellamor.palette: Themes.palette(VellamorTheme.Afterhours, false)

            ContentView {
                anchors.fill: parent
            }
        }
    }

    SignalSpy {
        id: selectionSpy
        target: Navigation
        signalName: "selectionChanged"
    }

    TestCase {
        id: testCase
        name: "RootView"
        when: windowShown

        property var root: null
        // The root object of each screen's own page.
        readonly property var pageNames: ({
            [Screens.Overview]: "overviewScreen",
            [Screens.Accounts]: "accountsScreen",
            [Screens.Investments]: "investmentsScreen",
            [Screens.Transactions]: "transactionsScreen",
            [Screens.CashFlow]: "cashFlowScreen",
            [Screens.Categories]: "categoriesScreen",
            [Screens.Budgets]: "budgetsScreen",
            [Screens.Recurring]: "recurringScreen",
            [Screens.Ask]: "askScreen",
            [Screens.Agents]: "agentsScreen",
            [Screens.Settings]: "settingsScreen"
        })

        function init() {
            Navigation.selection = Screens.Overview
            shellFixture.setPreference("sidebar.collapsedGroups", "")
            root = createTemporaryObject(rootComponent, stage)
            waitForRendering(root)
        }

        function cleanup() {
            AppModel.clearMessage()
        }

        function click(name) {
            const target = findChild(root, name)
            verify(target !== null, name + " not found")
            mouseClick(target)
            return target
        }

        function loaderOf(screen) {
            return findChild(root, "screen." + ScreenCatalog.title(screen))
        }

        function test_everyRowOpensItsScreen() {
            for (const screen of ScreenCatalog.all) {
                const title = ScreenCatalog.title(screen)
                click("nav." + title)
                compare(Navigation.selection, screen, title)
                // Exactly the selected screen is loaded.
                for (const other of ScreenCatalog.all) {
                    compare(loaderOf(other).active, other === screen,
                            title + " then " + ScreenCatalog.title(other))
                }
                const shown = loaderOf(screen).item
                verify(shown !== null, title + " drew nothing")
                // Its own page, from its module.
                compare(shown.objectName, pageNames[screen], title)
                // The Ask page is titled after the source that answers.
                compare(findChild(shown, "scaffoldTitle").text,
                        screen === Screens.Ask ? "Ask Apple Intelligence" : title)
            }
        }

        function test_aScreenStartsAfreshOnEachVisit() {
            click("nav.Budgets")
            const first = loaderOf(Screens.Budgets).item
            first.objectName = "visited"
            click("nav.Overview")
            click("nav.Budgets")
            verify(loaderOf(Screens.Budgets).item !== null)
            verify(loaderOf(Screens.Budgets).item.objectName !== "visited")
        }

        function test_clickingTheShownScreenWritesNothing() {
            click("nav.Accounts")
            selectionSpy.clear()
            click("nav.Accounts")
            compare(selectionSpy.count, 0)
        }

        function test_anAccountOpensTheAccountsScreen() {
            click("sidebar.account.acc-ally")
            compare(Navigation.selection, Screens.Accounts)
            compare(findChild(root, "sidebar.account.acc-ally").title, "Rainy day")
        }

        function test_askRowNamesTheAnswerSource() {
            verify(!findChild(findChild(root, "nav.Overview"), "navBadge").visible)
            // The Ask row keeps its identifier and names the source that answers.
            const ask = findChild(root, "nav.Ask Vellamor")
            compare(findChild(ask, "navTitle").text, "Ask Apple Intelligence")
        }

        function test_foldingAGroupIsRemembered() {
            verify(findChild(root, "sidebar.account.acc-chase") !== null)
            click("sidebar.group.cash")
            compare(shellFixture.preference("sidebar.collapsedGroups"), "cash")
            tryVerify(() => findChild(root, "sidebar.account.acc-chase") === null, asyncTimeout)
            verify(findChild(root, "sidebar.account.acc-amex") !== null)
            click("sidebar.group.credit")
            compare(shellFixture.preference("sidebar.collapsedGroups"), "cash,credit")
            click("sidebar.group.cash")
            compare(shellFixture.preference("sidebar.collapsedGroups"), "credit")
            tryVerify(() => findChild(root, "sidebar.account.acc-chase") !== null, asyncTimeout)
        }

        function test_syncBringsNewTransactions() {
            const badge = findChild(findChild(root, "nav.Transactions"), "navBadgeText")
            compare(badge.text, "2")
            compare(findChild(root, "sidebarFooterText").text, "Read-only. Synced yesterday.")
            verify(shellFixture.workspaceFile("transactions.json").indexOf("t-synced") < 0)
            click("sidebarSync")
            tryCompare(AppModel, "syncing", false, asyncTimeout)
            verify(shellFixture.workspaceFile("transactions.json").indexOf("t-synced") >= 0)
            verify(shellFixture.workspaceFile("workspace.json").indexOf("2026-03-07T18:00:00Z") >= 0)
            // The sidebar follows the reload: one more to review, and the new sync time.
            tryCompare(badge, "text", "3", asyncTimeout)
            tryCompare(findChild(root, "sidebarFooterText"), "text", "Read-only. Synced now.",
                       asyncTimeout)
        }

        // OK answers a click, Return and Enter; Escape dismisses too.
        function test_aWaitingMessageShowsUntilDismissed_data() {
            return [
                { tag: "click", key: 0 },
                { tag: "return", key: Qt.Key_Return },
                { tag: "enter", key: Qt.Key_Enter },
                { tag: "escape", key: Qt.Key_Escape },
            ]
        }

        // The alert and the tooltips are drawn in the page's theme (not the default one of the
        // window's overlay, where the alert sits), in its face, legible, inside the window.
        function test_popupsFollowTheTheme_data() {
            const rows = []
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    rows.push({ tag: Themes.rawValue(theme) + (dark ? "-dark" : "-light"),
                                palette: Themes.palette(theme, dark) })
                }
            }
            return rows
        }

        function test_popupsFollowTheTheme(data) {
            root.Vellamor.palette = data.palette
            const alert = findChild(root, "messageAlert")
            AppModel.setMessage("Could not save the change.")
            tryCompare(alert, "opened", true, asyncTimeout)
            compare(LookCheck.popupFaults(root), [])
            alert.close()
            tryCompare(alert, "visible", false, asyncTimeout)

            const sync = findChild(root, "sidebarSync")
            mouseMove(sync, sync.width / 2, sync.height / 2)
            tryVerify(() => sync.ToolTip.toolTip.opened, asyncTimeout)
            compare(LookCheck.popupFaults(root), [])
            mouseMove(root, root.width / 2, root.height / 2)
        }

        // A window too short for every account fades the list out at its bottom edge and
        // shows its scroll bar, until the list is scrolled to its end.
        function test_aCutAccountsListShowsThatMoreFollows() {
            root.height = 400
            const list = findChild(root, "sidebarAccounts")
            const bar = findChild(root, "sidebarAccountsScrollBar")
            const more = findChild(root, "sidebarAccountsMore")
            tryVerify(() => list.contentHeight > list.height, asyncTimeout)
            waitForRendering(root)
            verify(bar.visible)
            verify(bar.contentItem.opacity > 0)
            verify(more.visible)
            // Scrolled as far as it goes.
            list.contentY = list.originY + list.contentHeight + list.bottomMargin - list.height
            tryVerify(() => !more.visible, asyncTimeout)

            root.height = 1400
            tryVerify(() => list.contentHeight <= list.height, asyncTimeout)
            verify(!bar.visible)
            verify(!more.visible)
        }

        // A window shorter than the sidebar's rows (scale 2 on a small screen) keeps a few
        // accounts in view and scrolls the whole column down to its footer.
        function test_aVeryShortWindowKeepsAccountsInView() {
            root.height = 280
            const list = findChild(root, "sidebarAccounts")
            const scroller = findChild(root, "sidebarScroller")
            const footer = findChild(root, "sidebarFooter")
            tryVerify(() => list.contentHeight > 0, asyncTimeout)
            tryVerify(() => list.height >= 90, asyncTimeout, "accounts list " + list.height + " high")
            verify(scroller.interactive)
            scroller.contentY = scroller.contentHeight - scroller.height
            const bottom = footer.mapToItem(scroller, 0, footer.height).y
            verify(bottom <= scroller.height + 1, "footer ends at " + bottom)

            // The keyboard reaching a row scrolled out of view brings it back.
            const overview = findChild(root, "nav.Overview")
            overview.forceActiveFocus(Qt.TabFocusReason)
            tryVerify(() => overview.mapToItem(scroller, 0, 0).y >= -1, asyncTimeout,
                      "Overview's row out of view")

            root.height = 1400
            tryVerify(() => !scroller.interactive, asyncTimeout)
        }

        function test_aWaitingMessageShowsUntilDismissed(data) {
            const alert = findChild(root, "messageAlert")
            verify(!alert.visible)
            AppModel.setMessage("Could not save the change.")
            tryCompare(alert, "visible", true, asyncTimeout)
            compare(findChild(alert.contentItem, "messageAlertTitle").text, "Vellamor")
            compare(findChild(alert.contentItem, "messageAlertText").text,
                    "Could not save the change.")
            // In the window's theme (afterhours, light here), not the default dark one.
            const light = Themes.palette(VellamorTheme.Afterhours, false)
            verify(Qt.colorEqual(alert.background.color, light.surface),
                   "alert drawn on " + alert.background.color)
            verify(Qt.colorEqual(findChild(alert.contentItem, "messageAlertText").color,
                                 light.text))
            if (data.key === 0)
                mouseClick(findChild(alert.contentItem, "messageAlertOK"))
            else
                keyClick(data.key)
            tryCompare(alert, "visible", false, asyncTimeout)
            compare(AppModel.message, "")
        }
    }
}
