pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vellamor
import Vellamor.UI
import Vellamor.Ask
import Vellamor.AskSource

// One question and its answer: the question on the accent at the trailing edge; under it a
// spinner while the assistant works, then the answer (inline Markdown) with the
// transactions it refers to, the offer to set up smart budgets and the source that
// answered.
// A Column, not a layout: the answer card grows with its wrapped text at once.
Column {
    id: root

    required property int index
    required property string turnID
    required property string question
    required property bool answered
    required property string answerHTML
    required property string answerText
    required property string provider
    required property var links
    required property string linksTitle
    required property bool offersBudgetPlan

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property color linkColor: Vellamor.palette.readable(Vellamor.palette.accent)

    objectName: "ask.turn." + index
    spacing: 8

    Rectangle {
        objectName: "ask.question"
        x: root.width - width
        width: Math.min(questionText.implicitWidth + 28, 620, root.width)
        height: questionText.height + 18
        radius: 16
        color: Vellamor.palette.legibleFill(Vellamor.palette.accent, Vellamor.palette.onAccent)

        Text {
            id: questionText
            x: 14
            y: 9
            width: parent.width - 28
            text: root.question
            font: Vellamor.palette.textFont(13, Font.Medium)
            color: Vellamor.palette.onAccent
            wrapMode: Text.Wrap
        }
    }

    BusyIndicator {
        objectName: "ask.pending"
        visible: !root.answered
        running: visible
        implicitWidth: 44
        implicitHeight: 44
        padding: 10
    }

    Rectangle {
        objectName: "ask.answer"
        visible: root.answered
        width: Math.min(root.width, 620)
        height: answerColumn.height + 28
        radius: 16
        color: Vellamor.palette.surface

        // A Column, so the wrapped answer counts in the card's height.
        Column {
            id: answerColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 6

            TextEdit {
                objectName: "ask.answerText"
                width: answerColumn.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.RichText
                // The links take the theme's legible accent.
                text: "<style>a { color: " + root.linkColor + "; }</style>" + root.answerHTML
                wrapMode: TextEdit.Wrap
                color: Vellamor.palette.text
                selectionColor: Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                             Vellamor.palette.onAccent)
                selectedTextColor: Vellamor.palette.onAccent
                font: root.almanac ? Vellamor.palette.serifFont(15, Font.Normal)
                                   : Vellamor.palette.textFont(14, Font.Normal)
                onLinkActivated: link => Qt.openUrlExternally(link)
            }

            Column {
                visible: root.links.length > 0
                spacing: 2
                width: answerColumn.width
                topPadding: 6

                Text {
                    objectName: "ask.linksTitle"
                    text: root.linksTitle
                    font: Vellamor.palette.textFont(10, Font.DemiBold)
                    color: Vellamor.palette.secondaryText
                }

                Repeater {
                    model: root.links

                    T.AbstractButton {
                        id: link

                        required property var modelData
                        required property int index

                        objectName: "ask.link." + modelData.id
                        width: answerColumn.width
                        implicitHeight: implicitContentHeight
                        ToolTip.text: "Open in Transactions"
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        onClicked: AskModel.openTransaction(modelData.id)

                        contentItem: TransactionRow {
                            row: link.modelData
                            showDate: true
                            showAccount: true
                        }
                    }
                }
            }

            PrimaryButtonStyle {
                objectName: "ask.smartBudgets"
                visible: root.offersBudgetPlan
                symbol: "sparkles"
                text: "Set up smart budgets"
                onClicked: AskModel.startSmartBudgets()
            }

            Text {
                objectName: "ask.provider"
                visible: root.provider !== ""
                text: root.provider
                font: Vellamor.palette.textFont(10, Font.DemiBold)
                color: Vellamor.palette.secondaryText
            }
        }
    }
}
