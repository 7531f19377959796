import QtQuick
import QtTest
import Vellamor
import Vellamor.UI
import Vellamor.Ask

// The Ask page through the real root view on the planning workspace, answered offline as
// this computer has no on-device model and no key: a typed question, its answer with the
// source that answered, a starter, "Clear", and a question handed over by another screen;
// the workspace file is left alone and the answers count as engagement.
Item {
    id: stage
    width: 1280
    height: 860

    Component {
        id: rootComponent

        Item {
            width: 1280
            height: 860
            Vellamor.palette: Themes.palette(VellamorTheme.Almanac, false)

            ContentView {
                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "AskScreen"
        when: windowShown

        property var root: null

        function find(name) {
            const item = findChild(root, name)
            verify(item !== null, name + " not found")
            return item
        }

        function click(name) {
            const target = find(name)
            verify(target.visible, name + " is hidden")
            mouseClick(target)
            return target
        }

        function init() {
            planFixture.scriptAnswers(false)
            AskModel.clear()
            Navigation.selection = Screens.Overview
            root = createTemporaryObject(rootComponent, stage)
            waitForRendering(root)
        }

        function test_askingQuestions() {
            const before = planFixture.workspaceFile("workspace.json")
            click("nav.Ask Vellamor")
            tryVerify(() => findChild(root, "askScreen") !== null, asyncTimeout)
            compare(find("scaffoldTitle").text, "Ask Apple Intelligence")
            tryVerify(() => find("scaffoldSubtitle").text.startsWith(
                          "Apple Intelligence on this Mac · "), asyncTimeout)
            verify(find("ask.intro").visible)
            verify(!find("ask.clear").visible)
            verify(!find("ask.hint").visible)

            // Blanks are not sent and stay in the field.
            const field = click("ask.question")
            keyClick(" ")
            keyClick(Qt.Key_Return)
            compare(AskModel.turns.rowCount(), 0)
            compare(field.text, " ")

            field.selectAll()
            for (const c of "How much did I spend on dining this month?")
                keyClick(c)
            keyClick(Qt.Key_Return)
            compare(field.text, "")
            tryCompare(AskModel, "busy", false, asyncTimeout)
            const turn = find("ask.turn.0")
            tryVerify(() => findChild(turn, "ask.answer").visible, asyncTimeout)
            verify(findChild(turn, "ask.answerText").text.length > 0)
            verify(findChild(turn, "ask.provider").text !== "")
            verify(!find("ask.intro").visible)
            verify(find("ask.clear").visible)

            click("ask.clear")
            compare(AskModel.turns.rowCount(), 0)
            verify(find("ask.intro").visible)

            // A starter is sent at once.
            click("ask.starter.2")
            tryCompare(AskModel, "busy", false, asyncTimeout)
            compare(findChild(find("ask.turn.0"), "ask.question").children[0].text,
                    "What are my subscriptions costing me?")

            // A question handed over by another screen arrives when the page is shown.
            click("nav.Overview")
            Navigation.pendingQuestion = "What is my net worth?"
            click("nav.Ask Vellamor")
            tryVerify(() => findChild(root, "ask.turn.1") !== null, asyncTimeout)
            compare(Navigation.pendingQuestion, "")
            tryCompare(AskModel, "busy", false, asyncTimeout)

            compare(planFixture.workspaceFile("workspace.json"), before)
            compare(planFixture.preference("vellamor.engagement.count"), "3")
        }

        // Each new answer comes into view, also once the conversation is taller than the page.
        function test_theNewestAnswerComesIntoView() {
            click("nav.Ask Vellamor")
            tryVerify(() => findChild(root, "askScreen") !== null, asyncTimeout)
            const scroller = find("scaffoldScroller")
            const field = find("ask.question")
            const questions = ["How much did I spend on dining this month?",
                               "What are my subscriptions costing me?",
                               "What is my net worth?"]
            // Asked until the conversation is taller than the page, and twice more.
            let beyond = 0
            for (let i = 0; beyond < 2; ++i) {
                verify(i < 40, "the conversation never outgrew the page")
                if (scroller.contentHeight > scroller.height)
                    ++beyond
                field.forceActiveFocus()
                field.text = questions[i % questions.length]
                keyClick(Qt.Key_Return)
                tryCompare(AskModel, "busy", false, asyncTimeout)
                const answer = findChild(find("ask.turn." + i), "ask.answer")
                tryVerify(() => answer.visible, asyncTimeout)
                waitForRendering(root)
                // Its start and its end are in view, unless it is taller than the page.
                tryVerify(() => {
                    const top = answer.mapToItem(scroller, 0, 0).y
                    const bottom = top + answer.height
                    return top >= 0 && (bottom <= scroller.height + 1 || top <= 1)
                }, asyncTimeout, "answer " + i + " out of view")
            }
        }
    }
}
