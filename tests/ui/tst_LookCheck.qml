import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Vellamor.UI
import VellamorTest

// The look check that the screens' tests run finds each kind of fault it names, and passes
// what is drawn right: small scenes with one fault each.
Item {
    id: stage
    width: 600
    height: 400

    // Two texts side by side in a row of a given width; `elide` for the first.
    Component {
        id: rowOfTwo

        Item {
            id: scene
            property real rowWidth: 400
            property int firstElide: Text.ElideNone
            width: 600
            height: 400

            Row {
                width: scene.rowWidth
                Text {
                    objectName: "first"
                    width: Math.min(implicitWidth, scene.rowWidth - second.width)
                    text: "Everyday Checking account at the bank"
                    elide: scene.firstElide
                    color: Vellamor.palette.text
                    font: Vellamor.palette.textFont(13, Font.Normal)
                }
                Text {
                    id: second
                    objectName: "second"
                    text: "$4,211.00"
                    color: Vellamor.palette.text
                    font: Vellamor.palette.textFont(13, Font.Normal)
                }
            }
        }
    }

    // A row that gets less room than its texts need.
    Component {
        id: squeezedLayout

        Item {
            width: 600
            height: 400

            RowLayout {
                objectName: "budgetRow"
                width: 60
                Text {
                    text: "Home"
                    color: Vellamor.palette.text
                    Layout.minimumWidth: implicitWidth
                }
                Text {
                    objectName: "over"
                    text: "$1,342 over"
                    color: Vellamor.palette.text
                    Layout.minimumWidth: implicitWidth
                }
            }
        }
    }

    Component {
        id: uncoloured

        Item {
            width: 600
            height: 400
            Text {
                objectName: "billEmoji"
                text: "☂"
            }
        }
    }

    Component {
        id: overlapping

        Item {
            width: 600
            height: 400
            Text {
                objectName: "amount"
                x: 100
                text: "$15,963 over"
                color: Vellamor.palette.text
            }
            Text {
                objectName: "label"
                x: 130
                text: "Everyday Checking"
                color: Vellamor.palette.text
            }
        }
    }

    Component {
        id: clipped

        Item {
            property alias list: list
            width: 600
            height: 400

            Rectangle {
                objectName: "card"
                width: 80
                height: 40
                clip: true
                Text {
                    objectName: "cut"
                    text: "Corner Cafe and Bakery"
                    color: Vellamor.palette.text
                }
            }

            ListView {
                id: list
                y: 100
                width: 300
                height: 45
                clip: true
                model: 10
                delegate: Text {
                    required property int index
                    text: "Row " + index
                    height: 20
                    color: Vellamor.palette.text
                }
            }
        }
    }

    // A button with a popup that opens where the case puts it.
    Component {
        id: withPopup

        Item {
            id: page
            property alias button: button
            property alias popup: popup
            property real popupX: 0
            property real popupY: button.height + 4
            property color ground: Vellamor.palette.surface
            property color ink: Vellamor.palette.text
            property string family: Vellamor.palette.textFont(13, Font.Normal).family
            property bool ownPalette: false
            property real textWidth: -1
            width: 600
            height: 400

            Rectangle {
                id: button
                objectName: "button"
                x: 200
                y: 100
                width: 80
                height: 30

                Popup {
                    id: popup
                    objectName: "popup"
                    x: page.popupX
                    y: page.popupY
                    width: 240
                    height: 60
                    Vellamor.palette: page.ownPalette
                                      ? Themes.palette(VellamorTheme.Afterhours, true)
                                      : undefined

                    background: Rectangle { color: page.ground }
                    contentItem: Item {
                        Text {
                            objectName: "popupText"
                            text: "Roll over leftover money"
                            color: page.ink
                            width: page.textWidth < 0 ? implicitWidth : page.textWidth
                            elide: Text.ElideRight
                            font.family: page.family
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }
    }

    TestCase {
        name: "LookCheck"
        when: windowShown

        function faultsOf(item) {
            item.Vellamor.palette = Themes.palette(VellamorTheme.Evergreen, false)
            waitForRendering(item)
            // Faults are expected here: no waiting for them to go.
            return LookCheck.faults(item, 0)
        }

        function test_texts_data() {
            return [
                { tag: "side by side", component: rowOfTwo, properties: {}, faults: [] },
                { tag: "squeezed without eliding", component: rowOfTwo,
                  properties: { rowWidth: 150 },
                  faults: ["first runs past its box (neither elides nor wraps)",
                           "first overlaps second"] },
                { tag: "squeezed and elided", component: rowOfTwo,
                  properties: { rowWidth: 150, firstElide: Text.ElideRight }, faults: [] },
                { tag: "out of a squeezed layout", component: squeezedLayout, properties: {},
                  faults: ["over runs out of budgetRow"] },
                { tag: "no colour of the theme", component: uncoloured, properties: {},
                  faults: ["billEmoji takes no colour from the theme"] },
                { tag: "laid over each other", component: overlapping, properties: {},
                  faults: ["amount overlaps label"] },
                { tag: "cut by a clipping card, not by a scrolled list", component: clipped,
                  properties: {}, faults: ["cut is cut off by an item that clips it"] },
            ]
        }

        function test_texts(data) {
            const item = createTemporaryObject(data.component, stage, data.properties)
            compare(faultsOf(item), data.faults)
        }

        function test_popups_data() {
            const theme = Themes.palette(VellamorTheme.Evergreen, false)
            return [
                { tag: "below its button", properties: {}, fault: "" },
                { tag: "over its button", properties: { popupY: -20 },
                  fault: "popup covers button" },
                { tag: "past the window's edge", properties: { popupX: 300 },
                  fault: "popup lies outside the window" },
                { tag: "another palette", properties: { ownPalette: true },
                  fault: "popup reads another palette than its page" },
                { tag: "a ground of no theme", properties: { ground: "#ffffdc" },
                  fault: "popup has a background (#ffffdc) that is none of the theme's grounds" },
                { tag: "faint text", properties: { ink: theme.line },
                  fault: "popupText in popup reaches only" },
                { tag: "too narrow for its text", properties: { textWidth: 60 },
                  fault: "popupText in popup is cut short" },
                { tag: "the desktop's face", properties: { family: "DejaVu Sans" },
                  fault: "popupText in popup is drawn in DejaVu Sans" },
            ]
        }

        function test_popups(data) {
            const item = createTemporaryObject(withPopup, stage, data.properties)
            item.popup.open()
            tryCompare(item.popup, "opened", true, asyncTimeout)
            const faults = faultsOf(item)
            if (data.fault === "") {
                compare(faults, [])
            } else {
                compare(faults.length, 1, faults.join("; "))
                verify(faults[0].startsWith(data.fault), faults[0])
            }
            item.popup.close()
        }
    }
}
