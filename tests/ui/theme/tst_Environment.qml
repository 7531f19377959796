import QtQuick
import QtQuick.Controls
import QtTest
import Vellamor.UI

// The palette travels down the item tree from the nearest item that sets it.
Item {
    id: stage
    width: 400
    height: 300

    TestCase {
        id: testCase
        name: "Environment"
        when: windowShown

        Component {
            id: tree

            Item {
                property alias middle: middle
                property alias leaf: leaf

                Item {
                    id: middle

                    Item {
                        id: leaf
                        readonly property var seen: Vellamor.palette
                        readonly property color accent: Vellamor.palette.accent
                    }
                }
            }
        }

        Component {
            id: themed

            Item {
                property alias leaf: leaf
                Vellamor.palette: Themes.palette(VellamorTheme.Evergreen, false)

                Item {
                    Item {
                        id: leaf
                        readonly property var seen: Vellamor.palette
                    }
                }
            }
        }

        Component {
            id: plainItem
            Item {
                readonly property var seen: Vellamor.palette
            }
        }

        Component {
            id: repeated

            Item {
                property alias repeater: repeater
                Vellamor.palette: Themes.palette(VellamorTheme.Almanac, true)

                Repeater {
                    id: repeater
                    model: 3
                    Item {
                        readonly property var seen: Vellamor.palette
                    }
                }
            }
        }

        Component {
            id: withPopup

            Item {
                property alias popup: popup
                property alias inside: inside
                Vellamor.palette: Themes.palette(VellamorTheme.Almanac, false)

                Popup {
                    id: popup
                    Item {
                        id: inside
                        readonly property var seen: Vellamor.palette
                    }
                }
            }
        }

        Component {
            id: withOverlayPopup

            Item {
                property alias popup: popup
                property alias inside: inside
                Vellamor.palette: Themes.palette(VellamorTheme.Evergreen, false)

                // Shown over the window's overlay, as dialogs and alerts are.
                Popup {
                    id: popup
                    parent: Overlay.overlay
                    readonly property var seen: Vellamor.palette
                    Item {
                        id: inside
                        readonly property var seen: Vellamor.palette
                    }
                }
            }
        }

        Component {
            id: withControl

            Item {
                property alias control: control
                Control {
                    id: control
                }
            }
        }

        function test_popupsOverTheOverlayReadTheItemThatDeclaresThem() {
            const root = createTemporaryObject(withOverlayPopup, stage)
            compare(root.popup.seen.theme, VellamorTheme.Evergreen)
            root.popup.open()
            tryCompare(root.popup, "opened", true, asyncTimeout)
            for (const seen of [root.popup.seen, root.inside.seen]) {
                compare(seen.theme, VellamorTheme.Evergreen)
                verify(!seen.dark)
            }
            root.Vellamor.palette = Themes.palette(VellamorTheme.Almanac, true)
            compare(root.popup.seen.theme, VellamorTheme.Almanac)
            compare(root.inside.seen.theme, VellamorTheme.Almanac)
            root.popup.close()
        }

        function test_settingAPaletteGivesControlsItsColours_data() {
            const rows = []
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true])
                    rows.push({ tag: Themes.rawValue(theme) + (dark ? "-dark" : "-light"),
                                theme: theme, dark: dark })
            }
            return rows
        }

        function test_settingAPaletteGivesControlsItsColours(data) {
            const root = createTemporaryObject(withControl, stage)
            const untouched = root.control.palette.toolTipBase
            const palette = Themes.palette(data.theme, data.dark)
            root.Vellamor.palette = palette
            const controls = root.control.palette
            compare(controls.window, palette.surface)
            compare(controls.windowText, palette.text)
            compare(controls.base, palette.surface)
            compare(controls.text, palette.text)
            compare(controls.buttonText, palette.text)
            compare(controls.toolTipBase, palette.surface)
            compare(controls.toolTipText, palette.text)
            compare(controls.highlight, palette.legibleFill(palette.accent, palette.onAccent))
            compare(controls.highlightedText, palette.onAccent)
            compare(controls.placeholderText, palette.readable(palette.secondaryText))
            root.Vellamor.palette = undefined
            compare(root.control.palette.toolTipBase, untouched)
        }

        function test_popupsReadTheItemThatDeclaresThem() {
            const root = createTemporaryObject(withPopup, stage)
            // Before it opens, the popup's items hang under no item at all.
            compare(root.inside.seen.theme, VellamorTheme.Almanac)
            root.popup.open()
            tryCompare(root.popup, "opened", true, asyncTimeout)
            compare(root.inside.seen.theme, VellamorTheme.Almanac)
            root.Vellamor.palette = Themes.palette(VellamorTheme.Evergreen, true)
            compare(root.inside.seen.theme, VellamorTheme.Evergreen)
            root.popup.close()
        }

        function test_outsideAnyRootReadsAfterhoursDark() {
            const root = createTemporaryObject(tree, testCase)
            compare(root.leaf.seen.theme, VellamorTheme.Afterhours)
            verify(root.leaf.seen.dark)
            compare(root.leaf.accent, Qt.color("#8a6bff"))
            compare(Themes.defaultPalette.theme, VellamorTheme.Afterhours)
        }

        function test_descendantsReadTheNearestSetPalette() {
            const root = createTemporaryObject(themed, testCase)
            compare(root.leaf.seen.theme, VellamorTheme.Evergreen)
            verify(!root.leaf.seen.dark)
        }

        function test_settingAndResettingAnAncestor() {
            const root = createTemporaryObject(tree, testCase)
            root.middle.Vellamor.palette = Themes.palette(VellamorTheme.Almanac, false)
            compare(root.leaf.seen.theme, VellamorTheme.Almanac)
            compare(root.leaf.accent, Qt.color("#b4532a"))
            root.Vellamor.palette = Themes.palette(VellamorTheme.Evergreen, true)
            // The nearer setting wins.
            compare(root.leaf.seen.theme, VellamorTheme.Almanac)
            root.middle.Vellamor.palette = undefined
            compare(root.leaf.seen.theme, VellamorTheme.Evergreen)
            verify(root.leaf.seen.dark)
        }

        function test_movingAnItemReadsItsNewAncestors() {
            const evergreen = createTemporaryObject(themed, testCase)
            const loose = createTemporaryObject(plainItem, null)
            compare(loose.seen.theme, VellamorTheme.Afterhours)
            loose.parent = evergreen.leaf
            compare(loose.seen.theme, VellamorTheme.Evergreen)
            loose.parent = testCase
            compare(loose.seen.theme, VellamorTheme.Afterhours)
        }

        function test_movingAnAncestorWithoutItsOwnSetting() {
            const root = createTemporaryObject(tree, testCase)
            const almanac = createTemporaryObject(repeated, testCase)
            root.middle.parent = almanac
            compare(root.leaf.seen.theme, VellamorTheme.Almanac)
        }

        function test_createdDelegatesInherit() {
            const root = createTemporaryObject(repeated, testCase)
            compare(root.repeater.count, 3)
            for (let i = 0; i < 3; ++i) {
                compare(root.repeater.itemAt(i).seen.theme, VellamorTheme.Almanac)
                verify(root.repeater.itemAt(i).seen.dark)
            }
        }

        function test_paletteAliasesMatchTheirRoles() {
            const palette = Themes.palette(VellamorTheme.Evergreen, true)
            compare(palette.accentText, palette.onAccent)
            compare(palette.muted, palette.secondaryText)
            compare(palette.card, palette.surface)
            compare(palette.canvas, palette.contentBackground)
            compare(palette.sidebar, palette.background)
            compare(palette.gain, palette.positive)
            compare(palette.loss, palette.negative)
            compare(palette.cardRadius, palette.cornerRadius)
            compare(palette.color(7), palette.category(1))
        }
    }
}
