import QtQuick
import QtTest
import VellamorTest
import Vellamor
import Vellamor.UI
import Vellamor.Categories

// "Categories & Rules" through the real root view on the planning workspace: a category
// added (trimmed, into the chosen group), an emoji chosen, a rule written with its live
// preview and added in front of the others; then the workspace file. A category's "Show
// transactions" opens the list narrowed to it.
Item {
    id: stage
    width: 1400
    height: 900

    Component {
        id: rootComponent

        Item {
            width: 1400
            height: 900
            Vellamor.palette: Themes.palette(VellamorTheme.Afterhours, true)

            ContentView {
                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "CategoriesScreen"
        when: windowShown

        property var root: null

        function find(name, within) {
            const item = findChild(within === undefined ? root : within, name)
            verify(item !== null, name + " not found")
            return item
        }

        function click(name) {
            const target = find(name)
            verify(target.visible, name + " is hidden")
            mouseClick(target)
            return target
        }

        function type(name, text) {
            const field = click(name)
            field.selectAll()
            for (const c of text)
                keyClick(c)
        }

        function choose(picker, value) {
            const button = click(picker)
            const popover = find("choicePopover", button)
            tryVerify(() => popover.opened, asyncTimeout)
            waitForRendering(popover.contentItem)
            // The list names its rows by position.
            const index = button.options.findIndex(o => o.value === value)
            verify(index >= 0, value + " is not offered")
            mouseClick(find("option." + index, popover.contentItem))
            tryVerify(() => !popover.visible, asyncTimeout)
        }

        function workspace() {
            return JSON.parse(planFixture.workspaceFile("workspace.json"))
        }

        function init() {
            Navigation.selection = Screens.Overview
            root = createTemporaryObject(rootComponent, stage)
            waitForRendering(root)
            click("nav.Categories & Rules")
            tryVerify(() => findChild(root, "categoriesScreen") !== null, asyncTimeout)
        }

        function paletteRows() {
            const rows = []
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    rows.push({ tag: Themes.rawValue(theme) + (dark ? "-dark" : "-light"),
                                palette: Themes.palette(theme, dark) })
                }
            }
            return rows
        }

        // A category's menu and its colour submenu draw in the page's theme, the colours
        // each with its swatch.
        function test_rowMenuAndItsColours_data() {
            return paletteRows()
        }

        function test_rowMenuAndItsColours(data) {
            root.Vellamor.palette = data.palette
            waitForRendering(root)
            const row = find("categories.row.groceries")
            click("categories.menu.groceries")
            tryVerify(() => row.menu.opened, asyncTimeout)
            waitForRendering(row.menu.contentItem)
            compare(LookCheck.popupFaults(root), [])
            const colours = row.menu.itemAt(1)
            compare(colours.text, "Color")
            mouseClick(colours)
            const submenu = colours.subMenu
            tryVerify(() => submenu.opened, asyncTimeout)
            waitForRendering(submenu.contentItem)
            compare(submenu.count, 6)
            for (let i = 0; i < submenu.count; ++i) {
                const swatch = findChild(submenu.itemAt(i), "menuSwatch")
                verify(swatch.visible, "Color " + (i + 1))
                compare(swatch.color, data.palette.category(i))
            }
            compare(LookCheck.popupFaults(root), [])
            submenu.close()
            row.menu.close()
            tryVerify(() => !row.menu.visible, asyncTimeout)
        }

        // The emoji grid of the lowest category in view opens above its button, whole and
        // inside the window.
        function test_emojiGridNearTheBottom_data() {
            return paletteRows()
        }

        function test_emojiGridNearTheBottom(data) {
            root.Vellamor.palette = data.palette
            waitForRendering(root)
            let lowest = null
            const scroller = find("scaffoldScroller")
            const bottom = scroller.mapToItem(root, 0, scroller.height).y
            for (const category of workspace().categories) {
                const button = findChild(root, "categories.emoji." + category.id)
                if (!button || !button.visible)
                    continue
                const y = button.mapToItem(root, 0, button.height).y
                if (y <= bottom && (!lowest || y > lowest.mapToItem(root, 0, lowest.height).y))
                    lowest = button
            }
            verify(lowest !== null)
            verify(lowest.mapToItem(root, 0, 0).y > root.height / 2, "no category low enough")
            mouseClick(lowest)
            const picker = find("categories.emojiPicker", lowest)
            tryVerify(() => picker.opened, asyncTimeout)
            waitForRendering(picker.contentItem)
            compare(LookCheck.popupFaults(root), [])
            picker.close()
            tryVerify(() => !picker.visible, asyncTimeout)
        }

        // The page makes a row's emoji grid and menu only when the row's button asks for
        // them: made for every row with the page, they held Ctrl+6 back for seconds.
        function test_rowPopupsAreMadeWhenAskedFor() {
            tryCompare(AppModel, "loading", false, asyncTimeout)
            waitForRendering(root)
            const ids = workspace().categories.map(c => c.id)
            verify(ids.length > 10)
            for (const id of ids) {
                const row = find("categories.row." + id)
                compare(row.menu, null, id + "'s menu is made with the page")
                compare(find("categories.emoji." + id).grid, null,
                        id + "'s emoji grid is made with the page")
            }
            compare(findChild(root, "categories.emojiChoice.0"), null)

            const emoji = click("categories.emoji.groceries")
            tryVerify(() => emoji.grid !== null && emoji.grid.visible, asyncTimeout)
            let choices = 0
            for (let i = 0; i < emoji.grid.children.length; ++i) {
                if (emoji.grid.children[i].objectName.startsWith("categories.emojiChoice."))
                    ++choices
            }
            compare(choices, find("categoriesScreen").categories.emojiChoices.length)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !find("categories.emojiPicker", emoji).visible, asyncTimeout)
            click("categories.menu.groceries")
            const row = find("categories.row.groceries")
            tryVerify(() => row.menu !== null && row.menu.opened, asyncTimeout)
            row.menu.close()
            for (const id of ids.filter(id => id !== "groceries")) {
                compare(find("categories.row." + id).menu, null)
                compare(find("categories.emoji." + id).grid, null)
            }
        }

        function test_showTransactionsOpensTheListNarrowed() {
            TransactionsFilter.clearFilters()
            TransactionsFilter.text = "a"
            const row = find("categories.row.dining")
            const scroller = find("scaffoldScroller")
            scroller.contentY = Math.max(0, row.mapToItem(scroller.contentItem, 0, 0).y - 100)
            waitForRendering(root)
            click("categories.menu.dining")
            const menu = find("categories.rowMenu", row)
            tryVerify(() => menu.opened, asyncTimeout)
            waitForRendering(menu.contentItem)
            mouseClick(find("categories.showTransactions", menu.contentItem))
            tryCompare(Navigation, "selection", Screens.Transactions, asyncTimeout)
            compare(TransactionsFilter.categoryID, "dining")
            compare(TransactionsFilter.text, "a")
            // The list opens with the category's pill set.
            tryVerify(() => findChild(root, "transactionsScreen") !== null, asyncTimeout)
            const pill = find("categoryPill", find("transactionsScreen"))
            tryCompare(find("pillText", pill), "text", "Dining", asyncTimeout)
            TransactionsFilter.clearFilters()
        }

        function test_categoriesAndRules() {
            compare(find("scaffoldTitle").text, "Categories & Rules")
            compare(find("scaffoldSubtitle").text, "15 categories in 4 groups · 2 rules")

            // A category, typed with blanks around it, into Essentials (the add panel is at
            // the foot of the page).
            const scroller = find("scaffoldScroller")
            scroller.contentY = scroller.contentHeight - scroller.height
            waitForRendering(root)
            type("categories.newCategory", "  Pets ")
            choose("categories.newCategoryGroup", "essentials")
            click("categories.addCategory")
            compare(find("categories.newCategory").text, "")
            tryVerify(() => workspace().categories.some(c => c.name === "Pets"), asyncTimeout)
            const pets = workspace().categories.find(c => c.name === "Pets")
            compare(pets.groupID, "essentials")
            compare(pets.symbol, "tag")
            compare(pets.colorIndex, 3)
            tryCompare(find("scaffoldSubtitle"), "text", "16 categories in 4 groups · 2 rules",
                       asyncTimeout)
            tryVerify(() => findChild(root, "categories.row." + pets.id) !== null, asyncTimeout)

            // An emoji for Groceries, once the list has settled after the new row.
            planFixture.waitForWrites()
            tryCompare(AppModel, "loading", false, asyncTimeout)
            scroller.contentY = 0
            waitForRendering(root)
            const emoji = click("categories.emoji.groceries")
            tryVerify(() => emoji.grid.visible && emoji.grid.children.length >= 40, asyncTimeout)
            let star = null
            for (let i = 0; i < emoji.grid.children.length; ++i) {
                if (emoji.grid.children[i].objectName === "categories.emojiChoice.39")
                    star = emoji.grid.children[i]
            }
            verify(star !== null)
            waitForRendering(emoji.grid)
            mouseClick(star)
            tryVerify(() => workspace().categories.find(c => c.id === "groceries").emoji
                      === "\u2B50\uFE0F", asyncTimeout)

            // A rule with its preview.
            type("rules.matchText", "corner cafe")
            tryCompare(find("rules.count"), "text", "Matches 11 existing transactions",
                       asyncTimeout)
            verify(find("rules.preview").visible)
            compare(find("rules.more").text, "and 7 more")
            choose("rules.category", "dining")
            // The visit filed under groceries by hand would stay there unless asked.
            tryCompare(find("rules.override"), "text", "Also change the 1 you filed by hand",
                       asyncTimeout)
            verify(find("rules.override").visible)
            click("rules.add")
            compare(find("rules.matchText").text, "")
            compare(find("rules.count").text, "")
            tryVerify(() => workspace().rules.length === 3, asyncTimeout)
            const rule = workspace().rules[0]
            compare(rule.matchText, "corner cafe")
            compare(rule.setCategoryID, "dining")
            verify(rule.enabled)
            verify(rule.rename === undefined)
            tryVerify(() => findChild(root, "rules.card." + rule.id) !== null, asyncTimeout)
            tryCompare(find("rules.summary." + rule.id), "text", "→ Dining · 11 matches",
                       asyncTimeout)
        }
    }
}
