import QtQuick
import QtTest
import VellamorTest
import Vellamor
import Vellamor.UI
import Vellamor.Transactions

// The transactions screen through the real root view, driven as a user would: open it from
// the sidebar, search, pick a category pill, open a transaction, change its category and
// note, split it, make a rule from it — then the workspace files hold every change.
Item {
    id: stage
    width: 1280
    height: 820

    Component {
        id: themedRoot

        Item {
            property var themed
            width: 1280
            height: 820
            Vellamor.palette: themed

            ContentView {
                anchors.fill: parent
            }
        }
    }

    Component {
        id: rootComponent

        Item {
            width: 1280
            height: 820
            Vellamor.palette: Themes.palette(VellamorTheme.Evergreen, false)

            ContentView {
                anchors.fill: parent
            }
        }
    }

    TestCase {
        id: testCase
        name: "TransactionsScreen"
        when: windowShown

        property var root: null

        function init() {
            transactionsFixture.reset()
            Navigation.selection = Screens.Overview
            root = createTemporaryObject(rootComponent, stage)
            waitForRendering(root)
        }

        // A failed test never leaves the app's writes waiting.
        function cleanup() {
            transactionsFixture.releaseEdits()
        }

        function find(name, within) {
            const found = findChild(within || root, name)
            verify(found !== null, name + " not found")
            return found
        }

        // Clicks what the user sees: the frame with the latest change is drawn first.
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

        // The shown row of a transaction (the list keeps unused rows aside, hidden).
        function row(page, id) {
            const list = find("transactionList", page)
            let shown = null
            tryVerify(() => {
                const items = list.contentItem.children
                for (let i = 0; i < items.length; ++i) {
                    if (items[i].objectName === "row." + id && items[i].visible)
                        shown = items[i]
                }
                return shown !== null
            }, asyncTimeout, "row." + id + " not shown")
            return shown
        }

        function screen() {
            return find("transactionsScreen")
        }

        function openTransactions() {
            click("nav.Transactions")
            tryVerify(() => findChild(root, "transactionsScreen") !== null, asyncTimeout)
            return screen()
        }

        // The popover list's row for an option id, once the popover is open.
        function optionRow(popover, id) {
            tryVerify(() => popover.opened, asyncTimeout)
            // Laid out and drawn, as the user sees it before clicking.
            waitForRendering(popover.contentItem)
            return find("option." + id, popover.contentItem)
        }

        function test_mainPath() {
            const page = openTransactions()
            const model = page.transactions
            compare(find("scaffoldTitle", page).text, "Transactions")
            tryCompare(model, "visibleCount", 10, asyncTimeout)

            // Search: every keystroke narrows the list.
            click("searchInput", page)
            typeText("whole")
            tryCompare(model, "visibleCount", 1, asyncTimeout)
            compare(TransactionsFilter.text, "whole")
            verify(find("clearAll", page).visible)

            // The category pill: its list has a Find field and picks the category.
            const groceries = "groceries"
            click("pillButton", find("categoryPill", page))
            const pillPopover = find("pillPopover", find("categoryPill", page))
            verify(find("findField", pillPopover.contentItem).visible)
            mouseClick(optionRow(pillPopover, groceries))
            tryCompare(TransactionsFilter, "categoryID", groceries, asyncTimeout)
            tryVerify(() => !pillPopover.visible, asyncTimeout)
            compare(find("pillText", find("categoryPill", page)).text, "Groceries")
            compare(model.visibleCount, 1)

            // Open the transaction: the detail shows it and it counts as reviewed.
            click("rowButton", row(page, "t-groc"))
            const detail = find("transactionDetail", page)
            compare(find("detailName", detail).text, "Whole Foods Market")
            tryVerify(() => transactionsFixture.storedEdit("t-groc").indexOf('"reviewed":true') >= 0,
                      asyncTimeout)

            // Its category, through the choice button's list.
            const choice = click("categoryChoice", detail)
            const choicePopover = find("choicePopover", choice)
            // Found by typing in its Find field, picked with Return.
            optionRow(choicePopover, "0")
            verify(find("findInput", choicePopover.contentItem).activeFocus)
            typeText("trav")
            keyClick(Qt.Key_Return)
            tryVerify(() => !choicePopover.visible, asyncTimeout)
            tryVerify(() => transactionsFixture.storedEdit("t-groc").indexOf('"categoryID":"travel"') >= 0,
                      asyncTimeout)
            // The list no longer holds it under the groceries filter; the detail stays.
            tryCompare(model, "visibleCount", 0, asyncTimeout)
            verify(find("transactionDetail", page).visible)

            // Its note, committed with Return.
            click("noteArea", detail)
            typeText("weekly shop")
            keyClick(Qt.Key_Return)
            tryVerify(() => transactionsFixture.storedEdit("t-groc").indexOf('"note":"weekly shop"') >= 0,
                      asyncTimeout)

            // Split it: 50 for the first part, the rest in a second one.
            click("splitToggle", detail)
            const amount = find("partAmount", find("part.0", detail))
            amount.forceActiveFocus()
            amount.selectAll()
            typeText("50")
            compare(find("splitRemainder", detail).text, "$34.12 left")
            click("addPart", detail)
            compare(find("splitRemainder", detail).text, "Adds up")
            click("saveSplit", detail)
            tryVerify(() => transactionsFixture.storedEdit("t-groc").indexOf('"amount":34.12') >= 0,
                      asyncTimeout)
            tryCompare(find("splitToggle", detail), "text", "Edit split", asyncTimeout)

            // A rule from it.
            const rule = find("ruleButton", detail)
            compare(rule.text, "Always categorize \u201cWhole Foods\u201d as Travel")
            mouseClick(rule)
            tryCompare(rule, "text", "Rule added", asyncTimeout)
            const rules = transactionsFixture.storedRules()
            compare(rules.length, 1)
            verify(rules[0].indexOf('"matchText":"Whole Foods"') >= 0)
            verify(rules[0].indexOf('"setCategoryID":"travel"') >= 0)

            const stored = JSON.parse(transactionsFixture.storedEdit("t-groc"))
            compare(stored.categoryID, "travel")
            compare(stored.note, "weekly shop")
            compare(stored.splits.length, 2)
            compare(stored.splits[0].categoryID, "travel")
            compare(stored.splits[1].categoryID, "other")
            compare(AppModel.message, "")
        }

        function test_rowMenu() {
            const page = openTransactions()
            const target = row(page, "t-pay")
            waitForRendering(root)
            mouseClick(find("rowButton", target), 20, 10, Qt.RightButton)
            const menu = find("rowMenu", page)
            tryVerify(() => menu.opened, asyncTimeout)
            compare(LookCheck.popupFaults(root), [])
            const review = find("menuReview", menu.contentItem)
            compare(review.text, "Mark unreviewed")
            waitForRendering(root)
            mouseClick(review)
            tryVerify(() => transactionsFixture.storedEdit("t-pay").indexOf('"reviewed":false') >= 0,
                      asyncTimeout)
            tryCompare(page.transactions, "reviewCount", 5, asyncTimeout)

            // The Category submenu files the row's transaction under the chosen category.
            mouseClick(find("rowButton", row(page, "t-pay")), 20, 10, Qt.RightButton)
            tryVerify(() => menu.opened, asyncTimeout)
            const dining = find("menuCategory.dining", menu)
            compare(dining.text, "Dining")
            dining.triggered()
            tryVerify(() => transactionsFixture.storedEdit("t-pay").indexOf('"categoryID":"dining"') >= 0,
                      asyncTimeout)
        }

        // Text that carries meaning stands out from what lies behind it, 4.5:1 or more, in
        // every theme and appearance.
        function test_contrast() {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const palette = Themes.palette(theme, dark)
                    const tag = Themes.rawValue(theme) + (dark ? " dark" : " light")
                    transactionsFixture.reset()
                    Navigation.selection = Screens.Overview
                    const themedRootItem = createTemporaryObject(themedRoot, stage,
                                                                 { themed: palette })
                    Navigation.selection = Screens.Transactions
                    tryVerify(() => findChild(themedRootItem, "transactionsScreen") !== null,
                              asyncTimeout)
                    const page = findChild(themedRootItem, "transactionsScreen")
                    TransactionsFilter.accountID = "acc-card"
                    Navigation.selectedTransactionID = "t-gadget"
                    tryVerify(() => findChild(page, "transactionDetail") !== null, asyncTimeout)
                    const detail = findChild(page, "transactionDetail")
                    detail.detail.toggleSplitting()
                    detail.detail.setPartAmount(0, "100")
                    waitForRendering(themedRootItem)

                    const checks = [
                        [find("monthTitle", page), palette.contentBackground],
                        [find("pillText", find("accountPill", page)),
                         find("pillCapsule", find("accountPill", page)).color],
                        [find("detailDay", detail), palette.background],
                        [find("detailFlagText", detail), palette.background],
                        [find("ruleText", detail), palette.background],
                        [find("linkText", find("splitToggle", detail)), palette.surface],
                        [find("splitRemainder", detail), palette.surface],
                    ]
                    TransactionsFilter.mode = TransactionsFilter.Review
                    checks.push([find("flagText", row(page, "t-gadget")),
                                 palette.contentBackground])
                    for (const [text, ground] of checks) {
                        verify(Themes.contrast(text.color, ground) >= 4.5,
                               tag + ": " + text.objectName + " " + text.text)
                    }
                    themedRootItem.destroy()
                }
            }
        }

        // The filter bar heads the list: in view when the page opens on more rows than fit,
        // and still in view when the list narrows (the window at its least width, a detail
        // open beside it), stacks its controls and the bar grows.
        function test_theFilterBarStaysInView() {
            root.height = 480
            const page = openTransactions()
            const list = find("transactionList", page)
            const controls = find("filterControls", page)
            tryCompare(page.transactions, "visibleCount", 10, asyncTimeout)
            waitForRendering(root)
            verify(list.contentHeight > list.height)
            compare(controls.mapToItem(list, 0, 0).y, 0)

            const oneLine = controls.height
            root.width = 980
            page.transactions.select(0)
            tryVerify(() => controls.height > oneLine, asyncTimeout)
            waitForRendering(root)
            compare(controls.mapToItem(list, 0, 0).y, 0)
        }

        // The list's scroll bar stands beside the rows, below the filter bar while that is
        // in view, so it never lies over the bar's controls; it still scrolls the list.
        function test_theScrollBarLeavesTheFilterBarFree() {
            root.height = 480
            const page = openTransactions()
            const list = find("transactionList", page)
            const bar = find("listScrollBar", page)
            tryCompare(page.transactions, "visibleCount", 10, asyncTimeout)
            waitForRendering(root)
            verify(list.contentHeight > list.height)
            verify(bar.visible)
            const exportButton = find("exportButton", page)
            const barTop = bar.mapToItem(root, 0, 0).y
            verify(barTop >= find("filterBar", page).mapToItem(root, 0, 0).y
                   + find("filterBar", page).height - 0.5, "the bar starts at " + barTop)
            verify(barTop >= exportButton.mapToItem(root, 0, exportButton.height).y)
            compare(bar.mapToItem(list, 0, bar.height).y, list.height)

            // Dragged down, the bar scrolls the list (the list's estimate of its length
            // changes as it builds rows, so the end is not a fixed place).
            const startY = list.contentY
            mousePress(bar, bar.width / 2, bar.height * bar.position + 4)
            mouseMove(bar, bar.width / 2, bar.height / 2)
            mouseMove(bar, bar.width / 2, bar.height - 1)
            mouseRelease(bar, bar.width / 2, bar.height - 1)
            tryVerify(() => list.contentY > startY + list.height / 2, asyncTimeout,
                      "the list stayed at " + list.contentY)
        }

        // Export opens the save panel on today's file name, each time afresh, where the last
        // export went. A whole path typed is used as it stands; a sub-folder's name typed
        // opens it; a sub-folder entered after typing a name keeps the name, and going up
        // again too; a file already there is
        // replaced only once the user says so; cancelling writes nothing.
        function test_exportSavesWhereThePanelSays() {
            const page = openTransactions()
            const proposed = "Vellamor transactions 2026-03-10.csv"
            const shownPanel = () => {
                click("exportButton", page)
                let panel = null
                tryVerify(() => (panel = FileChooser.shown()) !== null, asyncTimeout)
                compare(panel.windowTitle, "Export CSV")
                compare(FileChooser.name(panel), proposed)
                return panel
            }
            const saved = (name) => {
                tryVerify(() => AppModel.message.startsWith("Saved "), asyncTimeout)
                verify(AppModel.message.endsWith(" transactions to " + name + "."),
                       AppModel.message)
                AppModel.clearMessage()
            }
            transactionsFixture.makeFolder("exports/2026")

            let panel = shownPanel()
            verify(FileChooser.typeName(panel, transactionsFixture.filePath("March export.csv")))
            verify(FileChooser.click(panel, "Save"))
            saved("March export.csv")
            verify(transactionsFixture.fileText("March export.csv").length > 0)

            // A sub-folder's name typed opens it, as does a double click.
            panel = shownPanel()
            compare(FileChooser.folder(panel), transactionsFixture.filePath(""))
            verify(FileChooser.typeName(panel, "exports"))
            verify(FileChooser.press(panel, Qt.Key_Return))
            tryVerify(() => FileChooser.folder(panel) === transactionsFixture.filePath("exports"),
                      asyncTimeout)
            compare(FileChooser.name(panel), "")
            verify(FileChooser.typeName(panel, "typed export"))
            tryVerify(() => FileChooser.lists(panel, "2026"), asyncTimeout)
            verify(FileChooser.doubleClick(panel, "2026"))
            tryVerify(() => FileChooser.folder(panel) === transactionsFixture.filePath(
                          "exports/2026"), asyncTimeout)
            compare(FileChooser.name(panel), "typed export")
            verify(FileChooser.goUp(panel))
            tryVerify(() => FileChooser.folder(panel) === transactionsFixture.filePath("exports"),
                      asyncTimeout)
            compare(FileChooser.name(panel), "typed export")
            verify(FileChooser.click(panel, "Save"))
            saved("typed export.csv")
            verify(transactionsFixture.fileText("exports/typed export.csv").length > 0)
            compare(transactionsFixture.fileText("exports.csv"), "")

            panel = shownPanel()
            compare(FileChooser.folder(panel), transactionsFixture.filePath("exports"))
            verify(FileChooser.typeName(panel, "typed export.csv"))
            FileChooser.answerNextQuestion("Yes")
            verify(FileChooser.press(panel, Qt.Key_Return))
            compare(FileChooser.lastQuestion,
                    "typed export.csv already exists.\nDo you want to replace it?")
            saved("typed export.csv")

            panel = shownPanel()
            verify(FileChooser.click(panel, "Cancel"))
            tryVerify(() => FileChooser.shown() === null, asyncTimeout)
            compare(AppModel.message, "")
        }

        // Every opening of a pick list starts with an empty Find and the whole list, in the
        // filter bar's pills and in the detail's choice buttons alike.
        function test_aPickListOpensAfresh_data() {
            return [
                { tag: "pill", clearingRow: true },
                { tag: "choice", clearingRow: false },
            ]
        }

        function test_aPickListOpensAfresh(data) {
            const page = openTransactions()
            let opener = null
            let popover = null
            if (data.tag === "pill") {
                opener = find("pillButton", find("categoryPill", page))
                popover = find("pillPopover", find("categoryPill", page))
            } else {
                click("rowButton", row(page, "t-groc"))
                opener = find("categoryChoice", find("transactionDetail", page))
                popover = find("choicePopover", opener)
            }
            for (let round = 0; round < 2; ++round) {
                const label = "opening " + (round + 1)
                waitForRendering(root)
                mouseClick(opener)
                tryVerify(() => popover.opened, asyncTimeout)
                waitForRendering(popover.contentItem)
                const input = find("findInput", popover.contentItem)
                compare(input.text, "", label)
                verify(input.activeFocus, label)
                compare(find("optionAll", popover.contentItem).visible, data.clearingRow, label)
                const all = shownOptions(popover)
                verify(all > 1, label)
                typeText("din")
                tryVerify(() => shownOptions(popover) === 1, asyncTimeout, label)
                verify(!find("optionAll", popover.contentItem).visible, label)
                keyClick(Qt.Key_Escape)
                tryVerify(() => !popover.visible, asyncTimeout)
            }
        }

        // The option rows a popover's list shows, the clearing row aside.
        function shownOptions(popover) {
            let shown = 0
            const visit = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName.startsWith("option.") && child.visible)
                        ++shown
                    visit(child)
                }
            }
            visit(popover.contentItem)
            return shown
        }

        // The whole drawn note box takes a click, also below the text and in its margin,
        // and the keystrokes after it go into the note.
        function test_theNoteBoxTakesClicksEverywhere_data() {
            return [
                { tag: "lower part", x: 0.5, fromBottom: 8 },
                { tag: "bottom margin", x: 0.5, fromBottom: 2 },
                { tag: "left margin", x: 0, fromBottom: 10 },
            ]
        }

        function test_theNoteBoxTakesClicksEverywhere(data) {
            const page = openTransactions()
            click("rowButton", row(page, "t-groc"))
            const detail = find("transactionDetail", page)
            const box = find("noteField", detail)
            click("searchInput", page)
            waitForRendering(root)
            mouseClick(box, data.x === 0 ? 2 : box.width * data.x, box.height - data.fromBottom)
            verify(find("noteArea", detail).activeFocus)
            typeText("ok")
            compare(find("noteArea", detail).text, "ok")
            compare(TransactionsFilter.text, "")
        }

        // After "Clear search" the search field keeps the keyboard.
        function test_clearingTheSearchKeepsTheKeyboard() {
            const page = openTransactions()
            const model = page.transactions
            click("searchInput", page)
            typeText("whole")
            tryCompare(model, "visibleCount", 1, asyncTimeout)
            click("clearSearch", page)
            compare(TransactionsFilter.text, "")
            verify(find("searchInput", page).activeFocus)
            typeText("pay")
            compare(TransactionsFilter.text, "pay")
        }

        function test_closingTheDetail() {
            const page = openTransactions()
            click("rowButton", row(page, "t-pay"))
            verify(find("transactionDetail", page) !== null)
            click("detailClose", page)
            tryVerify(() => findChild(page, "transactionDetail") === null, asyncTimeout)
            compare(Navigation.selectedTransactionID, "")
        }

        function test_reviewModeAndClearFilters() {
            const page = openTransactions()
            const model = page.transactions
            click("pillSegment1", page)
            compare(TransactionsFilter.mode, TransactionsFilter.Review)
            tryCompare(model, "visibleCount", 4, asyncTimeout)
            verify(find("flagReason", row(page, "t-gadget")).visible)
            verify(!find("clearAll", page).visible)

            click("searchInput", page)
            typeText("zzz")
            tryVerify(() => find("noMatch", page).visible, asyncTimeout)
            compare(find("noMatchDetail", page).text, "Try a different filter or clear them all.")
            click("clearFilters", page)
            compare(TransactionsFilter.text, "")
            compare(TransactionsFilter.mode, TransactionsFilter.All)
            tryCompare(model, "visibleCount", 10, asyncTimeout)
        }

        function test_suggestionsAcceptAll() {
            const page = openTransactions()
            const model = page.transactions
            click("pillSegment2", page)
            compare(TransactionsFilter.mode, TransactionsFilter.Suggestions)
            tryCompare(model, "visibleCount", 1, asyncTimeout)
            click("accept", row(page, "t-local2"))
            tryCompare(model, "visibleCount", 0, asyncTimeout)
            verify(find("nothingLeft", page).visible)
            verify(!find("noMatch", page).visible)
            // The chosen mode stays offered while it is on.
            verify(findChild(page, "pillSegment2") !== null)
            verify(transactionsFixture.storedEdit("t-local2").indexOf('"categoryID":"dining"') >= 0)
        }

        // Accept all over more suggestions than one write takes: the button is busy, and says
        // how far it got, until every suggestion is saved; a second click meanwhile does
        // nothing.
        function test_acceptAllIsBusyUntilEverySuggestionIsSaved() {
            transactionsFixture.addSuggestions(2400)
            const page = openTransactions()
            const model = page.transactions
            click("pillSegment2", page)
            tryCompare(model, "visibleCount", 2401, asyncTimeout)
            const button = find("acceptAll", page)
            compare(button.text, "Accept all 2401")
            verify(button.enabled)
            verify(!find("acceptAllBusy", page).visible)
            const progress = []
            model.acceptingChanged.connect(() => progress.push(model.acceptProgress))

            // Another writer holds edits.json: the write waits, and the button shows it.
            transactionsFixture.holdEdits()
            click("acceptAll", page)
            tryVerify(() => !button.enabled, asyncTimeout)
            compare(button.text, "Accepting\u2026")
            verify(find("acceptAllBusy", page).visible)
            compare(find("acceptProgress", page).text, "0 of 2401 saved")
            waitForRendering(root)
            mouseClick(button)
            transactionsFixture.releaseEdits()

            tryVerify(() => find("nothingLeft", page).visible, asyncTimeout)
            verify(!model.accepting)
            verify(!find("acceptAllBusy", page).visible)
            compare(progress.filter(text => text !== ""),
                    ["0 of 2401 saved", "2000 of 2401 saved", "2401 of 2401 saved"])
            // Every one of them, and t-local1 filed by hand before.
            compare(transactionsFixture.storedCategoryCount("dining"), 2402)
        }
    }
}
