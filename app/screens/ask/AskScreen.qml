pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor
import Vellamor.UI
import Vellamor.Ask
import Vellamor.AskSource

// The Ask page: the conversation with the money assistant under a header naming who
// answers, the hint to answer with an installed coding-agent tool, the starter questions
// while the conversation is empty, and the question field below the page.
Item {
    id: root

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property alias screenModel: screenModel

    objectName: "askScreen"

    // A question handed over by another screen is sent once the page is shown.
    Component.onCompleted: AskModel.takePending()

    function send(text) {
        if (AskModel.send(text))
            questionField.text = ""
    }

    AskScreenModel {
        id: screenModel
    }

    // Held by a property rather than as a child: the linter cannot see that a model whose base
    // is a template is a QObject, so it refuses it in the default property.
    readonly property AskSourceModel sources_: AskSourceModel {
        id: sources
    }

    AskSourceConsent {
        source: sources
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenScaffold {
            id: scaffold
            objectName: "askScaffold"
            title: screenModel.title
            subtitle: screenModel.caption
            provider: screenModel.shownProvider
            Layout.fillWidth: true
            Layout.fillHeight: true

            controls: [
                SecondaryButtonStyle {
                    objectName: "ask.clear"
                    visible: AskModel.hasTurns
                    text: "Clear"
                    onClicked: AskModel.clear()
                }
            ]

            // A Column, not a layout: the answers grow with their wrapped text at once.
            Column {
                id: conversation
                spacing: 16
                Layout.fillWidth: true
                Layout.topMargin: 4

                // The hint to answer with an installed tool.
                Rectangle {
                    objectName: "ask.hint"
                    visible: screenModel.showHint
                    width: conversation.width
                    implicitHeight: hintRow.height + 28
                    radius: Vellamor.palette.cornerRadius
                    color: Vellamor.palette.surface

                    RowLayout {
                        id: hintRow
                        x: 14
                        y: 14
                        width: parent.width - 28
                        height: Math.max(implicitHeight, hintTexts.implicitHeight)
                        spacing: 12

                        ProviderMark {
                            provider: screenModel.hintAgent
                            size: 18
                            tint: screenModel.hintAgent === AskProvider.ClaudeCode
                                  ? undefined : Vellamor.palette.text
                        }

                        Column {
                            id: hintTexts
                            spacing: 2
                            Layout.fillWidth: true

                            Text {
                                text: screenModel.hintTitle
                                font: Vellamor.palette.textFont(13, Font.DemiBold)
                                color: Vellamor.palette.text
                            }
                            Text {
                                width: hintTexts.width
                                text: screenModel.hintText
                                font: Vellamor.palette.textFont(12, Font.Normal)
                                color: Vellamor.palette.secondaryText
                                wrapMode: Text.Wrap
                            }
                        }

                        PrimaryButtonStyle {
                            objectName: "ask.hintButton"
                            text: screenModel.hintButton
                            onClicked: sources.switchSource(screenModel.hintAgent, AskProvider.Apple)
                        }
                    }
                }

                // The intro and the starter questions.
                Text {
                    objectName: "ask.intro"
                    visible: !AskModel.hasTurns
                    text: "Ask anything about your accounts, spending, budgets or bills. Answers come from your own numbers."
                    font: root.almanac ? Vellamor.palette.serifFont(18, Font.Normal)
                                       : Vellamor.palette.textFont(15, Font.Normal)
                    color: Vellamor.palette.secondaryText
                    wrapMode: Text.Wrap
                    width: conversation.width
                }

                GridLayout {
                    objectName: "ask.starters"
                    visible: !AskModel.hasTurns
                    columns: 2
                    rowSpacing: 10
                    columnSpacing: 10
                    width: conversation.width

                    Repeater {
                        model: screenModel.starterQuestions

                        T.AbstractButton {
                            id: starter

                            required property string modelData
                            required property int index

                            objectName: "ask.starter." + index
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.minimumWidth: 10
                            implicitHeight: implicitContentHeight + 28
                            onClicked: root.send(modelData)

                            contentItem: Text {
                                leftPadding: 14
                                rightPadding: 14
                                text: starter.modelData
                                font: Vellamor.palette.textFont(13, Font.Normal)
                                color: Vellamor.palette.text
                                wrapMode: Text.Wrap
                                verticalAlignment: Text.AlignVCenter
                            }

                            background: Rectangle {
                                radius: Vellamor.palette.cornerRadius
                                color: Vellamor.palette.surface
                                border.width: starter.hovered ? 1 : 0
                                border.color: Vellamor.palette.line
                            }
                        }
                    }
                }

                // The conversation; the newest question, then its answer, comes into view.
                Repeater {
                    model: AskModel.turns
                    onItemAdded: (index, item) => {
                        if (index === count - 1)
                            scaffold.follow(item)
                    }

                    AskTurn {
                        id: turn
                        width: conversation.width
                        onAnsweredChanged: {
                            if (answered && index === AskModel.turns.rowCount() - 1)
                                scaffold.follow(turn)
                        }
                    }
                }
            }
        }

        // The question field.
        FieldFrame {
            objectName: "ask.inputRow"
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.bottomMargin: 20
            implicitHeight: inputRow.implicitHeight + 12
            radius: height / 2
            focused: questionField.activeFocus

            RowLayout {
                id: inputRow
                x: 16
                y: 6
                width: parent.width - 22
                spacing: 8

                SymbolImage {
                    name: "sparkles"
                    size: 14
                    color: Vellamor.palette.readable(Vellamor.palette.accent)
                }

                T.TextField {
                    id: questionField
                    objectName: "ask.question"
                    implicitWidth: 200
                    implicitHeight: Math.max(24, contentHeight + topPadding + bottomPadding)
                    Layout.fillWidth: true
                    placeholderText: "Ask about your money…"
                    placeholderTextColor: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                    font: Vellamor.palette.textFont(14, Font.Normal)
                    color: Vellamor.palette.text
                    selectByMouse: true
                    verticalAlignment: TextInput.AlignVCenter
                    focus: true
                    onAccepted: root.send(text)

                    Text {
                        anchors.fill: parent
                        text: questionField.placeholderText
                        font: questionField.font
                        color: questionField.placeholderTextColor
                        verticalAlignment: Text.AlignVCenter
                        visible: !questionField.length && !questionField.preeditText
                    }
                }

                T.AbstractButton {
                    objectName: "ask.send"
                    implicitWidth: 30
                    implicitHeight: 30
                    enabled: !AskModel.busy
                    opacity: enabled ? 1 : 0.5
                    Accessible.name: "Ask"
                    onClicked: root.send(questionField.text)

                    contentItem: SymbolImage {
                        name: "arrow.up"
                        size: 13
                        weight: Font.Bold
                        color: Vellamor.palette.onAccent
                    }

                    background: Rectangle {
                        radius: 15
                        color: Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                            Vellamor.palette.onAccent)
                    }
                }
            }
        }
    }
}
