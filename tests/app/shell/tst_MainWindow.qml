import QtQuick
import QtQuick.Controls
import QtTest
import VellamorTest
import Vellamor
import Vellamor.UI

// The window itself on the shell's test workspace: a theme chosen in Settings repaints the
// running window at once, the menus show their items' names and shortcuts as written, and
// a file panel and a tooltip draw in the theme (pictures FilePanel-<theme>-<light|dark>.png
// and ToolTip-… in `snapshotFolder`).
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

    TestCase {
        id: testCase
        name: "MainWindow"
        when: windowShown

        property var window: null

        function init() {
            VellamorPreferences.theme = VellamorTheme.Afterhours
            VellamorPreferences.appearance = VellamorAppearance.Light
            Navigation.selection = Screens.Overview
            window = createTemporaryObject(windowComponent, testCase)
            verify(window !== null)
            tryVerify(() => window.active || window.visible, asyncTimeout)
            waitForRendering(window.contentItem)
        }

        function find(root, name) {
            const item = findChild(root, name)
            verify(item !== null, name + " not found")
            return item
        }

        // The page's background and the title's colour come from the chosen palette.
        function test_aThemeCardRepaintsTheWindowAtOnce_data() {
            return [
                { tag: "evergreen", theme: VellamorTheme.Evergreen },
                { tag: "almanac", theme: VellamorTheme.Almanac },
            ]
        }

        function test_aThemeCardRepaintsTheWindowAtOnce(data) {
            Navigation.selection = Screens.Settings
            const content = find(window.contentItem, "contentView")
            tryVerify(() => findChild(content, "settingsScreen") !== null, asyncTimeout)
            const page = findChild(content, "settingsScreen")
            const card = find(page, "theme." + data.tag)
            const scroller = find(page, "scaffoldScroller")
            scroller.contentY = Math.max(0, card.mapToItem(scroller.contentItem, 0, 0).y - 40)
            waitForRendering(window.contentItem)
            mouseClick(card)
            compare(VellamorPreferences.theme, data.theme)

            // The sidebar's ground and the title's ink are the chosen theme's.
            const chosen = Themes.palette(data.theme, false)
            const sidebar = find(content, "sidebarColumn")
            tryVerify(() => Qt.colorEqual(sidebar.color, chosen.background), asyncTimeout)
            verify(Qt.colorEqual(find(page, "scaffoldTitle").color, chosen.text))
            verify(Qt.colorEqual(window.color, chosen.contentBackground))

            // The dark mode as well, and a screen opened afterwards draws with it.
            VellamorPreferences.appearance = VellamorAppearance.Dark
            const dark = Themes.palette(data.theme, true)
            tryVerify(() => Qt.colorEqual(sidebar.color, dark.background), asyncTimeout)
            Navigation.selection = Screens.Budgets
            tryVerify(() => findChild(content, "screen.Budgets").item !== null, asyncTimeout)
            verify(Qt.colorEqual(
                       find(findChild(content, "screen.Budgets").item, "scaffoldTitle").color,
                       dark.text))
        }

        // The export panel is Qt Widgets' chooser over the window, modal to it, titled, and
        // drawn in each theme while the window runs; the window has the keyboard again once
        // it closes.
        function test_theFilePanelDrawsInTheTheme() {
            Navigation.selection = Screens.Transactions
            const content = find(window.contentItem, "contentView")
            tryVerify(() => findChild(content, "exportButton") !== null, asyncTimeout)
            const exportButton = findChild(content, "exportButton")
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    VellamorPreferences.theme = theme
                    VellamorPreferences.appearance = dark ? VellamorAppearance.Dark
                                                          : VellamorAppearance.Light
                    const palette = Themes.palette(theme, dark)
                    tryVerify(() => Qt.colorEqual(window.color, palette.contentBackground),
                              asyncTimeout)
                    const name = Themes.rawValue(theme) + "-" + (dark ? "dark" : "light")

                    mouseClick(exportButton)
                    let panel = null
                    tryVerify(() => (panel = FileChooser.shown()) !== null, asyncTimeout)
                    compare(panel.objectName, "exportDialog")
                    compare(panel.windowTitle, "Export CSV")
                    verify(FileChooser.modalTo(panel, window.contentItem), name)
                    verify(Qt.colorEqual(FileChooser.ground(panel), palette.surface), name)
                    verify(Qt.colorEqual(FileChooser.ink(panel), palette.text), name)
                    verify(FileChooser.savePicture(panel, snapshotFolder + "/FilePanel-" + name
                                                   + ".png"))
                    // Typing in the panel takes the keyboard; closed, it gives it back.
                    verify(FileChooser.typeName(panel, "March.csv"))
                    verify(!FileChooser.hasKeyboard(window.contentItem))
                    verify(FileChooser.click(panel, "Cancel"))
                    tryVerify(() => FileChooser.shown() === null, asyncTimeout)
                    tryVerify(() => FileChooser.hasKeyboard(window.contentItem), asyncTimeout)
                }
            }
        }

        // A tooltip, first shown in the theme the window opened with, draws in each theme
        // chosen afterwards while the window runs.
        function test_aTooltipFollowsTheTheme() {
            const sync = find(window.contentItem, "sidebarSync")
            const overlay = window.Overlay.overlay
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    VellamorPreferences.theme = theme
                    VellamorPreferences.appearance = dark ? VellamorAppearance.Dark
                                                          : VellamorAppearance.Light
                    const palette = Themes.palette(theme, dark)
                    tryVerify(() => Qt.colorEqual(window.color, palette.contentBackground),
                              asyncTimeout)
                    const name = Themes.rawValue(theme) + "-" + (dark ? "dark" : "light")

                    mouseMove(sync)
                    tryVerify(() => sync.ToolTip.toolTip !== null
                              && sync.ToolTip.toolTip.opened, asyncTimeout, name)
                    const tip = sync.ToolTip.toolTip
                    waitForRendering(window.contentItem)
                    compare(tip.contentItem.text, "Sync banks now (Ctrl+R)")
                    verify(Qt.colorEqual(tip.background.color, palette.surface)
                           && Qt.colorEqual(tip.contentItem.color, palette.text),
                           name + ": " + tip.contentItem.color + " on " + tip.background.color)
                    compare(LookCheck.popupFaults(overlay), [], name)
                    grabImage(overlay.parent).save(snapshotFolder + "/ToolTip-" + name + ".png")
                    mouseMove(window.contentItem, window.width - 2, window.height - 2)
                    tryVerify(() => !tip.visible, asyncTimeout, name)
                }
            }
        }

        // The window, its frame included, and its least size lie within the screen's
        // available area. app.shell.quick.MainWindowOnAScaledScreen runs this at scale 2 on
        // a 1600×1000 screen, an 800×500 area.
        function test_theWindowFitsItsScreen() {
            const area = shellFixture.availableArea(window)
            verify(area.width > 0 && area.height > 0, "no screen area: " + area)
            const frame = shellFixture.frameGeometry(window)
            verify(frame.x >= area.x && frame.y >= area.y
                   && frame.x + frame.width <= area.x + area.width
                   && frame.y + frame.height <= area.y + area.height,
                   "the window " + frame + " outside " + area)
            // Within that, the window opens at its usual size and keeps its usual least
            // size as far as the room left beside its frame allows.
            const roomWidth = area.width - (frame.width - window.width)
            const roomHeight = area.height - (frame.height - window.height)
            compare(window.width, Math.min(1280, roomWidth))
            compare(window.height, Math.min(820, roomHeight))
            compare(window.minimumWidth, Math.min(980, roomWidth))
            compare(window.minimumHeight, Math.min(640, roomHeight))
        }

        // Each item shows its name as written, an ampersand as such, and its shortcut.
        function test_menuItemsShowTheirNamesAndShortcuts_data() {
            return [
                { tag: "sync", menu: 0, index: 0, text: "Sync Banks Now", shortcut: "Ctrl+R" },
                { tag: "import", menu: 0, index: 1, text: "Import CSV\u2026", shortcut: "" },
                { tag: "settings", menu: 0, index: 3, text: "Settings\u2026", shortcut: "Ctrl+," },
                { tag: "quit", menu: 0, index: 5, text: "Quit Vellamor", shortcut: "Ctrl+Q" },
                { tag: "overview", menu: 1, index: 0, text: "Overview", shortcut: "Ctrl+1" },
                { tag: "categories", menu: 1, index: 5, text: "Categories & Rules",
                  shortcut: "Ctrl+6" },
                { tag: "ask", menu: 1, index: 8, text: "Ask Vellamor", shortcut: "Ctrl+9" },
            ]
        }

        function test_menuItemsShowTheirNamesAndShortcuts(data) {
            const menu = find(window, "menuBar").menuAt(data.menu)
            menu.open()
            tryVerify(() => menu.opened, asyncTimeout)
            const item = menu.itemAt(data.index)
            waitForRendering(item)
            const name = find(item, "menuItemText")
            compare(name.text, data.text)
            verify(name.visible && name.width >= name.implicitWidth, data.text + " cut short")
            const shortcut = find(item, "menuItemShortcut")
            compare(shortcut.visible, data.shortcut !== "")
            compare(shortcut.text, data.shortcut)
            menu.close()
            tryVerify(() => !menu.visible, asyncTimeout)
        }
    }
}
