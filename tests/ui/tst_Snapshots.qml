import QtQuick
import QtQuick.Layouts
import QtTest
import Vellamor.UI

// Pictures for people, not a comparison: every component in every theme, light and dark,
// saved as <component>-<theme>-<light|dark>.png in `snapshotFolder` (snapshots/ui in the
// build folder).
Item {
    id: stage
    width: 1000
    height: 1400

    Component {
        id: sheet

        Rectangle {
            id: sheetRoot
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

    Component {
        id: moneyTexts
        Column {
            spacing: 6
            MoneyText { value: "2500"; cents: true; signed: true; colored: true }
            MoneyText { value: "-84.12"; cents: true; signed: true; colored: true }
            MoneyText { value: "-84.12"; cents: true; signed: true }
            MoneyText { value: "0"; size: 20 }
            MoneyText { value: "-12.50"; cents: true; struckThrough: true }
        }
    }

    Component {
        id: heroMoney
        HeroMoney { value: "48213.07"; size: 34 }
    }

    Component {
        id: sectionHeader
        SectionHeader {
            width: 320
            title: "Recent activity"
            SecondaryButtonStyle { text: "See all" }
        }
    }

    Component {
        id: panel
        Panel {
            width: 320
            SectionHeader { title: "Net worth"; Layout.fillWidth: true }
            HeroMoney { value: "48213.07"; size: 28 }
            Text {
                text: "Across 6 accounts"
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(12, Font.Normal)
            }
        }
    }

    Component {
        id: merchantBadges
        Row {
            spacing: 8
            MerchantBadge { name: "Whole Foods Market"; colorIndex: 0 }
            MerchantBadge { name: "amazon"; colorIndex: 1 }
            MerchantBadge { name: "7-Eleven"; colorIndex: 2 }
            MerchantBadge { name: "The 99 Store"; colorIndex: 3 }
            MerchantBadge { name: "Netflix"; colorIndex: 4 }
            MerchantBadge { name: "12345"; colorIndex: 5 }
            MerchantBadge {
                name: "Sapphire Preferred"
                brand: BrandColors.color("Chase", "Sapphire Preferred", Vellamor.palette)
            }
        }
    }

    Component {
        id: categoryTags
        Row {
            spacing: 8
            CategoryTag { category: fixture.chip("groceries") }
            CategoryTag { category: fixture.chip("dining") }
            CategoryTag { category: fixture.chip("travel") }
            CategoryTag { category: fixture.chip("income") }
            CategoryTag { category: fixture.chip("no-such-category") }
        }
    }

    Component {
        id: transactionRows
        Column {
            width: 560
            TransactionRow { width: 560; row: fixture.row("t-cafe"); showAccount: true }
            TransactionRow { width: 560; row: fixture.row("t-groceries"); showAccount: true }
            TransactionRow { width: 560; row: fixture.row("t-payroll"); showAccount: true }
            TransactionRow { width: 560; row: fixture.row("t-mystery"); showAccount: true }
        }
    }

    Component {
        id: buttons
        Row {
            spacing: 10
            PrimaryButtonStyle { text: "Build my budgets"; symbol: "sparkles" }
            PrimaryButtonStyle { text: "Save" }
            SecondaryButtonStyle { text: "Export CSV"; symbol: "square.and.arrow.up" }
            SecondaryButtonStyle { symbol: "chevron.left" }
        }
    }

    Component {
        id: pillPicker
        Column {
            spacing: 8
            PillPicker {
                options: [{ value: 30, title: "30D" }, { value: 90, title: "90D" },
                          { value: 365, title: "1Y" }, { value: 730, title: "2Y" }]
                selection: 90
            }
            PillPicker {
                options: [{ value: 1, title: "1h" }, { value: 6, title: "6h" },
                          { value: 24, title: "Day" }]
                selection: 0
            }
        }
    }

    Component {
        id: themeSwatches
        Grid {
            columns: 3
            spacing: 10
            Repeater {
                model: 6
                ThemeSwatch {
                    required property int index
                    theme: Themes.allThemes[index % 3]
                    dark: index >= 3
                }
            }
        }
    }

    Component {
        id: productPill
        HarrowfenProductPill {}
    }

    Component {
        id: providerMarks
        Column {
            spacing: 12
            Repeater {
                model: [48, 20, 13]
                Row {
                    required property int modelData
                    spacing: 14
                    Repeater {
                        model: [AskProvider.Apple, AskProvider.Claude, AskProvider.ClaudeCode,
                                AskProvider.OpenAI, AskProvider.Codex, AskProvider.Gemini]
                        ProviderMark {
                            required property int modelData
                            provider: modelData
                            size: parent.modelData
                        }
                    }
                    ProviderMark {
                        provider: AskProvider.OpenAI
                        size: parent.modelData
                        tint: Vellamor.palette.accent
                    }
                }
            }
        }
    }

    Component {
        id: symbols
        Grid {
            columns: 4
            columnSpacing: 16
            rowSpacing: 6
            Repeater {
                model: Symbols.names
                Row {
                    required property string modelData
                    spacing: 6
                    width: 210
                    SymbolImage {
                        name: modelData
                        size: 14
                        width: 18
                    }
                    Text {
                        text: modelData
                        color: Vellamor.palette.secondaryText
                        font: Vellamor.palette.textFont(10, Font.Normal)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }

    TestCase {
        id: testCase
        name: "Snapshots"
        when: windowShown

        function test_snapshots_data() {
            return [
                { tag: "MoneyText", subject: moneyTexts },
                { tag: "HeroMoney", subject: heroMoney },
                { tag: "SectionHeader", subject: sectionHeader },
                { tag: "Panel", subject: panel },
                { tag: "MerchantBadge", subject: merchantBadges },
                { tag: "CategoryTag", subject: categoryTags },
                { tag: "TransactionRow", subject: transactionRows },
                { tag: "Buttons", subject: buttons },
                { tag: "PillPicker", subject: pillPicker },
                { tag: "ThemeSwatch", subject: themeSwatches },
                { tag: "HarrowfenProductPill", subject: productPill },
                { tag: "ProviderMark", subject: providerMarks },
                { tag: "Symbols", subject: symbols },
            ]
        }

        function test_snapshots(data) {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const item = createTemporaryObject(sheet, stage, { subject: data.subject })
                    item.Vellamor.palette = Themes.palette(theme, dark)
                    waitForRendering(item)
                    const path = snapshotFolder + "/" + data.tag + "-" + Themes.rawValue(theme)
                                 + "-" + (dark ? "dark" : "light") + ".png"
                    verify(item.width > 32 && item.height > 32, data.tag + " drew nothing")
                    // Throws when the file cannot be written.
                    grabImage(item).save(path)
                    item.destroy()
                }
            }
        }
    }
}
