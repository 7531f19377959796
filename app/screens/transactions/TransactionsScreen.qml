import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Transactions

// The transactions page: the filter bar over the ledger's entries that pass the shared
// filter — by month, the review queue or the category suggestions — with the explained
// empty states, and the selected transaction's detail in a column at the right edge. The
// page is one lazily built list, so a large ledger costs only the rows in view.
Item {
    id: root

    objectName: "transactionsScreen"

    readonly property alias transactions: transactions
    readonly property var palette_: Vellamor.palette

    TransactionsModel {
        id: transactions
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ScreenScaffold {
            id: scaffold
            title: "Transactions"
            subtitle: transactions.subtitle
            fillsHeight: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "transactionList"
                clip: true
                model: transactions
                reuseItems: true
                // No current row: the view would give it the keyboard focus on every change
                // of the rows, taking it from the search field in the header.
                currentIndex: -1
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                spacing: transactions.listForm === TransactionsModel.Suggestions ? 8 : 0
                Layout.fillWidth: true
                Layout.fillHeight: true

                ScrollBar.vertical: ScrollBar {
                    policy: list.contentHeight > list.height ? ScrollBar.AsNeeded
                                                             : ScrollBar.AlwaysOff
                }

                header: Column {
                    width: list.width
                    spacing: 0
                    bottomPadding: transactions.listForm === TransactionsModel.Suggestions
                                   && transactions.visibleCount > 0 ? 8 : 0

                    TransactionFilterBar {
                        objectName: "filterBar"
                        width: parent.width
                        hasSuggestions: transactions.hasSuggestions
                        onExportRequested: exportDialog.open()
                    }

                    ConnectFirst {
                        objectName: "connectFirst"
                        visible: transactions.showsConnectFirst
                        width: parent.width
                    }

                    NoMatchBlock {
                        objectName: "noMatch"
                        visible: transactions.showsNoMatch
                        width: parent.width
                        detail: transactions.emptyStateDetail
                        onClearFilters: transactions.clearFilters()
                    }

                    PrimaryButtonStyle {
                        objectName: "acceptAll"
                        visible: transactions.showsAcceptAll
                        enabled: !transactions.accepting
                        text: transactions.acceptAllTitle
                        onClicked: transactions.acceptAll()
                    }

                    Text {
                        objectName: "nothingLeft"
                        visible: transactions.showsNothingLeft
                        topPadding: transactions.showsNoMatch || transactions.showsConnectFirst
                                    ? 8 : 0
                        text: "Nothing left to file."
                        color: root.palette_.readable(root.palette_.secondaryText)
                        font: root.palette_.textFont(13, Font.Normal)
                    }
                }

                section.property: transactions.listForm === TransactionsModel.Months ? "section"
                                                                                    : ""
                section.criteria: ViewSection.FullString
                section.labelPositioning: ViewSection.InlineLabels
                                          | ViewSection.CurrentLabelAtStart
                section.delegate: MonthSectionHeader {
                    required property string section
                    objectName: "month." + section
                    width: list.width
                    title: transactions.sectionTitle(section)
                    sum: transactions.revision, transactions.sectionSum(section)
                }

                delegate: TransactionListItem {
                    width: list.width
                    suggestionForm: transactions.listForm === TransactionsModel.Suggestions
                    onClicked: transactions.select(index)
                    onMenuRequested: position => rowMenu.openFor(index, position)
                    onAccepted: transactions.accept(index)
                }
            }
        }

        Rectangle {
            objectName: "detailRule"
            visible: transactions.hasSelection
            color: root.palette_.line
            Layout.preferredWidth: 1
            Layout.fillHeight: true
        }

        // One detail per selected transaction: a new selection builds a new one.
        Repeater {
            model: transactions.hasSelection ? [transactions.selectedID] : []

            TransactionDetail {
                required property string modelData
                objectName: "transactionDetail"
                transactionID: modelData
                Layout.preferredWidth: 340
                Layout.fillHeight: true
            }
        }
    }

    Menu {
        id: rowMenu
        objectName: "rowMenu"

        property int row: -1

        function openFor(index, position) {
            row = index
            reviewItem.text = transactions.reviewActionTitle(index)
            popup(root, root.mapFromItem(null, position.x, position.y))
        }

        MenuItem {
            id: reviewItem
            objectName: "menuReview"
            onTriggered: transactions.toggleReviewed(rowMenu.row)
        }

        Menu {
            id: categoryMenu
            objectName: "menuCategory"
            title: "Category"

            Instantiator {
                model: transactions.categoryMenu

                MenuItem {
                    required property var modelData
                    objectName: "menuCategory." + modelData.value
                    text: modelData.title
                    onTriggered: transactions.setCategory(rowMenu.row, modelData.value)
                }

                onObjectAdded: (index, object) => categoryMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => categoryMenu.removeItem(object)
            }
        }
    }

    FileDialog {
        id: exportDialog
        objectName: "exportDialog"
        title: "Export CSV"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "csv"
        nameFilters: ["Comma-separated text (*.csv)"]
        currentFolder: transactions.exportFolder()
        selectedFile: transactions.exportFolder() + "/" + transactions.exportFileName()
        onAccepted: transactions.exportTo(selectedFile)
    }
}
