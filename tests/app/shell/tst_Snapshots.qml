import QtQuick
import QtQuick.Layouts
import QtTest
import Vellamor
import Vellamor.UI

// Pictures for people, not a comparison: the page frame and the navigation icons in every
// theme, light and dark, saved as <component>-<theme>-<light|dark>.png in `snapshotFolder`
// (snapshots/app in the build folder).
Item {
    id: stage
    width: 1000
    height: 800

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

    Component {
        id: navIcons
        Column {
            spacing: 8
            Repeater {
                model: [false, true]
                Row {
                    required property bool modelData
                    spacing: 10
                    Repeater {
                        model: ScreenCatalog.all
                        NavIcon {
                            required property int modelData
                            symbol: ScreenCatalog.systemImage(modelData)
                            color: ScreenCatalog.colorIndex(modelData) >= 0
                                   ? Vellamor.palette.category(ScreenCatalog.colorIndex(modelData))
                                   : Vellamor.palette.secondaryText
                            selected: parent.modelData
                        }
                    }
                    NavIcon {
                        provider: AskProvider.Claude
                        color: Vellamor.palette.category(0)
                        selected: parent.modelData
                    }
                    NavIcon {
                        provider: AskProvider.Gemini
                        color: Vellamor.palette.category(0)
                        selected: parent.modelData
                    }
                }
            }
        }
    }

    Component {
        id: scaffold
        ScreenScaffold {
            width: 640
            height: 360
            title: "Ask Vellamor"
            subtitle: "Answers from your own numbers"
            provider: AskProvider.Claude
            controls: [
                PillPicker {
                    options: [{ value: 30, title: "30D" }, { value: 90, title: "90D" }]
                    selection: 90
                },
                PrimaryButtonStyle { text: "New question"; symbol: "sparkles" }
            ]

            Panel {
                Layout.fillWidth: true
                SectionHeader { title: "Recent activity"; Layout.fillWidth: true }
                TransactionRow {
                    Layout.fillWidth: true
                    row.name: "Corner Cafe"
                    row.dayLabel: "Mar 6"
                    row.amount: "-12.50"
                }
            }
        }
    }

    TestCase {
        name: "Snapshots"
        when: windowShown

        function test_snapshots_data() {
            return [{ tag: "NavIcon", subject: navIcons },
                    { tag: "ScreenScaffold", subject: scaffold }]
        }

        function test_snapshots(data) {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const item = createTemporaryObject(sheet, stage, { subject: data.subject })
                    item.Vellamor.palette = Themes.palette(theme, dark)
                    waitForRendering(item)
                    verify(item.width > 32 && item.height > 32, data.tag + " drew nothing")
                    // Throws when the file cannot be written.
                    grabImage(item).save(snapshotFolder + "/" + data.tag + "-"
                                         + Themes.rawValue(theme) + "-"
                                         + (dark ? "dark" : "light") + ".png")
                    item.destroy()
                }
            }
        }
    }
}
