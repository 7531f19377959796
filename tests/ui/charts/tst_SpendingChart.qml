import QtQuick
import QtTest
import Vellamor.UI
import "ChartTestSupport.js" as Support

// The spending chart with fixture months in every theme and mode.
TestCase {
    id: testCase
    name: "SpendingChart"
    when: windowShown
    width: 500
    height: 400

    Component {
        id: themed

        Item {
            property alias chart: chart
            property int theme
            property bool dark
            width: 440
            height: 300
            Vellamor.palette: Themes.palette(theme, dark)

            SpendingChart {
                id: chart
                width: parent.width
            }
        }
    }

    function make(theme, dark, month, compact) {
        const host = createTemporaryObject(themed, testCase, { theme: theme, dark: dark })
        host.chart.compact = !!compact
        host.chart.series = charts.spending(month)
        return host.chart
    }

    function themes() {
        return [
            { tag: "afterhours light", theme: VellamorTheme.Afterhours, dark: false },
            { tag: "afterhours dark", theme: VellamorTheme.Afterhours, dark: true },
            { tag: "evergreen light", theme: VellamorTheme.Evergreen, dark: false },
            { tag: "evergreen dark", theme: VellamorTheme.Evergreen, dark: true },
            { tag: "almanac light", theme: VellamorTheme.Almanac, dark: false },
            { tag: "almanac dark", theme: VellamorTheme.Almanac, dark: true }
        ]
    }

    function test_emptyMonthOnlySaysSo_data() { return themes() }
    function test_emptyMonthOnlySaysSo(data) {
        const chart = make(data.theme, data.dark, "empty")
        const empty = Support.findAll(chart, "spendingEmpty")
        compare(empty.length, 1)
        compare(empty[0].text, "No spending yet this month.")
        compare(empty[0].color, Themes.palette(data.theme, data.dark).secondaryText)
        verify(chart.height >= 80)
        for (const name of ["spendingDonut", "spendingBar", "legendCell", "ruleEntry"])
            compare(Support.findAll(chart, name).length, 0, name)
    }

    function test_slicesInEachLook_data() { return themes() }
    function test_slicesInEachLook(data) {
        const chart = make(data.theme, data.dark, "many")
        const palette = Themes.palette(data.theme, data.dark)
        compare(chart.series.slices.length, 6)
        compare(chart.series.slices[5].name, "Rest")
        compare(chart.series.slices[5].amount, "125.25")
        compare(Support.findAll(chart, "spendingEmpty").length, 0)

        if (data.theme === VellamorTheme.Almanac) {
            const entries = Support.findAll(chart, "ruleEntry")
            compare(entries.length, 6)
            compare(Support.texts(Support.findAll(chart, "ruleName")),
                    ["Rent", "Groceries", "Restaurants", "Travel", "Shopping", "Rest"])
            const rules = Support.findAll(chart, "rule")
            // The first slice's rule spans the width; the others follow its scale.
            fuzzyCompare(rules[0].width, entries[0].width, 0.5)
            fuzzyCompare(rules[1].width, entries[0].width * 612.40 / 1850, 0.5)
            compare(rules[0].color, palette.accent)
            compare(Support.findAll(chart, "spendingDonut").length, 0)
            compare(Support.findAll(chart, "legendCell").length, 0)
            return
        }

        const cells = Support.findAll(chart, "legendCell")
        compare(cells.length, 6)
        // Filled row by row: the second slice sits right of the first.
        verify(cells[1].x > cells[0].x)
        compare(cells[2].x, cells[0].x)
        verify(cells[2].y > cells[0].y)
        const swatches = Support.findAll(chart, "legendSwatch")
        for (let i = 0; i < swatches.length; ++i)
            compare(swatches[i].color, palette.category(i))
        compare(Support.texts(Support.findAll(chart, "legendAmount")),
                ["$1,850", "$612", "$388", "$240", "$132", "$125"])

        if (data.theme === VellamorTheme.Afterhours) {
            const donut = Support.findAll(chart, "spendingDonut")
            compare(donut.length, 1)
            compare(donut[0].width, 140)
            compare(donut[0].markCount, 6)
            // The hole shows the total of every row and the month's name.
            compare(Support.findAll(chart, "spendingTotal")[0].text, "$3,348")
            compare(Support.findAll(chart, "spendingMonth")[0].text, "March")
            compare(Support.findAll(chart, "spendingBar").length, 0)
        } else {
            const bar = Support.findAll(chart, "spendingBar")
            compare(bar.length, 1)
            compare(bar[0].height, 14)
            compare(bar[0].width, chart.width)
            compare(bar[0].markCount, 6)
            compare(Support.findAll(chart, "spendingDonut").length, 0)
        }
    }

    function test_compactDonut() {
        const chart = make(VellamorTheme.Afterhours, true, "six", true)
        compare(Support.findAll(chart, "spendingDonut")[0].width, 110)
        compare(Support.findAll(chart, "spendingTotal")[0].size, 15)
        const full = make(VellamorTheme.Afterhours, true, "six", false)
        compare(Support.findAll(full, "spendingTotal")[0].size, 18)
    }

    function test_unknownCategoryShowsItsID() {
        const chart = make(VellamorTheme.Evergreen, false, "unknown")
        compare(Support.texts(Support.findAll(chart, "legendName")), ["Groceries", "cat-deleted-7"])
    }
}
