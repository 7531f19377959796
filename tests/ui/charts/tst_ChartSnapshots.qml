import QtQuick
import QtQuick.Layouts
import QtTest
import Vellamor.UI

// Pictures for people, not a comparison: every chart with fixture data in every theme,
// light and dark, saved as <chart>-<theme>-<light|dark>.png in `snapshotFolder`
// (snapshots/ui/charts in the build folder). They come through the real scene graph when
// a display with OpenGL is there (tests/support/qt/with-display.sh); on the software
// renderer, the "-triangles" pictures paint what the hardware scene graph gets
// (unsmoothed triangles), which that renderer cannot show otherwise.
Item {
    id: stage
    width: 1000
    height: 1400

    Component {
        id: sheet

        Rectangle {
            property alias subject: loader.sourceComponent
            width: loader.width + 32
            height: loader.height + 32
            color: Vellamor.palette.contentBackground

            Loader {
                id: loader
                x: 16
                y: 16
            }
        }
    }

    component Caption: Text {
        color: Vellamor.palette.secondaryText
        font: Vellamor.palette.textFont(11, Font.Normal)
    }

    Component {
        id: netWorth

        Column {
            spacing: 10
            Caption { text: "90 days" }
            NetWorthChart { width: 420; height: 180; series: charts.netWorth("growing") }
            Caption { text: "A net worth sliding below zero" }
            NetWorthChart { width: 420; height: 180; series: charts.netWorth("negative") }
            Caption { text: "A year" }
            NetWorthChart { width: 420; height: 140; series: charts.netWorth("year") }
            Caption { text: "No history" }
            NetWorthChart { width: 420; height: 80; series: charts.netWorth("empty") }
        }
    }

    Component {
        id: spending

        Column {
            spacing: 14
            SpendingChart { width: 440; series: charts.spending("six") }
            SpendingChart { width: 440; series: charts.spending("many"); compact: true }
            SpendingChart { width: 440; series: charts.spending("unknown") }
            SpendingChart { width: 440; series: charts.spending("empty") }
        }
    }

    Component {
        id: budgets

        Column {
            spacing: 14
            BudgetProgress { width: 360; name: "Groceries"; colorIndex: 1; status: charts.budget("onPace") }
            BudgetProgress { width: 360; name: "Restaurants"; colorIndex: 2; status: charts.budget("ahead") }
            BudgetProgress { width: 360; name: "Shopping"; colorIndex: 4; status: charts.budget("over") }
            BudgetProgress { width: 360; name: "Travel"; colorIndex: 0; status: charts.budget("rollover") }
            BudgetProgress { width: 360; name: "Gifts"; colorIndex: 5; status: charts.budget("negativeCarry") }
            BudgetProgress { width: 360; name: "Rent"; colorIndex: 3; status: charts.budget("exact") }
        }
    }

    Component {
        id: sparklines

        Row {
            spacing: 16
            Sparkline { values: charts.sparkline("rising"); colorIndex: 0 }
            Sparkline { values: charts.sparkline("rising"); colorIndex: 3 }
            Sparkline { values: charts.sparkline("flat"); colorIndex: 1 }
            Sparkline { values: charts.sparkline("empty"); colorIndex: 2 }
        }
    }

    TestCase {
        id: testCase
        name: "ChartSnapshots"
        when: windowShown

        function test_snapshots_data() {
            return [
                { tag: "NetWorthChart", subject: netWorth, triangles: false },
                { tag: "SpendingChart", subject: spending, triangles: false },
                { tag: "BudgetProgress", subject: budgets, triangles: false },
                { tag: "Sparkline", subject: sparklines, triangles: false },
                { tag: "NetWorthChart-triangles", subject: netWorth, triangles: true },
                { tag: "SpendingChart-triangles", subject: spending, triangles: true },
                { tag: "BudgetProgress-triangles", subject: budgets, triangles: true },
            ]
        }

        function cleanup() {
            charts.setPaintsTriangles(false)
        }

        function test_snapshots(data) {
            if (data.triangles && stage.GraphicsInfo.api !== GraphicsInfo.Software)
                skip("the scene graph draws the triangles itself")
            charts.setPaintsTriangles(data.triangles)
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const item = createTemporaryObject(sheet, stage, { subject: data.subject })
                    item.Vellamor.palette = Themes.palette(theme, dark)
                    waitForRendering(item)
                    const path = snapshotFolder + "/" + data.tag + "-" + Themes.rawValue(theme)
                                 + "-" + (dark ? "dark" : "light") + ".png"
                    verify(item.width > 32 && item.height > 32, data.tag + " drew nothing")
                    grabImage(item).save(path)
                    item.destroy()
                }
            }
        }
    }
}
