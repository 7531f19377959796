import QtQuick
import Vellamor
import "../fixtures"

// Pictures for people (PlanSnapshotCase.qml): "Categories & Rules" with a rule being
// written.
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
    }
}
