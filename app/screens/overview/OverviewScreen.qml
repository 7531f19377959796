pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor
import Vellamor.Overview
import Vellamor.UI

// The first page: where the user stands at one glance. Net worth over the chosen period,
// this month's spending and budgets, the latest transactions, the review panel, what the
// assistant noticed and a question for it.
ScreenScaffold {
    id: root
    objectName: "overviewScreen"

    readonly property OverviewModel overview: OverviewModel {}
    // The first result of the page's model has arrived.
    readonly property bool ready: overview.ready
    readonly property WorthALookModel review: WorthALookModel {}

    title: qsTr("Overview")
    subtitle: overview.subtitle
    controls: [
        PillPicker {
            objectName: "overviewPeriod"
            options: root.overview.periodOptions
            selection: AppModel.range
            onActivated: value => AppModel.range = value
        }
    ]

    ConnectFirst {
        visible: root.overview.ready && !root.overview.hasAccounts
    }

    ColumnLayout {
        id: content
        objectName: "overviewContent"
        visible: root.overview.hasAccounts
        spacing: 18
        Layout.fillWidth: true

        // Two cards side by side need a page this wide to show their legends, figures and
        // rows whole; below it (the window's minimum width among them) they stack.
        readonly property bool twoColumns: root.pageWidth >= 700

        NetWorthHeader {
            model: root.overview
            Layout.fillWidth: true
        }

        NetWorthChart {
            objectName: "overviewNetWorthChart"
            series: root.overview.series
            Layout.fillWidth: true
            Layout.preferredHeight: 230
        }

        GridLayout {
            columns: content.twoColumns ? 2 : 1
            columnSpacing: 18
            rowSpacing: 18
            Layout.fillWidth: true

            OverviewCard {
                objectName: "overviewSpending"
                title: root.overview.spendingTitle
                linkText: qsTr("Details")
                linkName: "overviewSpendingDetails"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                onLinkActivated: Navigation.selection = Screens.Budgets

                SpendingChart {
                    series: root.overview.spending
                    compact: false
                    Layout.fillWidth: true
                }
            }

            OverviewCard {
                objectName: "overviewBudgets"
                title: qsTr("Budgets")
                linkText: qsTr("All budgets")
                linkName: "overviewAllBudgets"
                spacing: 10
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                onLinkActivated: Navigation.selection = Screens.Budgets

                Text {
                    objectName: "overviewNoBudgets"
                    visible: !root.overview.hasBudgets
                    text: qsTr("No budgets yet. Vellamor can suggest them from your spending.")
                    color: Vellamor.palette.secondaryText
                    font: Vellamor.palette.textFont(13, Font.Normal)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                SecondaryButtonStyle {
                    objectName: "overviewSeeSuggestions"
                    visible: !root.overview.hasBudgets
                    text: qsTr("See suggestions")
                    onClicked: Navigation.selection = Screens.Budgets
                }

                Repeater {
                    model: root.overview.budgets

                    BudgetProgress {
                        required property string budgetID
                        required status
                        required name
                        required colorIndex

                        objectName: "overviewBudget." + budgetID
                        Layout.fillWidth: true
                    }
                }
            }
        }

        GridLayout {
            columns: content.twoColumns ? 2 : 1
            columnSpacing: 18
            rowSpacing: 18
            Layout.fillWidth: true

            OverviewCard {
                objectName: "overviewRecent"
                title: qsTr("Recent transactions")
                linkText: qsTr("See all")
                linkName: "overviewSeeAll"
                spacing: 4
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                onLinkActivated: Navigation.selection = Screens.Transactions

                Repeater {
                    model: root.overview.recent

                    T.AbstractButton {
                        id: recentRow
                        required property string entryID
                        required property transactionRowData row

                        objectName: "overviewRecent." + entryID
                        implicitHeight: implicitContentHeight
                        Layout.fillWidth: true
                        Accessible.name: row.name
                        onClicked: root.overview.openEntry(entryID)

                        contentItem: TransactionRow {
                            row: recentRow.row
                            showDate: true
                            showAccount: false
                            opacity: recentRow.down ? 0.7 : 1
                        }
                    }
                }
            }

            // 320 points wide beside the recent transactions, or as wide as the question
            // field's placeholder needs; the page's width below them.
            ColumnLayout {
                readonly property real besideWidth: Math.max(320, questionField.implicitWidth)

                objectName: "overviewRightColumn"
                spacing: 18
                Layout.fillWidth: !content.twoColumns
                Layout.preferredWidth: content.twoColumns ? besideWidth : -1
                Layout.maximumWidth: content.twoColumns ? besideWidth : Infinity
                Layout.alignment: Qt.AlignTop

                WorthALook {
                    model: root.review
                    Layout.fillWidth: true
                }

                NoticedPanel {
                    visible: root.overview.hint !== ""
                    sentence: root.overview.hint
                    Layout.fillWidth: true
                }

                QuestionField {
                    id: questionField
                    model: root.overview
                    Layout.fillWidth: true
                }
            }
        }
    }
}
