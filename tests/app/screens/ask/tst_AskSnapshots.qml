import QtQuick
import Vellamor
import Vellamor.AskSource
import Vellamor.Ask
import "../fixtures"

// Pictures for people (PlanSnapshotCase.qml): the Ask page with an answer that uses every
// inline style, empty, and with the consent question.
Item {
    id: stage
    width: 1320
    height: 900

    PlanSnapshotCase {
        name: "AskSnapshots"
        stage: stage

        function test_ask() {
            planFixture.scriptAnswers(true)
            AskModel.clear()
            Navigation.selection = Screens.Ask
            AskModel.send("How much did I spend on groceries?")
            tryCompare(AskModel, "busy", false, asyncTimeout)
            shoot("Ask", item => { Navigation.selection = Screens.Ask })
            AskModel.clear()
            shoot("AskEmpty", item => { Navigation.selection = Screens.Ask })
        }

        function test_consent() {
            shoot("Consent", item => {
                Navigation.selection = Screens.Ask
                waitForRendering(item)
                const screen = findChild(item, "askScreen")
                const consent = findChild(screen, "askSourceConsent")
                verify(consent !== null)
                consent.source.switchSource(AskProvider.Codex, AskProvider.Apple)
            })
        }
    }
}
