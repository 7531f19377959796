pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Categories

// The rules column: every stored rule in the order they are tried, then the new-rule form
// with its live preview of the transactions the rule would match. While a rule or its
// hand-filed transactions are written, "Add rule" is busy and a long run shows how far it
// got.
// A Column, not a layout: the cards' heights follow their wrapped text at once.
Column {
    id: root

    required property RulesModel rules

    objectName: "rulesColumn"
    spacing: 12

    SectionHeader {
        title: "Rules"
        width: root.width

        Text {
            text: "First match wins"
            font: Vellamor.palette.textFont(11, Font.Normal)
            color: Vellamor.palette.secondaryText
        }
    }

    Text {
        text: "Rules set the category, name and tags for matching transactions, past and future. Your own edits on a transaction always win."
        font: Vellamor.palette.textFont(12, Font.Normal)
        color: Vellamor.palette.secondaryText
        wrapMode: Text.Wrap
        width: root.width
    }

    Repeater {
        model: root.rules.rules

        RuleCard {
            rules: root.rules
            width: root.width
        }
    }

    Panel {
        padding: 16
        width: root.width

        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true

            Text {
                text: "New rule"
                font: Vellamor.palette.textFont(12, Font.DemiBold)
                color: Vellamor.palette.text
            }

            TextFieldStyle {
                objectName: "rules.matchText"
                placeholderText: "When the name contains…"
                text: root.rules.ruleText
                font: Vellamor.palette.textFont(12, Font.Normal)
                onTextEdited: root.rules.ruleText = text
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 8

                Text {
                    text: "Set category"
                    font: Vellamor.palette.textFont(12, Font.Normal)
                    color: Vellamor.palette.secondaryText
                }

                ChoiceButton {
                    objectName: "rules.category"
                    options: root.rules.categoryOptions
                    selection: root.rules.ruleCategory
                    onActivated: value => root.rules.ruleCategory = value
                    Layout.maximumWidth: 240
                }
            }

            TextFieldStyle {
                objectName: "rules.rename"
                placeholderText: "Rename to (optional)"
                text: root.rules.ruleRename
                font: Vellamor.palette.textFont(12, Font.Normal)
                onTextEdited: root.rules.ruleRename = text
                Layout.fillWidth: true
            }

            ToggleStyle {
                objectName: "rules.reviewed"
                text: "Mark reviewed"
                checked: root.rules.ruleReviewed
                onToggled: root.rules.ruleReviewed = checked
            }

            Rectangle {
                objectName: "rules.preview"
                visible: root.rules.hasPreviewBox
                Layout.fillWidth: true
                implicitHeight: previewColumn.implicitHeight + 16
                radius: 8
                color: Vellamor.palette.contentBackground

                ColumnLayout {
                    id: previewColumn
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 3

                    Repeater {
                        model: root.rules.previewLines

                        RowLayout {
                            id: line

                            required property string name
                            required property string dayLabel
                            required property string amount

                            spacing: 6
                            Layout.fillWidth: true

                            Text {
                                text: line.name
                                font: Vellamor.palette.textFont(11, Font.Normal)
                                color: Vellamor.palette.text
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                Layout.fillWidth: true
                            }
                            Text {
                                text: line.dayLabel
                                font: Vellamor.palette.textFont(11, Font.Normal)
                                color: Vellamor.palette.secondaryText
                            }
                            MoneyText {
                                value: line.amount
                                size: 11
                                cents: true
                                weight: Font.Normal
                            }
                        }
                    }

                    Text {
                        objectName: "rules.more"
                        visible: root.rules.moreText !== ""
                        text: root.rules.moreText
                        font: Vellamor.palette.textFont(11, Font.Normal)
                        color: Vellamor.palette.secondaryText
                    }
                }
            }

            ToggleStyle {
                objectName: "rules.override"
                visible: root.rules.showOverride
                text: root.rules.overrideText
                checked: root.rules.ruleOverridesEdits
                onToggled: root.rules.ruleOverridesEdits = checked
            }

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Text {
                    objectName: "rules.count"
                    text: root.rules.matchCountText
                    font: Vellamor.palette.textFont(11, Font.Normal)
                    color: Vellamor.palette.secondaryText
                    Layout.fillWidth: true
                }

                Text {
                    objectName: "rules.saveProgress"
                    visible: text !== ""
                    text: root.rules.saveProgress
                    font: Vellamor.palette.textFont(11, Font.Normal)
                    color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                }

                BusyIndicator {
                    objectName: "rules.saving"
                    visible: root.rules.saving
                    running: visible
                    implicitWidth: 18
                    implicitHeight: 18
                }

                PrimaryButtonStyle {
                    objectName: "rules.add"
                    text: root.rules.saving ? "Saving…" : "Add rule"
                    enabled: !root.rules.saving
                    opacity: enabled ? (down ? 0.8 : 1) : 0.6
                    onClicked: root.rules.addRule()
                }
            }
        }
    }
}
