import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Transactions

// The detail's review findings for its entry: the flag's reason, the refund link (the
// purchase it is linked to, with "Unlink") or the likely purchase it refunds (with "Count it
// as a refund"), and the suggested category (with "File under …"). Each shows only while
// its finding holds.
ColumnLayout {
    id: root

    required property TransactionDetailModel detail
    readonly property var palette_: Vellamor.palette

    spacing: 16
    visible: detail.flagReason !== "" || detail.refundLinkText !== ""
             || detail.refundCardText !== "" || detail.suggestionReason !== ""

    RowLayout {
        objectName: "detailFlag"
        visible: root.detail.flagReason !== ""
        spacing: 6
        Layout.fillWidth: true

        SymbolImage {
            name: "eye"
            size: 12
            color: flagText.color
            Layout.alignment: Qt.AlignTop
        }

        Text {
            id: flagText
            objectName: "detailFlagText"
            text: root.detail.flagReason
            color: root.palette_.readable(root.palette_.negative)
            font: root.palette_.textFont(12, Font.Normal)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    RowLayout {
        objectName: "refundLink"
        visible: root.detail.refundLinkText !== ""
        spacing: 6
        Layout.fillWidth: true

        SymbolImage {
            name: "arrow.uturn.backward"
            size: 12
            color: linkText.color
        }

        Text {
            id: linkText
            text: root.detail.refundLinkText
            color: root.palette_.readable(root.palette_.positive)
            font: root.palette_.textFont(12, Font.Normal)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        LinkButton {
            objectName: "unlinkRefund"
            text: "Unlink"
            size: 11
            onClicked: root.detail.unlinkRefund()
        }
    }

    Rectangle {
        objectName: "refundCard"
        visible: root.detail.refundCardText !== ""
        radius: 10
        color: root.palette_.surface
        implicitHeight: refundColumn.implicitHeight + 20
        Layout.fillWidth: true

        ColumnLayout {
            id: refundColumn
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 6

            Text {
                text: root.detail.refundCardText
                color: root.palette_.text
                font: root.palette_.textFont(12, Font.Normal)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            SecondaryButtonStyle {
                objectName: "countAsRefund"
                text: "Count it as a refund"
                onClicked: root.detail.countAsRefund()
            }
        }
    }

    Rectangle {
        objectName: "suggestionCard"
        visible: root.detail.suggestionReason !== ""
        radius: 10
        color: root.palette_.surface
        implicitHeight: suggestionColumn.implicitHeight + 20
        Layout.fillWidth: true

        ColumnLayout {
            id: suggestionColumn
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 6

            Text {
                text: root.detail.suggestionReason
                color: root.palette_.text
                font: root.palette_.textFont(12, Font.Normal)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            SecondaryButtonStyle {
                objectName: "fileUnder"
                text: root.detail.fileUnderTitle
                onClicked: root.detail.fileUnder()
            }
        }
    }
}
