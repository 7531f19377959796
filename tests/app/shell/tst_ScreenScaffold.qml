import QtQuick
import QtTest
import Vellamor
import Vellamor.UI

// The page frame: header texts and insets per theme, the provider mark, and where the page
// starts scrolled.
Item {
    id: stage
    width: 700
    height: 400

    TestCase {
        id: testCase
        name: "ScreenScaffold"
        when: windowShown

        Component {
            id: frameComponent

            ScreenScaffold {
                width: 700
                height: 400
                title: "Budgets"
                controls: [
                    SecondaryButtonStyle {
                        objectName: "control"
                        text: "Next"
                    }
                ]

                Rectangle {
                    objectName: "tallPage"
                    implicitWidth: 200
                    implicitHeight: 1500
                    color: "transparent"
                }
            }
        }

        function make(theme, properties) {
            const frame = createTemporaryObject(frameComponent, stage, properties || {})
            frame.Vellamor.palette = Themes.palette(theme, false)
            return frame
        }

        function cleanup() {
            Tour.anchor = undefined
            Tour.scrolledToEnd = false
        }

        function test_header_data() {
            return [
                { tag: "afterhours", theme: VellamorTheme.Afterhours, subtitleFamily: "Inter",
                  subtitleSize: 12, italic: false, titleWeight: Font.ExtraBold },
                { tag: "almanac", theme: VellamorTheme.Almanac,
                  subtitleFamily: "Linux Libertine O", subtitleSize: 13, italic: true,
                  titleWeight: Font.Medium },
            ]
        }

        function test_header(data) {
            const frame = make(data.theme, { subtitle: "Plan the month" })
            const palette = frame.Vellamor.palette
            const title = findChild(frame, "scaffoldTitle")
            const subtitle = findChild(frame, "scaffoldSubtitle")
            compare(title.text, "Budgets")
            compare(title.font.pixelSize, 24)
            compare(title.font.weight, data.titleWeight)
            fuzzyCompare(title.font.letterSpacing, palette.titleTracking, 0.02)
            compare(title.color, palette.text)
            verify(subtitle.visible)
            compare(subtitle.font.family, data.subtitleFamily)
            compare(subtitle.font.pixelSize, data.subtitleSize)
            compare(subtitle.font.italic, data.italic)
            compare(subtitle.color, palette.secondaryText)
            // Insets: 28 at the sides, 22 above the header.
            compare(title.mapToItem(frame, 0, 0).x, 28)
            compare(findChild(frame, "scaffoldTitle").parent.parent.mapToItem(frame, 0, 0).y, 22)
            const control = findChild(frame, "control")
            fuzzyCompare(control.mapToItem(frame, control.width, 0).x, frame.width - 28, 1)
            verify(!findChild(frame, "scaffoldMark").visible)
            // The page is inset 28 at the sides.
            compare(findChild(frame, "tallPage").mapToItem(frame, 0, 0).x, 28)
        }

        function test_noSubtitleShrinksTheHeader() {
            const withSubtitle = make(VellamorTheme.Evergreen, { subtitle: "Plan the month" })
            const without = make(VellamorTheme.Evergreen)
            verify(!findChild(without, "scaffoldSubtitle").visible)
            verify(findChild(without, "scaffoldHeader").height
                   < findChild(withSubtitle, "scaffoldHeader").height)
        }

        function test_providerMarks() {
            const gemini = make(VellamorTheme.Afterhours, { provider: AskProvider.Gemini })
            const mark = findChild(gemini, "scaffoldMark")
            verify(mark.visible)
            compare(mark.size, 20)
            compare(mark.tint, gemini.Vellamor.palette.text)
            const claude = make(VellamorTheme.Afterhours, { provider: AskProvider.Claude })
            verify(!findChild(claude, "scaffoldMark").tinted)
            // The mark comes before the title.
            verify(mark.mapToItem(gemini, 0, 0).x < findChild(gemini, "scaffoldTitle")
                   .mapToItem(gemini, 0, 0).x)
        }

        function test_startsAtTheTopAndFollowsTheModel() {
            const frame = make(VellamorTheme.Afterhours)
            const scroller = findChild(frame, "scaffoldScroller")
            waitForRendering(frame)
            compare(scroller.contentY, 0)
            const end = scroller.contentHeight - scroller.height
            verify(end > 0)

            Tour.scrolledToEnd = true
            compare(frame.scrollIdentity, "true")
            compare(scroller.contentY, end)

            Tour.anchor = Qt.point(0, 0.4)
            compare(frame.scrollIdentity, "true0.4")
            fuzzyCompare(scroller.contentY, end * 0.4, 0.5)

            // The user's position is kept while neither changes.
            scroller.contentY = 10
            AppModel.range = 365
            compare(scroller.contentY, 10)
            AppModel.range = 90
        }

        function test_startsAtTheEndWhenAsked() {
            Tour.scrolledToEnd = true
            const frame = make(VellamorTheme.Evergreen)
            const scroller = findChild(frame, "scaffoldScroller")
            waitForRendering(frame)
            compare(scroller.contentY, scroller.contentHeight - scroller.height)
        }
    }
}
