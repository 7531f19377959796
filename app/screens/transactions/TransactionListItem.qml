import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor
import Vellamor.UI
import Vellamor.Transactions

// One row of the transactions list. In the month and review forms: the transaction's row as
// a button, tinted while its detail is open, with the flag's reason under it in the review
// form; a right click asks for the row's menu. In the suggestion form: the row beside the
// suggested category with its reason and an "Accept" button (nothing once the suggestion
// is gone). The list's keyboard row stands for the rows' buttons, which take no focus.
Item {
    id: root

    required property int index
    required property transactionRowData row
    required property string entryID
    required property string flagReason
    required property bool selected
    required property bool hasSuggestion
    required property categoryChip suggestionChip
    required property string suggestionReason

    property bool suggestionForm: false
    readonly property var palette_: Vellamor.palette

    signal clicked
    signal menuRequested(point position)
    signal accepted

    objectName: "row." + entryID
    visible: !suggestionForm || hasSuggestion
    implicitHeight: !visible ? 0 : suggestionForm ? suggestionPart.implicitHeight + 4
                                                 : entryColumn.implicitHeight

    ColumnLayout {
        id: entryColumn
        visible: !root.suggestionForm
        width: root.width
        spacing: 0

        T.AbstractButton {
            id: button
            objectName: "rowButton"
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            leftPadding: 10
            rightPadding: 10
            implicitHeight: contentItem.implicitHeight
            Layout.fillWidth: true
            Accessible.role: Accessible.Button
            Accessible.name: root.row.name
            onClicked: root.clicked()

            contentItem: TransactionRow {
                row: root.row
                showDate: true
                showAccount: true
            }

            background: Rectangle {
                objectName: "rowTint"
                radius: 8
                color: root.selected ? Qt.rgba(root.palette_.accent.r, root.palette_.accent.g,
                                               root.palette_.accent.b, 0.12)
                                     : "transparent"
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => root.menuRequested(
                              button.mapToItem(null, point.position.x, point.position.y))
            }
        }

        Row {
            id: flagRow
            objectName: "flagReason"
            visible: root.flagReason !== ""
            leftPadding: 52
            bottomPadding: 6
            spacing: 5
            Layout.fillWidth: true

            SymbolImage {
                id: flagIcon
                anchors.verticalCenter: parent.verticalCenter
                name: "eye"
                size: 11
                color: flagText.color
            }

            Text {
                id: flagText
                objectName: "flagText"
                text: root.flagReason
                color: root.palette_.readable(root.palette_.negative)
                font: root.palette_.textFont(11, Font.Normal)
                elide: Text.ElideRight
                width: Math.max(0, Math.min(implicitWidth, flagRow.width - flagRow.leftPadding
                                            - flagIcon.width - flagRow.spacing - 10))
            }
        }
    }

    // The suggestion beside the row, or under it where the list is too narrow for both
    // (beside an open detail). Made only in the suggestion form: in the others it would
    // more than double what every row costs to make.
    Loader {
        id: suggestionPart
        active: root.suggestionForm
        visible: root.suggestionForm && root.hasSuggestion
        x: 10
        y: 2
        width: root.width - 20

        // Qt 6.4's qmllint takes a Loader's component for one that may be created in another
        // context and flags its reads of this file's ids; it is only ever created here.
        // qmllint disable unqualified
        sourceComponent: GridLayout {
            id: suggestionLayout

            readonly property bool beside: width >= 720

            columns: beside ? 3 : 2
            columnSpacing: 10
            rowSpacing: 0

            TransactionRow {
                row: root.row
                showDate: true
                showAccount: true
                Layout.columnSpan: suggestionLayout.beside ? 1 : 2
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: !suggestionLayout.beside
                Layout.preferredWidth: suggestionLayout.beside ? 230 : -1
                Layout.maximumWidth: suggestionLayout.beside ? 230 : Infinity
                Layout.bottomMargin: suggestionLayout.beside ? 0 : 8

                Row {
                    spacing: 6
                    Layout.alignment: Qt.AlignRight

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow.right"
                        size: 10
                        color: root.palette_.readable(root.palette_.secondaryText)
                    }

                    CategoryTag {
                        objectName: "suggestedCategory"
                        anchors.verticalCenter: parent.verticalCenter
                        category: root.suggestionChip
                    }
                }

                Text {
                    objectName: "suggestionReason"
                    text: root.suggestionReason
                    color: root.palette_.readable(root.palette_.secondaryText)
                    font: root.palette_.textFont(10, Font.Normal)
                    horizontalAlignment: Text.AlignRight
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            SecondaryButtonStyle {
                objectName: "accept"
                text: "Accept"
                focusPolicy: Qt.NoFocus
                onClicked: root.accepted()
            }
        }
        // qmllint enable unqualified
    }
}
