import QtQuick
import QtTest
import Vellamor
import Vellamor.UI

// The accounts screen through the real root view on the small test workspace, driven as a
// user would: open it from the sidebar, open the travel card's row, give it a nickname and
// type its balance; then the workspace files hold both, with the rebuilt balance history.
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
        name: "AccountsScreen"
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

        function storedAccount(id) {
            const workspace = JSON.parse(dashboardFixture.workspaceFile("workspace.json"))
            return workspace.accounts.find(a => a.id === id)
        }

        function storedBalances(id) {
            const points = JSON.parse(dashboardFixture.workspaceFile("balances.json"))
            return points.filter(p => p.accountID === id)
        }

        function openAccounts() {
            click("nav.Accounts")
            tryVerify(() => findChild(root, "accountsScreen") !== null, asyncTimeout)
            const page = find("accountsScreen")
            tryVerify(() => page.ready, asyncTimeout)
            return page
        }

        function test_renameAndTypeABalance() {
            const page = openAccounts()
            compare(find("scaffoldTitle", page).text, "Accounts")
            // Seven visible accounts; the hidden one is listed but not counted.
            verify(page.subtitle.startsWith("7 accounts · net worth "), page.subtitle)
            verify(findChild(page, "account.old") !== null)

            click("accountHeader.travel", page)
            const row = find("account.travel", page)
            tryVerify(() => find("accountDetails", row).visible, asyncTimeout)
            const details = find("accountDetails", row)

            // Each keystroke writes; the row's name follows.
            click("accountNickname", details)
            typeText("Trips")
            tryCompare(find("accountName", row), "text", "Trips", asyncTimeout)
            tryVerify(() => storedAccount("travel").nickname === "Trips", asyncTimeout)

            // A typed balance replaces the balance and its history, dated today.
            const balance = find("accountBalance", details)
            verify(balance.visible, "a CSV account takes a typed balance")
            mouseClick(balance)
            balance.input.selectAll()
            typeText("-250.75")
            keyClick(Qt.Key_Return)
            tryVerify(() => Number(storedAccount("travel").balance) === -250.75, asyncTimeout)
            tryVerify(() => {
                const today = storedBalances("travel").find(p => p.day === "2026-03-15")
                return today !== undefined && Number(today.balance) === -250.75
            }, asyncTimeout)
            // The flight on 2026-02-14 is undone going back: the day before it read -130.75.
            const before = storedBalances("travel").find(p => p.day === "2026-02-13")
            verify(before !== undefined, "the history is rebuilt backwards")
            compare(Number(before.balance), -130.75)
            // The row stays open and shows the new balance.
            verify(find("accountDetails", find("account.travel", page)).visible)
            tryCompare(find("accountBalanceText", find("account.travel", page)), "value",
                       "-250.75", asyncTimeout)
            // An account of a bank connection takes no typed balance.
            click("accountHeader.chk", page)
            const checking = find("account.chk", page)
            tryVerify(() => find("accountDetails", checking).visible, asyncTimeout)
            verify(!find("accountBalance", checking).visible)
            verify(!find("accountDetails", find("account.travel", page)).visible, "one row open at a time")
        }

        // Typed money reads as every money text does: text that is not an amount by those
        // rules stores nothing, says how to type one, and the field shows the stored balance.
        function test_aTypedBalanceFollowsTheMoneyRules_data() {
            return [
                { tag: "an exponent", typed: "1e3", stored: "" },
                { tag: "more than cents", typed: "12.345", stored: "" },
                { tag: "a lone point before three digits", typed: "1.234", stored: "" },
                { tag: "thousands point, decimal comma", typed: "1.234,50", stored: "1234.50" },
            ]
        }

        function test_aTypedBalanceFollowsTheMoneyRules(data) {
            const page = openAccounts()
            const row = find("account.travel", page)
            if (!find("accountDetails", row).visible)
                click("accountHeader.travel", page)
            tryVerify(() => find("accountDetails", row).visible, asyncTimeout)
            const before = storedAccount("travel").balance
            const balance = click("accountBalance", find("accountDetails", row))
            tryVerify(() => balance.input.activeFocus, asyncTimeout, "the field takes the click")
            const shown = balance.input.text

            balance.input.selectAll()
            typeText(data.typed)
            compare(balance.input.text, data.typed)
            keyClick(Qt.Key_Return)
            if (data.stored !== "") {
                tryVerify(() => Number(storedAccount("travel").balance) === Number(data.stored),
                          asyncTimeout)
                compare(AppModel.message, "")
                return
            }
            tryCompare(AppModel, "message",
                       "Type an amount such as 1,234.56, with at most two decimals.", asyncTimeout)
            tryCompare(find("messageAlertText"), "text", AppModel.message, asyncTimeout)
            compare(storedAccount("travel").balance, before)
            compare(balance.input.text, shown)
            click("messageAlertOK")
            tryCompare(AppModel, "message", "", asyncTimeout)
        }

        // Typed at a person's pace, each keystroke written at once: a reload that lands
        // meanwhile (here with another writer's change) never overwrites the field, and the
        // store ends with exactly what was typed.
        function test_theNicknameKeepsEveryKeystroke() {
            const page = openAccounts()
            click("accountHeader.amex", page)
            const row = find("account.amex", page)
            tryVerify(() => find("accountDetails", row).visible, asyncTimeout)
            const field = find("accountNickname", find("accountDetails", row))
            click("accountNickname", row)
            const typed = "Everyday card"
            for (let i = 0; i < typed.length; ++i) {
                keyClick(typed[i])
                wait(60)
                if (i === 4) {
                    dashboardFixture.storeNickname("amex", "Blue")
                    // The row's title shows the reloaded name; the field keeps the typing.
                    tryCompare(find("accountName", row), "text", "Blue", asyncTimeout)
                    compare(field.input.text, typed.slice(0, i + 1))
                }
            }
            compare(field.input.text, typed)
            tryVerify(() => storedAccount("amex").nickname === typed, asyncTimeout)
            tryCompare(find("accountName", find("account.amex", page)), "text", typed, asyncTimeout)
            dashboardFixture.storeNickname("amex", undefined)
        }

        // A nickname stored empty (by an agent, say) counts as none: the account's row and
        // its sidebar row show its name.
        function test_anEmptyNicknameShowsTheName() {
            dashboardFixture.storeNickname("chk", "")
            const page = openAccounts()
            tryCompare(find("accountName", find("account.chk", page)), "text", "Total Checking", asyncTimeout)
            tryCompare(find("sidebar.account.chk"), "title", "Total Checking", asyncTimeout)
            dashboardFixture.storeNickname("chk", undefined)
        }

        function test_transactionsOpensNarrowedToTheAccount() {
            const page = openAccounts()
            click("accountHeader.amex", page)
            const row = find("account.amex", page)
            tryVerify(() => find("accountDetails", row).visible, asyncTimeout)
            click("accountTransactions", row)
            tryCompare(Navigation, "selection", Screens.Transactions, asyncTimeout)
        }
    }
}
