import QtQuick
import QtTest
import Vellamor.UI

// EmojiText stands in for a Text: beside a Text of the same text, font and colour it takes
// the same size and baseline and draws the same pixels, for colour emoji in a plain and an
// italic font and emoji that fall back to a symbol; and it follows a change of text, colour
// or font. Letters take the same room; their antialiasing, blended onto a transparent
// picture instead of the ground, may differ by a shade.
Item {
    id: stage
    width: 400
    height: 200

    TestCase {
        name: "EmojiText"
        when: windowShown

        Component {
            id: pairComponent
            Item {
                property alias text: reference.text
                property alias font: reference.font
                property alias color: reference.color
                readonly property alias reference: reference
                readonly property alias drawn: drawn
                width: 200
                height: 60

                Text {
                    id: reference
                }

                // Whole pixels apart, so that both are drawn on the same grid.
                EmojiText {
                    id: drawn
                    x: 100
                    text: reference.text
                    font: reference.font
                    color: reference.color
                }
            }
        }

        function pair(text, size, italic, color) {
            const made = createTemporaryObject(pairComponent, stage, { text: text, color: color })
            made.font.pixelSize = size
            made.font.italic = italic
            return made
        }

        function samePicture(made, tag) {
            waitForRendering(made)
            const width = Math.ceil(made.reference.width)
            const height = Math.ceil(made.reference.height)
            if (width === 0)
                return
            const reference = grabImage(made.reference)
            const drawn = grabImage(made.drawn)
            for (let y = 0; y < height; ++y) {
                for (let x = 0; x < width; ++x) {
                    if (!Qt.colorEqual(reference.pixel(x, y), drawn.pixel(x, y)))
                        fail(tag + ": pixel " + x + "," + y + " is " + drawn.pixel(x, y)
                             + ", Text draws " + reference.pixel(x, y))
                }
            }
        }

        function test_likeText_data() {
            return [
                { tag: "colour emoji", text: "\u{1F354}", size: 14, italic: false,
                  color: "#7a3b00" },
                { tag: "colour emoji, italic", text: "\u{1F3E0}", size: 11, italic: true,
                  color: "#204060" },
                { tag: "hot beverage", text: "\u2615", size: 14, italic: false,
                  color: "#c03030" },
                { tag: "umbrella", text: "\u2602", size: 10, italic: false, color: "#3060c0" },
                { tag: "question mark", text: "\u2754", size: 14, italic: false,
                  color: "#303030" },
                { tag: "letters", text: "Ag", size: 13, italic: false, color: "#101010",
                  shadesMayDiffer: true },
            ]
        }

        function test_likeText(data) {
            const made = pair(data.text, data.size, data.italic, data.color)
            compare(made.drawn.implicitWidth, made.reference.implicitWidth)
            compare(made.drawn.implicitHeight, made.reference.implicitHeight)
            compare(made.drawn.baselineOffset, made.reference.baselineOffset)
            if (!data.shadesMayDiffer)
                samePicture(made, data.tag)
        }

        function test_followsItsProperties_data() {
            return [
                { tag: "text", change: made => made.text = "\u{1F697}" },
                { tag: "font", change: made => made.font.pixelSize = 20 },
                { tag: "colour", change: made => made.color = "#00a000" },
                { tag: "emptied", change: made => made.text = "" },
            ]
        }

        function test_followsItsProperties(data) {
            const made = pair("\u2615", 12, false, "#c03030")
            waitForRendering(made)
            data.change(made)
            compare(made.drawn.implicitWidth, made.reference.implicitWidth)
            compare(made.drawn.implicitHeight, made.reference.implicitHeight)
            samePicture(made, data.tag)
        }
    }
}
