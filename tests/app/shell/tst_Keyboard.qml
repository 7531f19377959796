import QtQuick
import QtQuick.Controls
import QtTest
import VellamorTest
import Vellamor
import Vellamor.UI

// The window used with the keyboard alone, on the shell's test workspace: Tab walks every
// screen's controls and the sidebar's screen rows with a ring around the focused one (a
// field shows its own focused border), comes round without getting stuck, and scrolls what
// it reaches into view; typed text reaches the focused field; the transactions list is one
// stop whose rows the arrows walk; every shortcut of the View menu works from every screen;
// Return answers a question's default button; a menu closed with Escape leaves no title
// lit, and the menus draw in the window's theme. Pictures FocusRing-<theme>-<light|dark>.png
// (and -narrow, at the window's least width) in `snapshotFolder`.
Item {
    id: stage
    width: 200
    height: 200

    Component {
        id: windowComponent

        MainWindow {
            visible: true
        }
    }

    SignalSpy {
        id: answers
        signalName: "answered"
    }

    TestCase {
        id: testCase
        name: "Keyboard"
        when: windowShown

        property var window: null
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
            VellamorPreferences.theme = VellamorTheme.Afterhours
            VellamorPreferences.appearance = VellamorAppearance.Light
            Navigation.selection = Screens.Overview
            window = createTemporaryObject(windowComponent, testCase)
            verify(window !== null)
            window.requestActivate()
            tryVerify(() => window.active, asyncTimeout)
            waitForRendering(window.contentItem)
        }

        function find(root, name) {
            const item = findChild(root, name)
            verify(item !== null, name + " not found")
            return item
        }

        function page(screen) {
            let shown = null
            tryVerify(() => (shown = findChild(window.contentItem, pageNames[screen])) !== null
                      && shown.visible, asyncTimeout, "screen " + screen + " not shown")
            return shown
        }

        function within(item, ancestor) {
            for (let up = item; up; up = up.parent) {
                if (up === ancestor)
                    return true
            }
            return false
        }

        function focused() {
            return window.activeFocusItem
        }

        // The frame of a focused text field: the FieldFrame at or above it.
        function fieldFrame(item) {
            for (let up = item; up; up = up.parent) {
                if (up.focused === true && up.border !== undefined)
                    return up
                if (up.background && up.background.focused === true)
                    return up.background
            }
            return null
        }

        // Opens a screen as a keyboard user does: its View shortcut, or for the two without
        // one its sidebar row, reached with Shift+Tab and the arrows and opened with Return.
        function openByKeyboard(screen) {
            const number = ScreenCatalog.all.indexOf(screen)
            if (number >= 0 && number < 9) {
                keyClick(Qt.Key_1 + number, Qt.ControlModifier)
            } else {
                const row = find(window.contentItem, "nav." + ScreenCatalog.title(screen))
                keyClick(Qt.Key_Tab)
                while (!(focused() && focused().objectName.startsWith("nav.")))
                    keyClick(Qt.Key_Backtab)
                for (let i = 0; i < 12 && focused() !== row; ++i)
                    keyClick(Qt.Key_Down)
                compare(focused(), row)
                keyClick(Qt.Key_Return)
                compare(focused(), row, "the focus stays on the row it opened")
            }
            compare(Navigation.selection, screen)
            return page(screen)
        }

        // Checks that the focused control is shown as focused, and returns it.
        function checkFocusShown(tag) {
            const item = focused()
            verify(item && item.visible, tag + ": the focus is on nothing shown")
            const frameItem = find(window.Overlay.overlay, "focusFrame")
            const ring = find(frameItem, "focusRing")
            const palette = window.palette_
            const frame = fieldFrame(item)
            if (frame && item.cursorPosition !== undefined) {
                verify(Qt.colorEqual(frame.border.color, palette.focusRing),
                       tag + ": " + item.objectName + "'s border is " + frame.border.color)
                verify(!frameItem.visible || frameItem.target !== item)
            } else {
                tryVerify(() => frameItem.visible && frameItem.target === item, asyncTimeout,
                          tag + ": no ring around " + item + " " + item.objectName)
                verify(Qt.colorEqual(ring.border.color, palette.focusRing))
                // Around the control, within the window.
                const centre = item.mapToItem(frameItem, item.width / 2, item.height / 2)
                verify(centre.x >= 0 && centre.x <= frameItem.width && centre.y >= 0
                       && centre.y <= frameItem.height, tag + ": the ring is elsewhere")
                const corner = frameItem.mapToItem(null, 0, 0)
                verify(corner.x >= -1 && corner.y >= -1
                       && corner.x + frameItem.width <= window.width + 1
                       && corner.y + frameItem.height <= window.height + 1,
                       tag + ": the ring lies outside the window")
            }
            return item
        }

        // The page's controls that take the focus from Tab: shown and enabled tab stops.
        function stopsIn(item, out) {
            if (!item.visible || !item.enabled)
                return out
            if (item.activeFocusOnTab)
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                stopsIn(item.children[i], out)
            return out
        }

        function test_tabWalksEveryScreen_data() {
            return Object.keys(pageNames).map(screen => ({ tag: ScreenCatalog.title(screen),
                                                           screen: Number(screen) }))
        }

        // From the screen's first control, Tab reaches every stop once and comes round to
        // it again: each of the page's controls and the sidebar's row of this screen.
        function test_tabWalksEveryScreen(data) {
            const shown = openByKeyboard(data.screen)
            const sidebar = find(window.contentItem, "sidebar")
            keyClick(Qt.Key_Tab)
            const first = checkFocusShown(data.tag)
            const seen = [first]
            for (;;) {
                keyClick(Qt.Key_Tab)
                const item = checkFocusShown(data.tag + " stop " + seen.length)
                if (item === first)
                    break
                verify(seen.indexOf(item) < 0, data.tag + ": Tab went round before "
                       + item.objectName + ", stuck short of the first stop")
                verify(within(item, shown) || within(item, sidebar),
                       data.tag + ": " + item.objectName + " is neither on the page nor in "
                       + "the sidebar")
                verify(seen.length < 200, data.tag + ": Tab does not come round")
                seen.push(item)
            }
            for (const stop of stopsIn(shown, []))
                verify(seen.indexOf(stop) >= 0, data.tag + ": Tab never reaches " + stop
                       + " " + stop.objectName)
            const navRows = seen.filter(item => item.objectName.startsWith("nav."))
            compare(navRows.length, 1, data.tag + ": the sidebar's screen rows take one stop")
            compare(navRows[0].objectName, "nav." + ScreenCatalog.title(data.screen))
        }

        // The ring in every theme, and at the window's least width.
        function test_theRingInEveryTheme() {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    VellamorPreferences.theme = theme
                    VellamorPreferences.appearance = dark ? VellamorAppearance.Dark
                                                          : VellamorAppearance.Light
                    const palette = Themes.palette(theme, dark)
                    tryVerify(() => Qt.colorEqual(window.color, palette.contentBackground),
                              asyncTimeout)
                    const name = Themes.rawValue(theme) + "-" + (dark ? "dark" : "light")
                    for (const ground of [palette.background, palette.surface,
                                          palette.contentBackground]) {
                        verify(Themes.contrast(palette.focusRing, ground) >= 4.5,
                               name + ": the ring on " + ground)
                    }
                    for (const narrow of [false, true]) {
                        window.width = narrow ? window.minimumWidth : 1280
                        keyClick(Qt.Key_1, Qt.ControlModifier)
                        page(Screens.Overview)
                        keyClick(Qt.Key_Tab)
                        keyClick(Qt.Key_Tab)
                        checkFocusShown(name)
                        waitForRendering(window.contentItem)
                        grabImage(window.contentItem).save(snapshotFolder + "/FocusRing-" + name
                                                           + (narrow ? "-narrow" : "") + ".png")
                    }
                }
            }
        }

        // Tab reaches the search field and what is typed filters the list; the list is then
        // one stop, its rows walked with the arrows, and Return opens the row's detail.
        function test_typedTextGoesToTheFocusedField() {
            const shown = openByKeyboard(Screens.Transactions)
            const search = find(shown, "searchInput")
            for (let i = 0; i < 20 && focused() !== search; ++i)
                keyClick(Qt.Key_Tab)
            compare(focused(), search)
            checkFocusShown("search")
            keyClick(Qt.Key_C)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_F)
            keyClick(Qt.Key_E)
            compare(search.text, "cafe")
            tryCompare(TransactionsFilter, "text", "cafe", asyncTimeout)
            tryVerify(() => shown.transactions.visibleCount === 1, asyncTimeout)
            search.selectAll()
            keyClick(Qt.Key_Backspace)
            tryVerify(() => shown.transactions.visibleCount > 2, asyncTimeout)

            const keyRow = find(shown, "listKeyRow")
            for (let i = 0; i < 20 && focused() !== keyRow; ++i)
                keyClick(Qt.Key_Tab)
            compare(focused(), keyRow)
            compare(keyRow.index, 0)
            checkFocusShown("list")
            keyClick(Qt.Key_Down)
            compare(keyRow.index, 1)
            checkFocusShown("second row")
            const list = find(shown, "transactionList")
            compare(keyRow.y, list.itemAtIndex(1).y - list.contentY)
            keyClick(Qt.Key_Return)
            tryVerify(() => shown.transactions.hasSelection, asyncTimeout)
            compare(shown.transactions.selectedID, list.itemAtIndex(1).entryID)
            // The next stop after the rows is in the detail.
            keyClick(Qt.Key_Tab)
            verify(within(focused(), find(shown, "transactionDetail")), String(focused()))
        }

        function test_viewShortcutsWorkFromEveryScreen_data() {
            return Object.keys(pageNames).map(screen => ({ tag: ScreenCatalog.title(screen),
                                                           screen: Number(screen) }))
        }

        // Whatever has the focus on the screen, Ctrl+1 … Ctrl+9 open their screens.
        function test_viewShortcutsWorkFromEveryScreen(data) {
            for (let number = 0; number < 9; ++number) {
                Navigation.selection = data.screen
                page(data.screen)
                keyClick(Qt.Key_Tab)
                keyClick(Qt.Key_Tab)
                keyClick(Qt.Key_1 + number, Qt.ControlModifier)
                const target = ScreenCatalog.all[number]
                compare(Navigation.selection, target, "Ctrl+" + (number + 1))
                page(target)
            }
        }

        // The focus starts on the default button, which Return answers; Tab moves it to the
        // other answer, which Return then gives.
        function test_returnAnswersTheDefaultButton() {
            const agents = openByKeyboard(Screens.Agents)
            const question = find(agents, "agents.replaceDialog")
            answers.target = question
            for (const [keys, confirmed] of [[[], true], [[Qt.Key_Tab], false]]) {
                answers.clear()
                question.open()
                tryVerify(() => question.opened, asyncTimeout)
                compare(focused(), find(question.contentItem, "agents.replaceDialog.confirm"))
                checkFocusShown("the question")
                for (const key of keys)
                    keyClick(key)
                keyClick(Qt.Key_Return)
                tryCompare(answers, "count", 1, asyncTimeout)
                compare(answers.signalArguments[0][0], confirmed)
                tryVerify(() => !question.visible, asyncTimeout)
            }
        }

        // "Send your financial data to …?": Return switches the answer source, and the
        // workspace says so.
        function test_returnGivesConsent() {
            const settings = openByKeyboard(Screens.Settings)
            const picker = find(settings, "ask.sourcePicker")
            const consent = find(picker, "askSourceConsent")
            const openai = find(picker, "askSource.openai")
            for (let i = 0; i < 80 && focused() !== openai; ++i)
                keyClick(Qt.Key_Tab)
            compare(focused(), openai)
            keyClick(Qt.Key_Return)
            tryVerify(() => consent.opened, asyncTimeout)
            verify(find(consent.contentItem, "askSourceConsent.message").text
                   .startsWith("Send your financial data to OpenAI"))
            compare(focused(), find(consent.contentItem, "askSourceConsent.use"))
            keyClick(Qt.Key_Return)
            tryVerify(() => JSON.parse(shellFixture.workspaceFile("workspace.json"))
                      .settings.askProvider === "openai", asyncTimeout)
            tryVerify(() => !consent.visible, asyncTimeout)
        }

        // The arrows walk the sidebar's screen rows; Return opens one and the focus stays.
        function test_theSidebarRowsAreWalkedWithTheArrows() {
            openByKeyboard(Screens.Overview)
            for (let i = 0; i < 40 && !(focused() && focused().objectName.startsWith("nav."));
                 ++i) {
                keyClick(Qt.Key_Tab)
            }
            compare(focused().objectName, "nav.Overview")
            keyClick(Qt.Key_Up)
            compare(focused().objectName, "nav.Overview", "the first row stays")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(focused().objectName, "nav.Investments")
            checkFocusShown("sidebar")
            compare(Navigation.selection, Screens.Overview, "moving the focus opens nothing")
            keyClick(Qt.Key_Space)
            compare(Navigation.selection, Screens.Investments)
            compare(focused().objectName, "nav.Investments")
            // The page is made when first opened: on a busy machine, after the key.
            const investments = page(Screens.Investments)
            keyClick(Qt.Key_Tab)
            verify(within(focused(), investments))
        }

        function test_escapeLeavesNoMenuTitleLit_data() {
            return [
                { tag: "opened with the pointer", byKeyboard: false },
                { tag: "opened with Alt+V", byKeyboard: true },
            ]
        }

        // Closed with Escape, a menu leaves its title as it found it; open, it draws in the
        // window's theme.
        function test_escapeLeavesNoMenuTitleLit(data) {
            const bar = find(window, "menuBar")
            const title = bar.itemAt(1)
            const menu = bar.menuAt(1)
            if (data.byKeyboard) {
                keyClick(Qt.Key_V, Qt.AltModifier)
            } else {
                // As on a desktop; the offscreen platform turns hover off.
                title.hoverEnabled = true
                mouseMove(title)
                mouseClick(title)
            }
            tryVerify(() => menu.opened, asyncTimeout)
            verify(Qt.colorEqual(menu.background.color, window.palette_.surface),
                   "the menu draws on " + menu.background.color)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible, asyncTimeout)
            for (let i = 0; i < bar.count; ++i)
                verify(!bar.itemAt(i).highlighted, bar.itemAt(i).text + " stays lit")
        }
    }
}
