import QtQuick
import QtQuick.Layouts
import QtTest
import Vellamor.UI

// Inline amounts and the headline amount in each theme. Runs in US English.
Item {
    id: stage
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "MoneyText"
        when: windowShown

        Component {
            id: moneyComponent
            MoneyText {}
        }

        Component {
            id: heroComponent
            HeroMoney {}
        }

        Component {
            id: narrowRow

            RowLayout {
                width: 120
                spacing: 8
                property alias name: name
                property alias amount: amount

                Text {
                    id: name
                    text: "A merchant with a very long name indeed"
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                }

                MoneyText {
                    id: amount
                    value: "-123456.78"
                    cents: true
                }
            }
        }

        function paletteOf(theme, dark) {
            return Themes.palette(theme, dark)
        }

        function test_textAndColour_data() {
            return [
                { tag: "zero, coloured and signed", value: "0", cents: false, signed: true,
                  colored: true, text: "$0", role: "text" },
                { tag: "zero with cents", value: "0", cents: true, signed: true, colored: true,
                  text: "$0.00", role: "text" },
                { tag: "money out, coloured", value: "-42.10", cents: false, signed: false,
                  colored: true, text: "\u2212$42", role: "negative" },
                { tag: "money out, signed only", value: "-42.10", cents: false, signed: true,
                  colored: false, text: "\u2212$42", role: "text" },
                { tag: "money in, signed only", value: "42.10", cents: false, signed: true,
                  colored: false, text: "+$42", role: "positive" },
                { tag: "money in, plain", value: "42.10", cents: true, signed: false,
                  colored: false, text: "$42.10", role: "text" },
            ]
        }

        function test_textAndColour(data) {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const palette = paletteOf(theme, dark)
                    const money = createTemporaryObject(moneyComponent, stage, {
                        value: data.value, cents: data.cents, signed: data.signed,
                        colored: data.colored
                    })
                    money.Vellamor.palette = palette
                    compare(money.text, data.text)
                    compare(money.color, palette.readable(palette[data.role]))
                    compare(money.lineCount, 1)
                }
            }
        }

        function test_figuresFollowTheTheme_data() {
            return [
                { tag: "afterhours", theme: VellamorTheme.Afterhours, family: "JetBrains Mono",
                  weight: Font.Medium, spacing: -0.5 },
                { tag: "evergreen", theme: VellamorTheme.Evergreen, family: "Lato",
                  weight: Font.DemiBold, spacing: 0 },
                { tag: "almanac", theme: VellamorTheme.Almanac, family: "Linux Libertine O",
                  weight: Font.DemiBold, spacing: 0 },
            ]
        }

        function test_figuresFollowTheTheme(data) {
            const money = createTemporaryObject(moneyComponent, stage, { value: "12", size: 15 })
            money.Vellamor.palette = paletteOf(data.theme, false)
            compare(money.font.family, data.family)
            compare(money.font.weight, data.weight)
            compare(money.font.pixelSize, 15)
            compare(money.font.letterSpacing, data.spacing)
        }

        function test_excludedAmountIsStruckThrough() {
            const money = createTemporaryObject(moneyComponent, stage, {
                value: "-5", cents: true, signed: true, struckThrough: true
            })
            const strike = findChild(money, "strike")
            verify(strike.visible)
            compare(strike.color, money.color)
            compare(strike.width, money.implicitWidth)
            verify(strike.y > 0 && strike.y < money.baselineOffset)
            money.struckThrough = false
            verify(!strike.visible)
        }

        function test_amountKeepsItsWidthInANarrowRow() {
            const row = createTemporaryObject(narrowRow, stage)
            waitForRendering(row)
            verify(row.amount.width >= row.amount.implicitWidth)
            verify(row.name.width < row.name.implicitWidth)
            compare(row.amount.text, "\u2212$123,456.78")
        }

        function test_heroSplitsItsCents_data() {
            return [
                { tag: "dollars and cents", value: "1234.5", whole: "$1,234", cents: ".50",
                  label: "$1,234.50" },
                { tag: "minus stays with the whole part", value: "-12.3", whole: "\u2212$12",
                  cents: ".30", label: "\u2212$12.30" },
            ]
        }

        function test_heroSplitsItsCents(data) {
            const hero = createTemporaryObject(heroComponent, stage,
                                               { value: data.value, size: 40 })
            const palette = paletteOf(VellamorTheme.Evergreen, true)
            hero.Vellamor.palette = palette
            const whole = findChild(hero, "heroWhole")
            const cents = findChild(hero, "heroCents")
            compare(whole.text, data.whole)
            compare(cents.text, data.cents)
            verify(cents.visible)
            compare(hero.Accessible.name, data.label)
            compare(whole.font.pixelSize, 40)
            compare(whole.font.weight, Font.DemiBold)
            compare(cents.font.pixelSize, 20)
            compare(cents.font.weight, Font.Medium)
            compare(whole.color, palette.text)
            compare(cents.color, palette.secondaryText)
            // One baseline.
            compare(cents.y + cents.baselineOffset, whole.y + whole.baselineOffset)
            compare(cents.x, whole.implicitWidth)
        }

        function test_heroTracking_data() {
            return [
                { tag: "afterhours", theme: VellamorTheme.Afterhours, whole: -2.0 },
                { tag: "evergreen", theme: VellamorTheme.Evergreen, whole: -0.5 },
                { tag: "almanac", theme: VellamorTheme.Almanac, whole: -0.5 },
            ]
        }

        function test_heroTracking(data) {
            const hero = createTemporaryObject(heroComponent, stage, { value: "10" })
            hero.Vellamor.palette = paletteOf(data.theme, false)
            compare(findChild(hero, "heroWhole").font.letterSpacing, data.whole)
            compare(findChild(hero, "heroCents").font.letterSpacing, 0)
        }

        function test_heroShrinksToHalfAtMost() {
            const hero = createTemporaryObject(heroComponent, stage, { value: "1234567.89" })
            const natural = hero.implicitWidth
            hero.width = natural * 0.8
            fuzzyCompare(hero.shrink, 0.8, 0.001)
            hero.width = natural * 0.2
            compare(hero.shrink, 0.5)
            hero.width = natural * 2
            compare(hero.shrink, 1)
        }
    }
}
