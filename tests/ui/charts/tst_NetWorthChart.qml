import QtQuick
import QtTest
import Vellamor.UI
import "ChartTestSupport.js" as Support

// The net-worth chart with fixture series in every theme and mode.
TestCase {
    id: testCase
    name: "NetWorthChart"
    when: windowShown
    width: 400
    height: 300

    Component {
        id: themed

        Item {
            property alias chart: chart
            property int theme
            property bool dark
            width: 360
            height: 200
            Vellamor.palette: Themes.palette(theme, dark)

            NetWorthChart {
                id: chart
                objectName: "netWorthChart"
                anchors.fill: parent
            }
        }
    }

    function make(theme, dark, series) {
        const host = createTemporaryObject(themed, testCase, { theme: theme, dark: dark })
        host.chart.series = charts.netWorth(series)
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

    function test_growingSeries_data() { return themes() }
    function test_growingSeries(data) {
        const chart = make(data.theme, data.dark, "growing")
        compare(chart.series.count, 90)
        compare(chart.Accessible.name, "Net worth chart")
        verify(chart.clip)

        const values = Support.findAll(chart, "valueLabel")
        verify(values.length >= 2, "value labels: " + values.length)
        for (const label of values) {
            verify(label.text.startsWith("$"), label.text)
            verify(label.x >= chart.plotRect.x + chart.plotRect.width)
            verify(label.x + label.width <= chart.width + 1)
            compare(label.color, Themes.palette(data.theme, data.dark).secondaryText)
        }
        const days = Support.findAll(chart, "dayLabel")
        verify(days.length >= 2, "day labels: " + days.length)
        // Fewer than 121 points: month and day.
        verify(/^[A-Z][a-z]{2} \d+$/.test(days[0].text), days[0].text)

        compare(chart.bandCount, data.theme === VellamorTheme.Afterhours ? 3 : 0)
        const today = Support.findAll(chart, "todayLabel")
        if (data.theme === VellamorTheme.Almanac) {
            compare(today.length, 1)
            verify(/^\$\d+k today$/.test(today[0].text), today[0].text)
        } else {
            compare(today.length, 0)
        }
        // Positive amounts: the range stays at or above zero.
        verify(chart.lowerBound >= 0)
        verify(chart.upperBound > chart.lowerBound)
    }

    function test_negativeNetWorthIsShown_data() { return themes() }
    function test_negativeNetWorthIsShown(data) {
        const chart = make(data.theme, data.dark, "negative")
        verify(chart.lowerBound < -9000, "lower bound " + chart.lowerBound)
        const values = Support.texts(Support.findAll(chart, "valueLabel"))
        verify(values.some(function (t) { return t.startsWith("\u2212$") }), values.join(", "))
        compare(chart.bandCount, data.theme === VellamorTheme.Afterhours ? 1 : 0)
    }

    function test_longSeriesLabelsMonths() {
        const chart = make(VellamorTheme.Evergreen, false, "year")
        const days = Support.texts(Support.findAll(chart, "dayLabel"))
        verify(days.length >= 3, days.join(", "))
        // The year's months run into the next year: each carries its year.
        for (const text of days)
            verify(/^[A-Z][a-z]{2} 20[0-9]{2}$/.test(text), text)
    }

    function test_emptySeriesKeepsTheAxes_data() { return themes() }
    function test_emptySeriesKeepsTheAxes(data) {
        const chart = make(data.theme, data.dark, "empty")
        compare(chart.series.count, 0)
        compare(chart.lowerBound, 0)
        compare(chart.upperBound, 1)
        verify(Support.findAll(chart, "valueLabel").length > 0)
        compare(Support.findAll(chart, "dayLabel").length, 0)
        compare(Support.findAll(chart, "todayLabel").length, 0)
    }

    function test_followsThePalette() {
        const host = createTemporaryObject(themed, testCase, { theme: VellamorTheme.Afterhours, dark: true })
        host.chart.series = charts.netWorth("growing")
        compare(host.chart.bandCount, 3)
        host.theme = VellamorTheme.Almanac
        compare(host.chart.bandCount, 0)
        compare(Support.findAll(host.chart, "todayLabel").length, 1)
    }

    function test_resizeMovesTheLabels() {
        const host = createTemporaryObject(themed, testCase, { theme: VellamorTheme.Evergreen, dark: false })
        host.chart.series = charts.netWorth("growing")
        const before = host.chart.plotRect.width
        host.width = 260
        compare(host.chart.plotRect.width, before - 100)
        for (const label of Support.findAll(host.chart, "dayLabel"))
            verify(label.x + label.width <= 260 + 1)
    }
}
