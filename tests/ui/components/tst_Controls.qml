import QtQuick
import QtQuick.Controls
import QtTest
import Vellamor.UI
import VellamorTest

// The button styles, the pill picker, the theme swatch, the maker's pill, the pick list's
// popover and the menus.
Item {
    id: stage
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "Controls"
        when: windowShown

        Component {
            id: primaryComponent
            PrimaryButtonStyle {
                text: "Build my budgets"
                symbol: "sparkles"
            }
        }

        Component {
            id: secondaryComponent
            SecondaryButtonStyle {
                text: "Export CSV"
            }
        }

        Component {
            id: pickerComponent
            PillPicker {
                property var chosen: []
                options: [
                    { value: 30, title: "30D" },
                    { value: 90, title: "90D" },
                    { value: 365, title: "1Y" },
                ]
                selection: 90
                onActivated: value => {
                    chosen = chosen.concat([value])
                    selection = value
                }
            }
        }

        // A pick list's button where the case puts it on the stage.
        Component {
            id: choiceComponent
            Item {
                property alias button: choiceButton
                property real buttonY: 0
                width: 800
                height: 600

                ChoiceButton {
                    id: choiceButton
                    x: 300
                    y: parent.buttonY
                    options: [
                        { value: "groceries", title: "Groceries", emoji: "🛒" },
                        { value: "dining", title: "Dining", emoji: "🍔" },
                        { value: "home", title: "Home", emoji: "🏠" },
                        { value: "health", title: "Health", emoji: "💊" },
                        { value: "travel", title: "Travel", emoji: "✈️" },
                    ]
                    selection: "dining"
                }
            }
        }

        Component {
            id: menuComponent
            Item {
                id: menuHost
                property alias button: menuButton
                property alias menu: menu
                property bool monthOnly: false
                width: 800
                height: 600

                Rectangle {
                    id: menuButton
                    x: 40
                    y: 40
                    width: 28
                    height: 28
                    color: Vellamor.palette.surface

                    MenuStyle {
                        id: menu
                        MenuItemStyle { text: "Edit amount…" }
                        MenuItemStyle {
                            objectName: "usual"
                            text: "Use the usual amount in December"
                            visible: menuHost.monthOnly
                            height: visible ? implicitHeight : 0
                        }
                        MenuItemStyle {
                            objectName: "rollover"
                            text: "Roll over leftover money"
                            checkable: true
                            checked: true
                        }
                        MenuItemStyle {
                            objectName: "swatch"
                            text: "Color 3"
                            swatch: Vellamor.palette.category(2)
                        }
                        MenuItemStyle {
                            objectName: "remove"
                            text: "Remove budget"
                            destructive: true
                        }
                        Action {
                            text: "Sync Banks Now"
                            shortcut: "Ctrl+R"
                        }
                    }
                }
            }
        }

        Component {
            id: swatchComponent
            ThemeSwatch {}
        }

        Component {
            id: productPillComponent
            HarrowfenProductPill {}
        }

        function make(component, theme, dark, properties) {
            const item = createTemporaryObject(component, stage, properties || {})
            item.Vellamor.palette = Themes.palette(theme, dark)
            return item
        }

        function test_primaryButton_data() {
            return [
                { tag: "afterhours", theme: VellamorTheme.Afterhours, fill: "accent",
                  label: "onAccent" },
                { tag: "evergreen", theme: VellamorTheme.Evergreen, fill: "accent",
                  label: "onAccent" },
                { tag: "almanac", theme: VellamorTheme.Almanac, fill: "text",
                  label: "contentBackground" },
            ]
        }

        function test_primaryButton(data) {
            for (const dark of [false, true]) {
                const button = make(primaryComponent, data.theme, dark)
                const palette = button.Vellamor.palette
                const fill = findChild(button, "buttonFill").color
                compare(fill, palette.legibleFill(palette[data.fill], palette[data.label]))
                verify(Themes.contrast(findChild(button, "buttonText").color, fill) >= 4.5)
                if (!(data.theme === VellamorTheme.Afterhours && dark))
                    compare(fill, palette[data.fill])
                compare(findChild(button, "buttonText").color, palette[data.label])
                compare(findChild(button, "buttonSymbol").color, palette[data.label])
                compare(findChild(button, "buttonText").font.pixelSize, 13)
                compare(findChild(button, "buttonText").font.weight, Font.DemiBold)
                compare(button.leftPadding, 14)
                compare(button.topPadding, 7)
                compare(button.height,
                        findChild(button, "buttonText").parent.implicitHeight + 14)
                compare(findChild(button, "buttonFill").radius, button.height / 2)
            }
        }

        function test_secondaryButtonIsAlikeInEveryTheme() {
            for (const theme of Themes.allThemes) {
                const button = make(secondaryComponent, theme, false)
                const palette = button.Vellamor.palette
                const fill = findChild(button, "buttonFill")
                compare(fill.color, palette.surface)
                compare(fill.border.color, palette.line)
                compare(fill.border.width, 1)
                compare(findChild(button, "buttonText").color, palette.text)
                verify(!findChild(button, "buttonSymbol").visible)
            }
        }

        function test_heldButtonsAreDimmed_data() {
            return [{ tag: "primary", component: primaryComponent },
                    { tag: "secondary", component: secondaryComponent }]
        }

        function test_heldButtonsAreDimmed(data) {
            const button = make(data.component, VellamorTheme.Evergreen, false)
            let clicks = 0
            button.clicked.connect(() => ++clicks)
            compare(button.opacity, 1)
            mousePress(button)
            compare(button.opacity, 0.8)
            mouseRelease(button)
            compare(button.opacity, 1)
            compare(clicks, 1)
        }

        function test_pickerShowsTheSelection_data() {
            return [
                { tag: "afterhours", theme: VellamorTheme.Afterhours, fill: "accent",
                  title: "onAccent" },
                { tag: "almanac", theme: VellamorTheme.Almanac, fill: "text",
                  title: "contentBackground" },
            ]
        }

        function test_pickerShowsTheSelection(data) {
            const picker = make(pickerComponent, data.theme, true)
            const palette = picker.Vellamor.palette
            compare(findChild(picker, "pickerCapsule").color, palette.surface)
            const selected = findChild(picker, "pillSegment1")
            const other = findChild(picker, "pillSegment0")
            verify(selected.selected)
            verify(!other.selected)
            compare(findChild(selected, "pillFill").color, palette[data.fill])
            verify(findChild(selected, "pillFill").visible)
            verify(!findChild(other, "pillFill").visible)
            compare(findChild(selected, "pillTitle").color, palette[data.title])
            compare(findChild(other, "pillTitle").color, palette.secondaryText)
            compare(findChild(other, "pillTitle").font.pixelSize, 11)
            compare(findChild(other, "pillTitle").font.weight, Font.Bold)
            verify(selected.Accessible.checked)
            verify(!other.Accessible.checked)
            compare(other.leftPadding, 10)
            compare(other.topPadding, 4)
        }

        function test_choosingSegments() {
            const picker = make(pickerComponent, VellamorTheme.Evergreen, false,
                                { selection: 7 })
            for (let i = 0; i < 3; ++i) verify(!findChild(picker, "pillSegment" + i).selected)
            mouseClick(findChild(picker, "pillSegment2"))
            compare(picker.chosen, [365])
            verify(findChild(picker, "pillSegment2").selected)
            // Choosing the selected segment writes the same value again.
            mouseClick(findChild(picker, "pillSegment2"))
            compare(picker.chosen, [365, 365])
            // The whole capsule takes the click, not only the title.
            const segment = findChild(picker, "pillSegment0")
            mouseClick(segment, 2, segment.height - 2)
            compare(picker.chosen, [365, 365, 30])
        }

        function test_emptyPickerIsOnlyItsCapsule() {
            const picker = make(pickerComponent, VellamorTheme.Afterhours, false, { options: [] })
            compare(picker.width, 4)
            compare(picker.height, 4)
        }

        function test_swatchDrawsItsOwnTheme() {
            // Inside an afterhours window, an evergreen swatch keeps evergreen's colours.
            const swatch = make(swatchComponent, VellamorTheme.Afterhours, true,
                                { theme: VellamorTheme.Evergreen, dark: false })
            const palette = Themes.palette(VellamorTheme.Evergreen, false)
            compare(swatch.width, 46)
            compare(swatch.height, 38)
            const card = findChild(swatch, "swatchCard")
            compare(card.color, palette.contentBackground)
            compare(card.border.color, palette.line)
            compare(card.radius, 6)
            compare(findChild(swatch, "swatchTitleBar").color, palette.accent)
            for (let i = 0; i < 4; ++i) {
                const bar = findChild(swatch, "swatchBar" + i)
                compare(bar.color, palette.category(i))
                compare(bar.height, 6 + 3 * i)
                compare(bar.width, 4)
            }
            compare(findChild(swatch, "swatchPanel").color, palette.surface)
            swatch.dark = true
            compare(card.color, Themes.palette(VellamorTheme.Evergreen, true).contentBackground)
            verify(swatch.Accessible.ignored)
        }

        // The popover opens below its button where there is room, above it near the
        // window's bottom, and never over it or out of the window.
        function test_popoverStaysInTheWindowBesideItsButton_data() {
            return [
                { tag: "near the top", y: 20, above: false },
                { tag: "in the middle", y: 250, above: false },
                { tag: "near the bottom", y: stage.height - 40, above: true },
            ]
        }

        function test_popoverStaysInTheWindowBesideItsButton(data) {
            for (const theme of Themes.allThemes) {
                const page = make(choiceComponent, theme, theme === VellamorTheme.Afterhours,
                                  { buttonY: data.y })
                const button = page.button
                mouseClick(button)
                const popover = findChild(button, "choicePopover")
                tryVerify(() => popover.opened, asyncTimeout)
                waitForRendering(popover.contentItem)
                compare(popover.opensAbove, data.above, Themes.rawValue(theme))
                compare(LookCheck.popupFaults(page), [], Themes.rawValue(theme))
                popover.close()
                tryVerify(() => !popover.visible, asyncTimeout)
            }
        }

        // Menus draw in the page's theme, legible, as wide as their widest shown item (one
        // shown later too), with a visible check box, a colour swatch, a destructive item
        // and an action's shortcut.
        function test_menusAreThemedAndFitTheirItems_data() {
            const rows = []
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    rows.push({ tag: Themes.rawValue(theme) + (dark ? "-dark" : "-light"),
                                theme: theme, dark: dark })
                }
            }
            return rows
        }

        function test_menusAreThemedAndFitTheirItems(data) {
            const host = make(menuComponent, data.theme, data.dark)
            const palette = host.Vellamor.palette
            for (const monthOnly of [false, true]) {
                host.monthOnly = monthOnly
                host.menu.popup(host.button, 0, host.button.height)
                tryVerify(() => host.menu.opened, asyncTimeout)
                waitForRendering(host.menu.contentItem)
                compare(LookCheck.popupFaults(host), [], "month only: " + monthOnly)

                const check = findChild(host.menu.itemAt(2), "menuCheck")
                verify(check.visible)
                verify(Themes.contrast(check.color, palette.surface) >= 3)
                const swatch = findChild(host.menu.itemAt(3), "menuSwatch")
                verify(swatch.visible)
                compare(swatch.color, palette.category(2))
                verify(!findChild(host.menu.itemAt(2), "menuSwatch").visible)
                compare(findChild(host.menu.itemAt(4), "menuItemText").color,
                        palette.readableOn(palette.negative, palette.surface))
                compare(findChild(host.menu.itemAt(5), "menuItemShortcut").text, "Ctrl+R")
                host.menu.close()
                tryVerify(() => !host.menu.visible, asyncTimeout)
            }
            // Unchecked, the box still shows its outline.
            host.menu.itemAt(2).checked = false
            const box = findChild(host.menu.itemAt(2), "menuCheck")
            verify(Themes.contrast(box.border.color, palette.surface) >= 3)
        }

        function test_productPillIsTheSameEverywhere() {
            let size
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const pill = make(productPillComponent, theme, dark)
                    compare(findChild(pill, "pillCapsule").color, Qt.color("#0B0E16"))
                    compare(findChild(pill, "pillCapsule").border.color, Qt.color("#1D2230"))
                    compare(findChild(pill, "pillText").color, Qt.color("#FFFFFF"))
                    compare(findChild(pill, "pillText").text, "A Harrowfen Product")
                    compare(pill.objectName, "settings.harrowfenProduct")
                    compare(pill.leftPadding, 10)
                    compare(pill.rightPadding, 16)
                    compare(pill.topPadding, 9)
                    if (size === undefined) size = Qt.size(pill.width, pill.height)
                    compare(Qt.size(pill.width, pill.height), size)
                }
            }
        }
    }
}
