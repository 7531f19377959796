import QtQuick
import QtTest
import Vellamor
import Vellamor.UI

// The navigation rows' icon tiles: filled for the current screen where the theme fills
// selections, and an answer source's mark in place of the symbol.
Item {
    id: stage
    width: 400
    height: 300

    TestCase {
        id: testCase
        name: "NavIcon"
        when: windowShown

        Component {
            id: iconComponent
            NavIcon {}
        }

        function make(theme, dark, properties) {
            const icon = createTemporaryObject(iconComponent, stage, properties)
            icon.Vellamor.palette = Themes.palette(theme, dark)
            return icon
        }

        function alpha(color, value) {
            return Qt.rgba(color.r, color.g, color.b, value)
        }

        function test_tiles_data() {
            return [
                { tag: "afterhours selected", theme: VellamorTheme.Afterhours, dark: true,
                  selected: true, filled: true, glyph: "onAccent", radius: 7, white: 0.2 },
                { tag: "almanac selected", theme: VellamorTheme.Almanac, dark: false,
                  selected: true, filled: true, glyph: "contentBackground", radius: 5,
                  white: 0.14 },
                { tag: "evergreen selected keeps the plain tile", theme: VellamorTheme.Evergreen,
                  dark: false, selected: true, filled: false, radius: 7, tint: 0.14 },
                { tag: "afterhours not selected, dark", theme: VellamorTheme.Afterhours,
                  dark: true, selected: false, filled: false, radius: 7, tint: 0.2 },
            ]
        }

        function test_tiles(data) {
            const own = Qt.color("#0e9ac2")
            const icon = make(data.theme, data.dark,
                              { symbol: "chart.pie", color: own, selected: data.selected })
            const palette = icon.Vellamor.palette
            const tile = findChild(icon, "navTile")
            const symbol = findChild(icon, "navSymbol")
            compare(icon.width, 24)
            compare(icon.height, 24)
            compare(tile.radius, data.radius)
            verify(symbol.visible)
            verify(!findChild(icon, "navMark").visible)
            compare(symbol.text, Symbols.glyph("chart.pie"))
            compare(symbol.weight, Font.DemiBold)
            if (data.filled) {
                compare(tile.color, Qt.rgba(1, 1, 1, data.white))
                compare(symbol.color, palette[data.glyph])
            } else {
                compare(tile.color, alpha(own, data.tint))
                compare(symbol.color, own)
            }
        }

        function test_providerMarks_data() {
            return [
                { tag: "gemini, not selected: text tint", provider: AskProvider.Gemini,
                  selected: false, tint: "text" },
                { tag: "claude, not selected: own colours", provider: AskProvider.Claude,
                  selected: false, tint: undefined },
                { tag: "claude, selected: glyph colour", provider: AskProvider.Claude,
                  selected: true, tint: "onAccent" },
            ]
        }

        function test_providerMarks(data) {
            const icon = make(VellamorTheme.Afterhours, false,
                              { symbol: "sparkles", provider: data.provider,
                                selected: data.selected })
            const mark = findChild(icon, "navMark")
            verify(mark.visible)
            verify(!findChild(icon, "navSymbol").visible)
            compare(mark.size, 13)
            compare(mark.provider, data.provider)
            if (data.tint === undefined) {
                verify(!mark.tinted)
            } else {
                compare(mark.tint, icon.Vellamor.palette[data.tint])
            }
        }
    }
}
