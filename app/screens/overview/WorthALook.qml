pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.Overview
import Vellamor.UI

// The review panel: flagged transactions, a refund that matches a purchase, and the
// uncategorised transactions Vellamor can file. Takes no space when it has nothing to show.
Panel {
    id: root
    objectName: "worthALook"

    required property WorthALookModel model

    visible: model.visible
    padding: 16
    Accessible.name: "worthALook"

    ColumnLayout {
        spacing: 10
        Layout.fillWidth: true

        Row {
            spacing: 5

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "eye"
                size: 12
                color: title.color
            }

            Text {
                id: title
                text: qsTr("Worth a look")
                color: Vellamor.palette.readable(Vellamor.palette.accent)
                font: Vellamor.palette.textFont(12, Font.Bold)
            }
        }

        Repeater {
            model: root.model.flags

            T.AbstractButton {
                id: flagRow
                required property string entryID
                required property bool present
                required property string symbol
                required property string reason

                objectName: "worthALook.flag." + entryID
                visible: present
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                Layout.fillWidth: true
                Accessible.name: reason
                onClicked: root.model.openFlaggedEntry(entryID)

                contentItem: RowLayout {
                    spacing: 8

                    SymbolImage {
                        name: flagRow.symbol
                        size: 12
                        color: Vellamor.palette.readable(Vellamor.palette.negative)
                        Layout.preferredWidth: 16
                        Layout.alignment: Qt.AlignTop
                    }

                    Text {
                        text: flagRow.reason
                        color: Vellamor.palette.text
                        opacity: flagRow.down ? 0.7 : 1
                        font: Vellamor.palette.textFont(12, Font.Normal)
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        Text {
            objectName: "worthALook.more"
            visible: root.model.moreText !== ""
            text: root.model.moreText
            color: Vellamor.palette.secondaryText
            font: Vellamor.palette.textFont(11, Font.Normal)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        RowLayout {
            objectName: "worthALook.refund"
            visible: root.model.hasRefund
            spacing: 8
            Layout.fillWidth: true

            SymbolImage {
                name: "arrow.uturn.backward"
                size: 12
                color: Vellamor.palette.readable(Vellamor.palette.positive)
                Layout.preferredWidth: 16
                Layout.alignment: Qt.AlignTop
            }

            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true

                Text {
                    text: root.model.refundSentence
                    color: Vellamor.palette.text
                    font: Vellamor.palette.textFont(12, Font.Normal)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                SecondaryButtonStyle {
                    objectName: "worthALook.countAsRefund"
                    text: qsTr("Count it as a refund")
                    onClicked: root.model.countAsRefund()
                }
            }
        }

        RowLayout {
            objectName: "worthALook.suggestions"
            visible: root.model.suggestionsText !== ""
            spacing: 8
            Layout.fillWidth: true

            SymbolImage {
                name: "tag"
                size: 12
                color: Vellamor.palette.readable(Vellamor.palette.accent)
                Layout.preferredWidth: 16
                Layout.alignment: Qt.AlignTop
            }

            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true

                Text {
                    text: root.model.suggestionsText
                    color: Vellamor.palette.text
                    font: Vellamor.palette.textFont(12, Font.Normal)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                SecondaryButtonStyle {
                    objectName: "worthALook.reviewSuggestions"
                    text: qsTr("Review suggestions")
                    onClicked: root.model.reviewSuggestions()
                }
            }
        }
    }
}
