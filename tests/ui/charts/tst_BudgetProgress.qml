import QtQuick
import QtTest
import Vellamor.UI
import "ChartTestSupport.js" as Support

// Budget progress with fixture months in every theme and mode, and the sparkline.
TestCase {
    id: testCase
    name: "BudgetProgress"
    when: windowShown
    width: 500
    height: 300

    Component {
        id: themed

        Item {
            property alias progress: progress
            property alias sparkline: sparkline
            property int theme
            property bool dark
            width: 360
            height: 200
            Vellamor.palette: Themes.palette(theme, dark)

            Column {
                width: parent.width

                BudgetProgress {
                    id: progress
                    width: parent.width
                    name: "Groceries"
                    colorIndex: 1
                }

                Sparkline {
                    id: sparkline
                    objectName: "sparkline"
                }
            }
        }
    }

    // Under the window's content item: the test case itself is not visible.
    function make(theme, dark, month) {
        const host = createTemporaryObject(themed, testCase.parent, { theme: theme, dark: dark })
        host.progress.status = charts.budget(month)
        return host
    }

    function one(root, name) {
        const found = Support.findAll(root, name)
        compare(found.length, 1, name)
        return found[0]
    }

    function cases() {
        const rows = []
        const themes = [["afterhours", VellamorTheme.Afterhours], ["evergreen", VellamorTheme.Evergreen],
                        ["almanac", VellamorTheme.Almanac]]
        for (const [label, theme] of themes) {
            for (const dark of [false, true]) {
                const mode = dark ? " dark" : " light"
                rows.push({ tag: label + mode + " on pace", theme: theme, dark: dark, month: "onPace",
                            remaining: "$300 left", percent: "40%", over: false, tone: BudgetTone.OnPace })
                rows.push({ tag: label + mode + " ahead", theme: theme, dark: dark, month: "ahead",
                            remaining: "$88 left", percent: "82%", over: false, tone: BudgetTone.Ahead })
                rows.push({ tag: label + mode + " over", theme: theme, dark: dark, month: "over",
                            remaining: "$60 over", percent: "112%", over: true, tone: BudgetTone.Over })
                rows.push({ tag: label + mode + " negative carry", theme: theme, dark: dark,
                            month: "negativeCarry", remaining: "$25 over", percent: "0%", over: true,
                            tone: BudgetTone.Over })
            }
        }
        return rows
    }

    function test_month_data() { return cases() }
    function test_month(data) {
        const host = make(data.theme, data.dark, data.month)
        const palette = Themes.palette(data.theme, data.dark)
        const status = host.progress.status
        compare(status.remainingText, data.remaining)
        compare(status.percentText, data.percent)
        compare(status.tone, data.tone)

        compare(one(host, "budgetName").text, "Groceries")
        const remaining = one(host, "budgetRemaining")
        compare(remaining.text, data.remaining)
        compare(remaining.color, data.over ? palette.negative
                                           : data.theme === VellamorTheme.Almanac ? palette.text
                                                                                  : palette.secondaryText)
        const bar = data.over ? palette.negative
                              : data.tone === BudgetTone.Ahead ? palette.category(3) : palette.category(1)

        if (data.theme === VellamorTheme.Afterhours) {
            const ring = one(host, "budgetRing")
            compare(ring.width, 44)
            compare(ring.barColor, bar)
            compare(one(host, "budgetPercent").text, data.percent)
            compare(one(host, "budgetFigures").text, status.spentSlashAvailable)
        } else if (data.theme === VellamorTheme.Evergreen) {
            const gauge = one(host, "budgetBar")
            compare(gauge.height, 14)
            compare(gauge.width, host.progress.width)
            compare(gauge.barColor, bar)
            compare(one(host, "budgetFigures").text, status.spentOfAvailable)
        } else {
            const gauge = one(host, "budgetHairline")
            compare(gauge.height, 9)
            compare(one(host, "budgetFigures").text, status.figuresText)
        }
    }

    function test_rollover_data() {
        return [
            { tag: "afterhours", theme: VellamorTheme.Afterhours },
            { tag: "evergreen", theme: VellamorTheme.Evergreen },
            { tag: "almanac", theme: VellamorTheme.Almanac }
        ]
    }
    function test_rollover(data) {
        const host = make(data.theme, false, "rollover")
        compare(host.progress.status.rolloverText, "+$40")
        if (data.theme === VellamorTheme.Afterhours) {
            const note = one(host, "budgetRollover")
            verify(note.visible)
            compare(note.text, "incl. +$40 rollover")
        } else if (data.theme === VellamorTheme.Evergreen) {
            compare(one(host, "budgetFigures").text, "$412 of $540 \u00B7 +$40 rolled over")
        } else {
            // The almanac line never shows the rollover.
            compare(one(host, "budgetFigures").text, "412 of 540")
        }
        // Without a rollover the afterhours note hides.
        const plain = make(VellamorTheme.Afterhours, false, "onPace")
        verify(!one(plain, "budgetRollover").visible)
    }

    function test_sparkline() {
        const host = make(VellamorTheme.Evergreen, true, "onPace")
        const sparkline = host.sparkline
        compare(sparkline.height, 22)
        compare(sparkline.width, 0)
        sparkline.values = charts.sparkline("rising")
        compare(sparkline.width, 10 * 3 + 9 * 2)
        verify(sparkline.Accessible.ignored)
        sparkline.values = charts.sparkline("empty")
        compare(sparkline.width, 0)
    }
}
