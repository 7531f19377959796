import QtQuick
import QtTest
import Vellamor
import Vellamor.UI

// Pictures for people, not a comparison: each dashboard screen on a generated workspace
// (the small test workspace when this build has no generator), whole (not cut by the
// window), in every theme, light and dark, saved as <Screen>-<theme>-<light|dark>.png in
// `snapshotFolder` (snapshots/screens in the build folder).
Item {
    id: stage
    width: 1160
    height: 2400

    Component {
        id: sheet

        Rectangle {
            property url source
            width: 1100
            height: 900
            color: Vellamor.palette.contentBackground

            Loader {
                id: loader
                objectName: "sheetLoader"
                anchors.fill: parent
                source: parent.source
            }
        }
    }

    TestCase {
        name: "DashboardSnapshots"
        when: windowShown

        function initTestCase() {
            dashboardFixture.open("generated")
        }

        function openFirstAccount(screen) {
            const list = findChild(screen, "accountsList")
            for (let i = 0; i < list.children.length; ++i) {
                const id = list.children[i].accountID
                if (id !== undefined) {
                    screen.accounts.toggle(id)
                    tryVerify(() => findChild(list.children[i], "accountDetails").visible)
                    return
                }
            }
        }

        function test_snapshots_data() {
            return [{ tag: "Overview", screen: Screens.Overview },
                    { tag: "Accounts", screen: Screens.Accounts },
                    { tag: "Investments", screen: Screens.Investments },
                    { tag: "CashFlow", screen: Screens.CashFlow },
                    { tag: "Recurring", screen: Screens.Recurring }]
        }

        function test_snapshots(data) {
            const source = ScreenDirectory.source(data.screen)
            verify(String(source) !== "", data.tag + " is not in this build")
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const item = createTemporaryObject(sheet, stage, { source: source })
                    item.Vellamor.palette = Themes.palette(theme, dark)
                    const screen = findChild(item, "sheetLoader").item
                    tryVerify(() => screen.ready, 10000, data.tag + " never became ready")
                    // The accounts page with its first row open, as after a click.
                    if (data.screen === Screens.Accounts)
                        openFirstAccount(screen)
                    // The whole page: the frame's header and its content at full height.
                    wait(50)
                    const header = findChild(screen, "scaffoldHeader")
                    const page = findChild(screen, "scaffoldPage")
                    item.height = Math.min(stage.height, header.height + page.implicitHeight + 40)
                    waitForRendering(item)
                    grabImage(item).save(snapshotFolder + "/" + data.tag + "-"
                                         + Themes.rawValue(theme) + "-"
                                         + (dark ? "dark" : "light") + ".png")
                    item.destroy()
                }
            }
        }
    }
}
