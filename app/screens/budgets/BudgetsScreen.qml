import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Budgets

// The budgets screen: for the shown month the header's three figures, every budget with
// its progress and menu, the add-budget row, and beside them the suggestions with the
// assistant's explanation. While the smart-budget walkthrough is open it takes the place
// of all of it.
ScreenScaffold {
    id: root

    readonly property bool walking: SmartBudgetFlow.presented
    readonly property alias budgets: budgetsModel
    readonly property alias form: addModel
    readonly property bool almanac: Vellamor.palette.isAlmanac

    objectName: "budgetsScreen"
    title: walking ? "Smart budgets" : "Budgets"
    subtitle: walking ? "Built from your income and spending" : budgetsModel.monthTitle

    BudgetsModel {
        id: budgetsModel
    }

    AddBudgetModel {
        id: addModel
        month: budgetsModel.month
    }

    controls: [
        PrimaryButtonStyle {
            objectName: "budgets.smart"
            visible: !root.walking
            symbol: "sparkles"
            text: "Smart budgets"
            ToolTip.text: "Let Vellamor build budgets from your income and spending"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: SmartBudgetFlow.start()
        },
        Row {
            visible: !root.walking
            spacing: 6

            SecondaryButtonStyle {
                objectName: "budgets.previousMonth"
                symbol: "chevron.left"
                Accessible.name: "Previous month"
                onClicked: budgetsModel.stepMonth(-1)
            }

            SecondaryButtonStyle {
                objectName: "budgets.nextMonth"
                symbol: "chevron.right"
                Accessible.name: "Next month"
                enabled: budgetsModel.canGoForward
                opacity: enabled ? (down ? 0.8 : 1) : 0.4
                onClicked: budgetsModel.stepMonth(1)
            }
        }
    ]

    Loader {
        objectName: "budgets.walkthrough"
        active: root.walking
        visible: active
        Layout.fillWidth: true
        Layout.topMargin: 4
        sourceComponent: SmartBudgetWalkthrough {}
    }

    // Columns, not layouts, below the header: cards grow with their wrapped text at once.
    Column {
        objectName: "budgets.content"
        visible: !root.walking
        spacing: 20
        Layout.fillWidth: true
        Layout.topMargin: 4

        // The month's figures.
        RowLayout {
            objectName: "budgets.header"
            visible: budgetsModel.hasBudgets
            spacing: 14
            width: parent.width

            FigurePanel {
                objectName: "budgets.budgeted"
                caption: "Budgeted"
                amount: budgetsModel.budgeted
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            FigurePanel {
                objectName: "budgets.spent"
                caption: "Spent"
                amount: budgetsModel.spent
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            FigurePanel {
                objectName: "budgets.difference"
                caption: budgetsModel.differenceCaption
                amount: budgetsModel.difference
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }

        Item {
            id: columns
            width: parent.width
            implicitHeight: Math.max(budgetColumn.height, suggestionColumn.height)

            // The budgets.
            Column {
                id: budgetColumn
                width: columns.width - suggestionColumn.width - 20
                spacing: 12

                SectionHeader {
                    id: listHeader
                    objectName: "budgets.listHeader"
                    title: "This month"
                    width: budgetColumn.width

                    // Wraps, in a narrow window, where the title would be cut.
                    Text {
                        objectName: "budgets.paceNote"
                        width: Math.min(implicitWidth,
                                        Math.max(0, listHeader.width - listHeader.titleWidth - 8))
                        text: "Tick shows where you'd be at an even pace"
                        font: Vellamor.palette.textFont(11, Font.Normal)
                        color: Vellamor.palette.secondaryText
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignRight
                    }
                }

                Rectangle {
                    objectName: "budgets.empty"
                    visible: !budgetsModel.hasBudgets
                    width: budgetColumn.width
                    implicitHeight: emptyColumn.height + 32
                    radius: Vellamor.palette.cornerRadius
                    color: Vellamor.palette.surface

                    Column {
                        id: emptyColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 10

                        Text {
                            text: "No budgets yet"
                            font: Vellamor.palette.textFont(15, Font.DemiBold)
                            color: Vellamor.palette.text
                        }
                        Text {
                            width: emptyColumn.width
                            text: "Vellamor can build a budget for every category you spend in, sized from your income and a typical month, with room left to save."
                            font: Vellamor.palette.textFont(13, Font.Normal)
                            color: Vellamor.palette.secondaryText
                            wrapMode: Text.Wrap
                        }
                        PrimaryButtonStyle {
                            objectName: "budgets.build"
                            symbol: "sparkles"
                            text: "Build my budgets"
                            onClicked: SmartBudgetFlow.start()
                        }
                    }
                }

                BudgetList {
                    budgets: budgetsModel
                    width: budgetColumn.width
                }

                AddBudgetRow {
                    form: addModel
                    width: budgetColumn.width
                }
            }

            // The suggestions.
            Column {
                id: suggestionColumn
                x: columns.width - width
                width: 360
                spacing: 12

                SectionHeader {
                    title: "Suggested by Vellamor"
                    width: suggestionColumn.width

                    SymbolImage {
                        name: "sparkles"
                        size: 13
                        color: Vellamor.palette.readable(Vellamor.palette.accent)
                    }
                }

                Text {
                    objectName: "budgets.suggestionsNote"
                    width: suggestionColumn.width
                    text: budgetsModel.suggestionsNote
                    font: Vellamor.palette.textFont(12, Font.Normal)
                    color: Vellamor.palette.secondaryText
                    wrapMode: Text.Wrap
                }

                Text {
                    objectName: "budgets.noSuggestions"
                    visible: !budgetsModel.hasSuggestions
                    width: suggestionColumn.width
                    text: "Vellamor needs a month or more of transactions to suggest budgets."
                    font: Vellamor.palette.textFont(13, Font.Normal)
                    color: Vellamor.palette.secondaryText
                    wrapMode: Text.Wrap
                }

                BudgetList {
                    budgets: budgetsModel
                    suggestions: true
                    width: suggestionColumn.width
                }

                PrimaryButtonStyle {
                    objectName: "budgets.explain"
                    visible: budgetsModel.hasSuggestions
                    enabled: !budgetsModel.explaining
                    opacity: enabled ? (down ? 0.8 : 1) : 0.6
                    text: budgetsModel.explainTitle
                    onClicked: budgetsModel.startExplanation()
                }

                Rectangle {
                    visible: budgetsModel.explanation !== ""
                    width: suggestionColumn.width
                    implicitHeight: explanationText.height + 24
                    radius: Vellamor.palette.cornerRadius
                    color: Vellamor.palette.surface

                    TextEdit {
                        id: explanationText
                        objectName: "budgets.explanation"
                        x: 12
                        y: 12
                        width: parent.width - 24
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: budgetsModel.explanation
                        wrapMode: TextEdit.Wrap
                        color: Vellamor.palette.text
                        selectionColor: Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                                     Vellamor.palette.onAccent)
                        selectedTextColor: Vellamor.palette.onAccent
                        font: root.almanac ? Vellamor.palette.serifFont(14, Font.Normal)
                                           : Vellamor.palette.textFont(13, Font.Normal)
                    }
                }
            }
        }
    }
}
