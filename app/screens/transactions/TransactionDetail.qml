import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Transactions

// The inspector of the selected transaction: its summary, review findings, marks and
// toggles, the name, category, note and tags fields, the split card, the rule made from it
// and when it was last edited. Made afresh for each selected transaction, so typed field
// texts belong to one transaction.
Rectangle {
    id: root

    property string transactionID
    readonly property alias detail: detail
    readonly property var palette_: Vellamor.palette
    readonly property color muted: palette_.readable(palette_.secondaryText)

    color: palette_.background

    TransactionDetailModel {
        id: detail
        transactionID: root.transactionID
    }

    Flickable {
        id: scroller
        objectName: "detailScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded
                                                              : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 16

            RowLayout {
                Layout.fillWidth: true

                Item {
                    Layout.fillWidth: true
                }

                LinkButton {
                    objectName: "detailClose"
                    implicitWidth: 18
                    implicitHeight: 18
                    Accessible.name: "Close"
                    onClicked: detail.close()

                    contentItem: SymbolImage {
                        name: "xmark"
                        size: 11
                        weight: Font.Bold
                        color: root.muted
                    }
                }
            }

            ColumnLayout {
                spacing: 10
                Layout.fillWidth: true

                RowLayout {
                    Layout.fillWidth: true

                    MerchantBadge {
                        name: detail.name
                        colorIndex: detail.badgeColorIndex
                        size: 40
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    CategoryTag {
                        objectName: "detailCategoryTag"
                        category: detail.category
                    }
                }

                Text {
                    objectName: "detailName"
                    text: detail.name
                    color: root.palette_.text
                    font: root.palette_.withTracking(root.palette_.titleFont(20),
                                                     root.palette_.titleTracking)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                MoneyText {
                    objectName: "detailAmount"
                    value: detail.amount
                    size: 30
                    cents: true
                    signed: true
                    colored: false
                    weight: Font.DemiBold
                }

                Item {
                    implicitHeight: dayRow.implicitHeight + 6
                    Layout.fillWidth: true

                    Rectangle {
                        width: parent.width
                        height: 0.5
                        color: root.palette_.line
                    }

                    RowLayout {
                        id: dayRow
                        y: 6
                        width: parent.width

                        Text {
                            objectName: "detailDay"
                            text: detail.dayText
                            color: root.muted
                            font: root.palette_.textFont(12, Font.Normal)
                        }

                        Item {
                            Layout.fillWidth: true
                        }

                        Text {
                            objectName: "detailAccount"
                            text: detail.accountLabel
                            color: root.muted
                            font: root.palette_.textFont(12, Font.Normal)
                            elide: Text.ElideRight
                            Layout.maximumWidth: dayRow.width / 2
                        }
                    }
                }

                TextEdit {
                    objectName: "detailBank"
                    text: detail.bankText
                    readOnly: true
                    selectByMouse: true
                    color: root.muted
                    font: root.palette_.textFont(11, Font.Normal)
                    wrapMode: TextEdit.Wrap
                    selectionColor: root.palette_.legibleFill(root.palette_.accent,
                                                              root.palette_.onAccent)
                    selectedTextColor: root.palette_.onAccent
                    Layout.fillWidth: true
                }

                Row {
                    objectName: "detailPending"
                    visible: detail.pending
                    spacing: 5

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "clock"
                        size: 11
                        color: root.muted
                    }

                    Text {
                        text: "Pending"
                        color: root.muted
                        font: root.palette_.textFont(11, Font.Normal)
                    }
                }
            }

            DetailInsightCards {
                detail: detail
                Layout.fillWidth: true
            }

            ColumnLayout {
                spacing: 10
                Layout.fillWidth: true

                Row {
                    objectName: "detail.reviewed"
                    visible: detail.reviewed
                    spacing: 5

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark.circle.fill"
                        size: 12
                        color: reviewedText.color
                    }

                    Text {
                        id: reviewedText
                        text: "Reviewed"
                        color: root.palette_.readable(root.palette_.positive)
                        font: root.palette_.textFont(12, Font.DemiBold)
                    }
                }

                Flow {
                    spacing: 8
                    Layout.fillWidth: true

                    SecondaryButtonStyle {
                        objectName: "recurringButton"
                        text: detail.recurringMarked ? "Recurring" : "Mark recurring"
                        symbol: detail.recurringMarked ? "checkmark" : "repeat"
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: "Show this merchant on the Recurring screen"
                        onClicked: detail.toggleRecurring()
                    }

                    SecondaryButtonStyle {
                        objectName: "excludeButton"
                        text: detail.excluded ? "Include" : "Exclude"
                        symbol: detail.excluded ? "plus.circle" : "minus.circle"
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: "Excluded transactions don't count toward spending or budgets"
                        onClicked: detail.toggleExcluded()
                    }
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Text {
                    text: "Name"
                    color: root.muted
                    font: root.palette_.textFont(11, Font.DemiBold)
                }

                DetailTextField {
                    objectName: "nameField"
                    text: detail.nameText
                    placeholderText: detail.name
                    Layout.fillWidth: true
                    onTextEdited: detail.nameText = text
                    onAccepted: detail.submitName()
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Text {
                    text: "Category"
                    color: root.muted
                    font: root.palette_.textFont(11, Font.DemiBold)
                }

                ChoiceButton {
                    objectName: "categoryChoice"
                    options: detail.categoryChoices
                    selection: detail.categoryID
                    Layout.fillWidth: true
                    Layout.maximumWidth: 240
                    onActivated: value => detail.chooseCategory(value)
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Text {
                    text: "Note"
                    color: root.muted
                    font: root.palette_.textFont(11, Font.DemiBold)
                }

                NoteField {
                    objectName: "noteField"
                    text: detail.noteText
                    Layout.fillWidth: true
                    onEdited: text => detail.noteText = text
                    onSubmitted: detail.submitNote()
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Text {
                    text: "Tags"
                    color: root.muted
                    font: root.palette_.textFont(11, Font.DemiBold)
                }

                DetailTextField {
                    objectName: "tagsField"
                    text: detail.tagsText
                    placeholderText: "comma, separated"
                    Layout.fillWidth: true
                    onTextEdited: detail.tagsText = text
                    onAccepted: detail.submitTags()
                }
            }

            SecondaryButtonStyle {
                objectName: "saveChanges"
                text: "Save changes"
                onClicked: detail.saveChanges()
            }

            Rectangle {
                objectName: "splitCard"
                radius: 10
                color: root.palette_.surface
                implicitHeight: splitSection.implicitHeight + 24
                Layout.fillWidth: true

                SplitSection {
                    id: splitSection
                    x: 12
                    y: 12
                    width: parent.width - 24
                    detail: detail
                }
            }

            LinkButton {
                objectName: "ruleButton"
                text: detail.ruleTitle
                enabled: detail.ruleEnabled
                onClicked: detail.makeRule()
                Layout.fillWidth: true
                contentItem: Text {
                    objectName: "ruleText"
                    text: detail.ruleTitle
                    color: root.palette_.readable(root.palette_.accent)
                    font: root.palette_.textFont(12, Font.DemiBold)
                    wrapMode: Text.Wrap
                }
            }

            Text {
                objectName: "editedOn"
                visible: detail.editedOn !== ""
                text: detail.editedOn
                color: root.muted
                font: root.palette_.textFont(11, Font.Normal)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
