import QtQuick
import QtQuick.Layouts
import QtTest
import Vellamor
import Vellamor.UI

// Pictures for people, not a comparison: the whole window on the shell's test workspace,
// the page frame and the navigation rows (their icon tiles on the row they sit in, as the
// sidebar shows them) in every theme, light and dark, saved as
// <subject>-<theme>-<light|dark>.png in `snapshotFolder` (snapshots/app in the build
// folder); and that these pictures' frames end on the test's thread.
Item {
    id: stage
    width: 1320
    height: 860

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
        id: navRows

        // Each screen's row, unselected and selected, on the sidebar's background.
        Rectangle {
            width: 2 * 248 + 12
            height: rowsColumn.implicitHeight + 16
            color: Vellamor.palette.background

            Row {
                id: rowsColumn
                x: 8
                y: 8
                spacing: 12

                Repeater {
                    model: [false, true]

                    Column {
                        required property bool modelData
                        width: 228
                        spacing: 2

                        Repeater {
                            model: ScreenCatalog.all

                            NavRow {
                                required property int modelData
                                screen: modelData
                                width: 228
                                selected: parent.modelData
                                badge: modelData === Screens.Transactions ? "12" : ""
                                provider: modelData === Screens.Ask ? AskProvider.Claude
                                                                   : AskProvider.None
                                title: modelData === Screens.Ask ? "Ask Claude"
                                                                : ScreenCatalog.title(modelData)
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: window

        Item {
            width: 1280
            height: 820

            ContentView {
                anchors.fill: parent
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
            return [{ tag: "Window", subject: window, bare: true },
                    { tag: "NavRow", subject: navRows },
                    { tag: "ScreenScaffold", subject: scaffold }]
        }

        function test_snapshots(data) {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const item = data.bare
                            ? createTemporaryObject(data.subject, stage)
                            : createTemporaryObject(sheet, stage, { subject: data.subject })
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

        // Pictures wait for frames with waitForRendering(), whose spy is only safe where
        // frames end on this thread (a render thread ran it after it was gone, now and then).
        function test_framesEndOnTheTestThread() {
            shellFixture.watchFrames(stage)
            const item = createTemporaryObject(sheet, stage, { subject: scaffold })
            verify(waitForRendering(item), "no frame was drawn")
            verify(shellFixture.framesEnded() > 0)
            compare(shellFixture.framesEndedOffThread(), 0)
            shellFixture.watchFrames(null)
        }
    }
}
