import QtQuick
import QtTest
import VellamorTest
import Vellamor
import Vellamor.UI
import Vellamor.Transactions

// Pictures for people, not a comparison: the transactions screen in the window on the test
// workspace — the month list, the review queue, the detail of a flagged transaction and the
// split editor, the category pill's open list, the list beside an open detail in the
// narrowest window and the suggestions beside an open detail — in every theme, light and
// dark, saved as Transactions-<view>-<theme>-<light|dark>.png in `snapshotFolder`; none
// shows a fault of look (LookCheck).
Item {
    id: stage
    width: 1280
    height: 820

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

    TestCase {
        name: "TransactionsSnapshots"
        when: windowShown

        function save(item, view, theme, dark) {
            waitForRendering(item)
            grabImage(item).save(snapshotFolder + "/Transactions-" + view + "-"
                                 + Themes.rawValue(theme) + "-" + (dark ? "dark" : "light")
                                 + ".png")
            compare(LookCheck.faults(item), [], view)
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            for (const character of text)
                keyClick(character)
        }

        function test_snapshots_data() {
            return [{ tag: "list" }, { tag: "review" }, { tag: "detail" }, { tag: "split" },
                    { tag: "pill" }, { tag: "narrow", width: 980 },
                    { tag: "suggestions" }]
        }

        function test_snapshots(data) {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    transactionsFixture.reset()
                    Navigation.selection = Screens.Overview
                    const item = createTemporaryObject(window, stage)
                    if (data.width)
                        item.width = data.width
                    item.Vellamor.palette = Themes.palette(theme, dark)
                    Navigation.selection = Screens.Transactions
                    tryVerify(() => findChild(item, "transactionsScreen") !== null, asyncTimeout)
                    const page = findChild(item, "transactionsScreen")
                    tryCompare(page.transactions, "visibleCount", 10, asyncTimeout)
                    if (data.tag === "review") {
                        TransactionsFilter.mode = TransactionsFilter.Review
                        Navigation.selectedTransactionID = "t-gadget"
                    } else if (data.tag === "suggestions") {
                        TransactionsFilter.mode = TransactionsFilter.Suggestions
                        Navigation.selectedTransactionID = "t-local2"
                        tryVerify(() => findChild(page, "transactionDetail") !== null, asyncTimeout)
                    } else if (data.tag === "narrow") {
                        Navigation.selectedTransactionID = "t-refund"
                        tryVerify(() => findChild(page, "transactionDetail") !== null, asyncTimeout)
                    } else if (data.tag === "detail" || data.tag === "split") {
                        Navigation.selectedTransactionID = "t-refund"
                        tryVerify(() => findChild(page, "transactionDetail") !== null, asyncTimeout)
                        if (data.tag === "split") {
                            const detail = findChild(page, "transactionDetail")
                            detail.detail.toggleSplitting()
                            waitForRendering(item)
                            typeInto(findChild(findChild(detail, "part.0"), "partAmount"), "50")
                            detail.detail.addPart()
                            waitForRendering(item)
                            typeInto(findChild(findChild(detail, "part.1"), "partAmount"), "10")
                            // The split card in view.
                            const scroller = findChild(detail, "detailScroller")
                            scroller.contentY = scroller.contentHeight - scroller.height
                        }
                    } else if (data.tag === "pill") {
                        TransactionsFilter.accountID = "acc-card"
                        const pill = findChild(page, "categoryPill")
                        waitForRendering(item)
                        mouseClick(findChild(pill, "pillButton"))
                        tryVerify(() => findChild(pill, "pillPopover").opened, asyncTimeout)
                    }
                    wait(50)
                    save(item, data.tag, theme, dark)
                    item.destroy()
                    wait(0)
                }
            }
        }
    }
}
