import QtQuick
import QtTest
import Vellamor.UI

// The button styles, the pill picker, the theme swatch and the maker's pill.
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
