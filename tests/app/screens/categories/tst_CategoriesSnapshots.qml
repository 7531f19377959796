import QtQuick
import Vellamor
import "../fixtures"

// Pictures for people (PlanSnapshotCase.qml): "Categories & Rules" with a rule being
// written, with a category's colour menu open, and with the emoji grid of the lowest
// category in view open.
Item {
    id: stage
    width: 1320
    height: 900

    PlanSnapshotCase {
        name: "CategoriesSnapshots"
        stage: stage

        function test_categories() {
            shoot("Categories", item => {
                Navigation.selection = Screens.Categories
                waitForRendering(item)
                const screen = findChild(item, "categoriesScreen")
                screen.rules.ruleText = "corner cafe"
            })
        }

        function test_colourMenu() {
            shoot("CategoryColors", item => {
                Navigation.selection = Screens.Categories
                waitForRendering(item)
                const row = findChild(item, "categories.row.groceries")
                const button = findChild(item, "categories.menu.groceries")
                button.clicked()
                tryVerify(() => row.menu !== null && row.menu.opened, asyncTimeout)
                row.menu.itemAt(1).triggered()
                tryVerify(() => row.menu.itemAt(1).subMenu.opened, asyncTimeout)
            })
        }

        function test_emojiGrid() {
            shoot("EmojiGrid", item => {
                Navigation.selection = Screens.Categories
                waitForRendering(item)
                const scroller = findChild(item, "scaffoldScroller")
                const bottom = scroller.mapToItem(item, 0, scroller.height).y
                let lowest = null
                let lowestY = -1
                const workspace = JSON.parse(planFixture.workspaceFile("workspace.json"))
                for (const category of workspace.categories) {
                    const button = findChild(item, "categories.emoji." + category.id)
                    if (!button || !button.visible)
                        continue
                    const y = button.mapToItem(item, 0, button.height).y
                    if (y <= bottom && y > lowestY) {
                        lowest = button
                        lowestY = y
                    }
                }
                verify(lowest !== null)
                lowest.clicked()
                tryVerify(() => findChild(lowest, "categories.emojiPicker").opened, asyncTimeout)
            })
        }
    }
}
