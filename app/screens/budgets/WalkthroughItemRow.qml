import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor
import Vellamor.UI
import Vellamor.Budgets

// One category of the plan: include it or leave it out, move it between fixed and
// flexible, and set its amount (Less and More step it; typed amounts are taken as typed).
Rectangle {
    id: root

    required property string categoryID
    required property string title
    required property string reason
    required property bool fixed
    required property string moveTitle
    required property string currentText
    required property string amountText
    required property bool included
    required property string includeLabel
    required property WalkthroughModel walkthrough

    objectName: "walkthrough.item." + categoryID
    implicitHeight: row.height + 28
    radius: Vellamor.palette.cornerRadius
    color: Vellamor.palette.surface

    RowLayout {
        id: row
        x: 14
        y: 14
        width: root.width - 28
        // The texts' own height: a wrapped reason makes the row taller at once.
        height: Math.max(implicitHeight, texts.implicitHeight)
        spacing: 14

        T.AbstractButton {
            objectName: "walkthrough.item." + root.categoryID + ".include"
            implicitWidth: 22
            implicitHeight: 22
            Accessible.name: root.includeLabel
            Layout.alignment: Qt.AlignTop
            onClicked: root.walkthrough.toggleIncluded(root.categoryID)

            contentItem: SymbolImage {
                name: root.included ? "checkmark.circle.fill" : "circle"
                size: 18
                color: root.included ? Vellamor.palette.readable(Vellamor.palette.accent)
                                     : Vellamor.palette.secondaryText
            }
        }

        Column {
            id: texts
            spacing: 4
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop

            Text {
                objectName: "walkthroughItemTitle"
                width: texts.width
                text: root.title
                font: Vellamor.palette.textFont(14, Font.DemiBold)
                color: Vellamor.palette.text
                elide: Text.ElideRight
            }

            Text {
                width: texts.width
                text: root.reason
                font: Vellamor.palette.textFont(12, Font.Normal)
                color: Vellamor.palette.secondaryText
                wrapMode: Text.Wrap
            }

            Row {
                spacing: 10

                T.AbstractButton {
                    objectName: "walkthrough.item." + root.categoryID + ".move"
                    implicitWidth: implicitContentWidth
                    implicitHeight: implicitContentHeight
                    onClicked: root.walkthrough.setFixed(root.categoryID)

                    contentItem: Text {
                        text: root.moveTitle
                        font: Vellamor.palette.textFont(11, Font.DemiBold)
                        color: Vellamor.palette.readable(Vellamor.palette.accent)
                    }
                }

                Text {
                    visible: root.currentText !== ""
                    text: root.currentText
                    font: Vellamor.palette.textFont(11, Font.Normal)
                    color: Vellamor.palette.secondaryText
                }
            }
        }

        RowLayout {
            spacing: 10
            enabled: root.included
            opacity: root.included ? 1 : 0.4
            Layout.leftMargin: 12

            StepButton {
                objectName: "walkthrough.item." + root.categoryID + ".less"
                symbol: "minus"
                Accessible.name: "Less"
                onClicked: root.walkthrough.nudge(root.categoryID, -1)
            }

            TextFieldStyle {
                id: amountField
                objectName: "walkthrough.item." + root.categoryID + ".amount"
                text: root.amountText
                horizontalAlignment: TextInput.AlignHCenter
                font: Vellamor.palette.numberFont(15, Font.DemiBold)
                Layout.preferredWidth: 84
                onEditingFinished: {
                    root.walkthrough.setAmountText(root.categoryID, text)
                    text = Qt.binding(() => root.amountText)
                }
            }

            StepButton {
                objectName: "walkthrough.item." + root.categoryID + ".more"
                symbol: "plus"
                Accessible.name: "More"
                onClicked: root.walkthrough.nudge(root.categoryID, 1)
            }
        }
    }

    component StepButton: T.AbstractButton {
        id: step

        property string symbol

        implicitWidth: 22
        implicitHeight: 22

        contentItem: SymbolImage {
            name: step.symbol
            size: 12
            color: Vellamor.palette.text
        }

        background: Rectangle {
            radius: width / 2
            color: Vellamor.palette.contentBackground
            border.width: 1
            border.color: Vellamor.palette.line
        }
    }
}
