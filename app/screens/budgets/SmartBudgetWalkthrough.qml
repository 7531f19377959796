pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor
import Vellamor.UI
import Vellamor.Budgets

// The smart-budget walkthrough: the step header, the page of the current step ("Your
// money", "Fixed bills", "Flexible spending", "Review") and the navigation row.
// Columns, not layouts: the pages grow with their wrapped text at once.
Column {
    id: root

    readonly property alias walkthrough: walk
    readonly property bool almanac: Vellamor.palette.isAlmanac

    objectName: "smartBudgetWalkthrough"
    spacing: 18

    WalkthroughModel {
        id: walk
    }

    // The step header.
    Row {
        objectName: "walkthrough.steps"
        spacing: 8

        Repeater {
            model: walk.stepTitles

            Row {
                id: stepEntry

                required property string modelData
                required property int index
                readonly property bool reached: index <= Math.min(walk.step, 3)
                readonly property bool current: index === Math.min(walk.step, 3)

                spacing: 8

                T.AbstractButton {
                    objectName: "walkthrough.step." + stepEntry.index
                    implicitWidth: implicitContentWidth
                    implicitHeight: implicitContentHeight
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: stepEntry.modelData
                    onClicked: walk.setStep(stepEntry.index)

                    contentItem: Row {
                        spacing: 6

                        Rectangle {
                            width: 20
                            height: 20
                            radius: 10
                            anchors.verticalCenter: parent.verticalCenter
                            color: stepEntry.reached
                                   ? Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                                  Vellamor.palette.onAccent)
                                   : Vellamor.palette.surface
                            border.width: stepEntry.reached ? 0 : 1
                            border.color: Vellamor.palette.line

                            Text {
                                anchors.centerIn: parent
                                text: stepEntry.index + 1
                                font: Vellamor.palette.textFont(11, Font.Bold)
                                color: stepEntry.reached ? Vellamor.palette.onAccent
                                                         : Vellamor.palette.secondaryText
                            }
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: stepEntry.modelData
                            font: Vellamor.palette.textFont(12, stepEntry.current ? Font.DemiBold
                                                                                  : Font.Normal)
                            color: stepEntry.current ? Vellamor.palette.text
                                                     : Vellamor.palette.secondaryText
                        }
                    }
                }

                Rectangle {
                    visible: stepEntry.index < 3
                    width: 24
                    height: 1
                    anchors.verticalCenter: parent.verticalCenter
                    color: Vellamor.palette.line
                }
            }
        }
    }

    // The page of the current step.
    // Plain children shown by step, not a Loader: the pages hold no state of their own.
    Column {
        id: pages
        objectName: "walkthrough.page"
        width: Math.min(root.width, 760)

        Column {
            id: moneyColumn
            visible: root.walkthrough.step <= 0
            width: pages.width
            spacing: 16

            RowLayout {
                spacing: 14
                width: moneyColumn.width

                FigurePanel {
                    objectName: "walkthrough.income"
                    caption: "Recent income"
                    amount: walk.income
                    detail: "a month"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
                FigurePanel {
                    objectName: "walkthrough.spending"
                    caption: "Recent spending"
                    amount: walk.typicalSpending
                    detail: walk.spendingDetail
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
                FigurePanel {
                    objectName: "walkthrough.goal"
                    caption: "Savings goal"
                    amount: walk.savingsGoal
                    detail: walk.goalDetail
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }

            ColumnLayout {
                spacing: 8

                Text {
                    text: "How much of your income do you want to keep free each month?"
                    font: Vellamor.palette.textFont(13, Font.DemiBold)
                    color: Vellamor.palette.text
                }

                PillPicker {
                    objectName: "walkthrough.savings"
                    options: walk.savingsOptions
                    selection: walk.savingsRate
                    onActivated: value => walk.savingsRate = value
                }
            }

            Rectangle {
                objectName: "walkthrough.summary"
                width: moneyColumn.width
                implicitHeight: summaryText.height + 28
                radius: Vellamor.palette.cornerRadius
                color: Vellamor.palette.surface

                SymbolImage {
                    x: 14
                    y: 16
                    name: "sparkles"
                    size: 14
                    color: Vellamor.palette.readable(Vellamor.palette.accent)
                }

                Text {
                    id: summaryText
                    x: 40
                    y: 14
                    width: parent.width - 54
                    text: walk.summary
                    font: root.almanac ? Vellamor.palette.serifFont(14, Font.Normal)
                                       : Vellamor.palette.textFont(13, Font.Normal)
                    color: Vellamor.palette.text
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                }
            }
        }

        ItemsPage {
            visible: root.walkthrough.step === 1
            width: pages.width
            explanation: "Spending you can't easily change, like rent, insurance and utilities. Each is budgeted at what you've spent lately and never cut. Wrong category here? Move it to flexible."
            items: walk.fixedItems
            walkthrough: walk
        }

        ItemsPage {
            visible: root.walkthrough.step === 2
            width: pages.width
            explanation: "Set a little under what you've spent lately, so the budget nudges you down. Anything trimmed further for your savings goal says so. Can't change one? Mark it fixed."
            items: walk.flexibleItems
            walkthrough: walk
        }

        Column {
            id: reviewColumn
            visible: root.walkthrough.step >= 3
            width: pages.width
            spacing: 16

            RowLayout {
                spacing: 14
                width: reviewColumn.width

                FigurePanel {
                    objectName: "walkthrough.budgeted"
                    caption: "Budgeted"
                    amount: walk.total
                    detail: walk.totalDetail
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
                FigurePanel {
                    objectName: "walkthrough.left"
                    visible: walk.showLeft
                    caption: "Left each month"
                    amount: walk.left
                    detail: walk.leftDetail
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }

            Rectangle {
                objectName: "walkthrough.reviewList"
                width: reviewColumn.width
                implicitHeight: reviewLines.implicitHeight + 12
                radius: Vellamor.palette.cornerRadius
                color: Vellamor.palette.surface

                ColumnLayout {
                    id: reviewLines
                    x: 14
                    y: 6
                    width: parent.width - 28
                    spacing: 0

                    Repeater {
                        model: walk.reviewItems

                        ColumnLayout {
                            id: line

                            required property string title
                            required property string amount

                            spacing: 0
                            Layout.fillWidth: true

                            RowLayout {
                                spacing: 4
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                Layout.bottomMargin: 8

                                Text {
                                    text: line.title
                                    font: Vellamor.palette.textFont(13, Font.Normal)
                                    color: Vellamor.palette.text
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                MoneyText {
                                    value: line.amount
                                    size: 13
                                    weight: Font.DemiBold
                                }
                                Text {
                                    text: "/mo"
                                    font: Vellamor.palette.textFont(11, Font.Normal)
                                    color: Vellamor.palette.secondaryText
                                }
                            }

                            Rectangle {
                                Layout.fillWidth: true
                                height: 1
                                color: Vellamor.palette.line
                                opacity: 0.5
                            }
                        }
                    }
                }
            }

            Text {
                width: reviewColumn.width
                text: "Budgets you already have in other categories stay as they are. You can change any of these later on the Budgets screen."
                font: Vellamor.palette.textFont(12, Font.Normal)
                color: Vellamor.palette.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }

    // The navigation row.
    RowLayout {
        spacing: 10
        width: Math.min(root.width, 760)

        SecondaryButtonStyle {
            objectName: "walkthrough.cancel"
            text: "Cancel"
            onClicked: walk.cancel()
        }

        Item {
            Layout.fillWidth: true
        }

        SecondaryButtonStyle {
            objectName: "walkthrough.back"
            visible: walk.step >= 1
            text: "Back"
            onClicked: walk.back()
        }

        SecondaryButtonStyle {
            objectName: "walkthrough.usePlan"
            visible: walk.step === 0 && walk.hasItems
            text: "Use Vellamor's plan"
            ToolTip.text: "Create every recommended budget now"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: walk.useWholePlan()
        }

        PrimaryButtonStyle {
            objectName: "walkthrough.next"
            visible: walk.step <= 2
            enabled: walk.hasItems
            opacity: enabled ? (down ? 0.8 : 1) : 0.5
            text: "Next"
            onClicked: walk.next()
        }

        PrimaryButtonStyle {
            objectName: "walkthrough.create"
            visible: walk.step >= 3
            enabled: walk.canCreate
            opacity: enabled ? (down ? 0.8 : 1) : 0.5
            text: walk.createTitle
            onClicked: walk.create()
        }
    }

    component ItemsPage: Column {
        id: page

        property string explanation
        property var items
        property WalkthroughModel walkthrough

        spacing: 12

        Text {
            width: page.width
            text: page.explanation
            font: Vellamor.palette.textFont(13, Font.Normal)
            color: Vellamor.palette.secondaryText
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "walkthrough.empty"
            visible: itemsRepeater.count === 0
            width: page.width
            text: "Nothing here yet. Vellamor budgets categories you spend $10 or more in during a typical month."
            font: Vellamor.palette.textFont(13, Font.Normal)
            color: Vellamor.palette.secondaryText
            wrapMode: Text.Wrap
        }

        Repeater {
            id: itemsRepeater
            model: page.items

            WalkthroughItemRow {
                walkthrough: page.walkthrough
                width: page.width
            }
        }
    }

}
