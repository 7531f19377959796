import QtQuick
import QtTest
import Vellamor.UI

// Answer-source marks: which mark each source draws, its colour with and without a tint,
// and the square it takes.
Item {
    id: stage
    width: 400
    height: 300

    TestCase {
        id: testCase
        name: "ProviderMark"
        when: windowShown

        Component {
            id: markComponent
            ProviderMark {}
        }

        function make(properties, dark) {
            const mark = createTemporaryObject(markComponent, stage, properties)
            mark.Vellamor.palette = Themes.palette(VellamorTheme.Evergreen, dark)
            return mark
        }

        function test_marks_data() {
            return [
                { tag: "apple", provider: AskProvider.Apple, drawn: false, scale: 1 },
                { tag: "claude", provider: AskProvider.Claude, drawn: true, scale: 1.5,
                  color: "#d97757" },
                { tag: "claude code", provider: AskProvider.ClaudeCode, drawn: true, scale: 1.5,
                  color: "#d97757" },
                { tag: "openai", provider: AskProvider.OpenAI, drawn: true, scale: 1,
                  color: "#000000" },
                { tag: "codex", provider: AskProvider.Codex, drawn: true, scale: 1,
                  color: "#000000" },
                { tag: "gemini", provider: AskProvider.Gemini, drawn: true, scale: 1.15,
                  color: "#000000" },
            ]
        }

        function test_marks(data) {
            const mark = make({ provider: data.provider, size: 13 }, false)
            const drawn = findChild(mark, "providerDrawnMark")
            const symbol = findChild(mark, "providerSymbolMark")
            // Whatever the source, the mark takes a 13 × 13 square in its row.
            compare(mark.width, 13)
            compare(mark.height, 13)
            compare(drawn.status === Loader.Ready, data.drawn)
            compare(symbol.visible, !data.drawn)
            verify(mark.Accessible.ignored)
            if (data.drawn) {
                compare(drawn.scale, data.scale)
                compare(drawn.item.color, Qt.color(data.color))
                compare(drawn.width, 13)
            } else {
                verify(!symbol.tinted)
            }
        }

        function test_sameSourcesDrawTheSameMark() {
            const claude = make({ provider: AskProvider.Claude }, false)
            const claudeCode = make({ provider: AskProvider.ClaudeCode }, false)
            compare(findChild(claude, "providerDrawnMark").source,
                    findChild(claudeCode, "providerDrawnMark").source)
            const openai = make({ provider: AskProvider.OpenAI }, false)
            const codex = make({ provider: AskProvider.Codex }, false)
            compare(findChild(openai, "providerDrawnMark").source,
                    findChild(codex, "providerDrawnMark").source)
        }

        function test_monochromeMarksFollowTheAppearance() {
            const mark = make({ provider: AskProvider.Gemini }, true)
            compare(findChild(mark, "providerDrawnMark").item.color, Qt.color("#ffffff"))
        }

        function test_aTintColoursEveryMark() {
            const tint = Qt.color("#123456")
            for (const provider of [AskProvider.Apple, AskProvider.Claude, AskProvider.Gemini]) {
                const mark = make({ provider: provider, tint: tint }, false)
                const drawn = findChild(mark, "providerDrawnMark")
                if (drawn.status === Loader.Ready) {
                    compare(drawn.item.color, tint)
                } else {
                    const symbol = findChild(mark, "providerSymbolMark")
                    verify(symbol.tinted)
                    compare(symbol.tint, tint)
                }
            }
        }

        function test_symbolMarkIsTheSparkles() {
            compare(ProviderMarks.symbolName, "sparkles")
        }
    }
}
