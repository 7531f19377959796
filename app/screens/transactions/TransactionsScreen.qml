import QtQuick
import QtQuick.Controls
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

    // Held by a property rather than as a child: the linter cannot see that a model whose base
    // is a template is a QObject, so it refuses it in the default property.
    readonly property TransactionsModel transactionsModel: TransactionsModel {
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
                // Rows are made only as they come into view: rows made ahead, beyond the
                // view, cost every change of the list (a key typed, a mode switch) more than
                // making one as it scrolls in costs a frame.
                cacheBuffer: 0
                // No current row: the view would give it the keyboard focus on every change
                // of the rows, taking it from the search field in the header.
                currentIndex: -1
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                // A header that is laid out or grows after the rows would sit above the view:
                // at the start of the list, the list stays at its start.
                property bool atStart: true
                onContentYChanged: atStart = contentY - originY < 1
                onOriginYChanged: if (atStart) positionViewAtBeginning()
                spacing: transactions.listForm === TransactionsModel.Suggestions ? 8 : 0
                Layout.fillWidth: true
                Layout.fillHeight: true

                // Beside the rows only: the filter bar above them keeps its right edge (its
                // export button) free while it is in view. A scroll bar attached to the list
                // would span the list's whole height.
                ScrollBar {
                    id: scrollBar
                    objectName: "listScrollBar"
                    // Over the view, not in its scrolling content.
                    parent: list
                    // Where the shown part of the header ends; kept while the bar is dragged,
                    // so that the bar does not move under the pointer.
                    property real barTop: 0

                    x: list.width - width
                    y: barTop
                    height: list.height - barTop
                    orientation: Qt.Vertical
                    policy: list.contentHeight > list.height ? ScrollBar.AsNeeded
                                                             : ScrollBar.AlwaysOff
                    active: hovered || pressed || list.moving
                    size: list.visibleArea.heightRatio
                    onPositionChanged: {
                        if (pressed)
                            list.contentY = list.originY + position * list.contentHeight
                    }

                    Binding {
                        target: scrollBar
                        property: "barTop"
                        when: !scrollBar.pressed
                        value: !list.headerItem ? 0
                               : Math.min(list.height,
                                          Math.max(0, list.headerItem.y + list.headerItem.height
                                                   - list.contentY))
                        restoreMode: Binding.RestoreNone
                    }

                    // Follows the list, except while the bar itself is dragged.
                    Binding on position {
                        when: !scrollBar.pressed
                        value: list.visibleArea.yPosition
                        restoreMode: Binding.RestoreNone
                    }
                }

                // The rows take one tab stop, after the filter bar: Up, Down, Page Up, Page Down,
                // Home and End move the keyboard's row, which the focus ring surrounds; Return
                // or Space opens its detail, or in the suggestion form accepts its suggestion.
                // Over the view, not in its scrolling content.
                Item {
                    id: keyRow
                    objectName: "listKeyRow"
                    parent: list

                    property int index: -1
                    // Read again whenever the rows or their place change.
                    readonly property TransactionListItem row:
                        list.count, list.contentY, list.originY,
                        index >= 0 ? list.itemAtIndex(index) as TransactionListItem : null
                    readonly property bool suggestions: transactions.listForm
                                                        === TransactionsModel.Suggestions

                    activeFocusOnTab: list.count > 0
                    x: 0
                    y: row ? row.y - list.contentY : 0
                    width: list.width
                    height: row && row.visible ? row.height : 0
                    Accessible.role: Accessible.ListItem
                    Accessible.name: row ? row.row.name : ""

                    // Starts at the first row in view.
                    onActiveFocusChanged: {
                        if (!activeFocus || (index >= 0 && index < list.count))
                            return
                        const header = list.headerItem
                        const top = header ? Math.max(list.contentY, header.y + header.height)
                                           : list.contentY
                        moveTo(list.indexAt(10, top + 1), 1)
                    }

                    // The nearest shown row from `start` on in the direction of `step`
                    // (rows whose suggestion is gone are hidden), brought into view.
                    function moveTo(start, step) {
                        const last = list.count - 1
                        for (let at = Math.max(0, Math.min(last, start)); at >= 0 && at <= last;
                             at += step) {
                            list.positionViewAtIndex(at, ListView.Contain)
                            const item = list.itemAtIndex(at)
                            if (item && item.visible) {
                                index = at
                                return
                            }
                        }
                    }

                    function activate() {
                        if (index < 0 || index >= list.count)
                            return
                        if (suggestions)
                            transactions.accept(index)
                        else
                            transactions.select(index)
                    }

                    Keys.onUpPressed: moveTo(index - 1, -1)
                    Keys.onDownPressed: moveTo(index + 1, 1)
                    Keys.onPressed: event => {
                        const page = Math.max(1, Math.floor(list.height / Math.max(1, height)))
                        if (event.key === Qt.Key_PageUp)
                            moveTo(index - page, -1)
                        else if (event.key === Qt.Key_PageDown)
                            moveTo(index + page, 1)
                        else if (event.key === Qt.Key_Home)
                            moveTo(0, 1)
                        else if (event.key === Qt.Key_End)
                            moveTo(list.count - 1, -1)
                        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                 || event.key === Qt.Key_Space)
                            activate()
                        else
                            return
                        event.accepted = true
                    }
                }

                // The header, section and row delegates reach the list through their
                // attached view: ids of this file are out of their reach for the linter.
                header: Column {
                    id: listHeader

                    readonly property TransactionsModel model: ListView.view.model

                    width: ListView.view.width
                    spacing: 0
                    bottomPadding: model.listForm === TransactionsModel.Suggestions
                                   && model.visibleCount > 0 ? 8 : 0

                    TransactionFilterBar {
                        objectName: "filterBar"
                        width: parent.width
                        hasSuggestions: listHeader.model.hasSuggestions
                        onExportRequested: exportDialog.open()
                    }

                    ConnectFirst {
                        objectName: "connectFirst"
                        visible: listHeader.model.showsConnectFirst
                        width: parent.width
                    }

                    NoMatchBlock {
                        objectName: "noMatch"
                        visible: listHeader.model.showsNoMatch
                        width: parent.width
                        detail: listHeader.model.emptyStateDetail
                        onClearFilters: listHeader.model.clearFilters()
                    }

                    Row {
                        visible: listHeader.model.showsAcceptAll
                        spacing: 8

                        // Busy while it writes: dimmed, "Accepting…", the spinner and, for
                        // a long run, how far it got.
                        PrimaryButtonStyle {
                            objectName: "acceptAll"
                            enabled: !listHeader.model.accepting
                            opacity: enabled ? (down ? 0.8 : 1) : 0.6
                            text: listHeader.model.acceptAllTitle
                            onClicked: listHeader.model.acceptAll()
                        }

                        BusyIndicator {
                            objectName: "acceptAllBusy"
                            visible: listHeader.model.accepting
                            running: visible
                            implicitWidth: 18
                            implicitHeight: 18
                            anchors.verticalCenter: parent.verticalCenter
                        }

                        Text {
                            objectName: "acceptProgress"
                            visible: text !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            text: listHeader.model.acceptProgress
                            color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                            font: Vellamor.palette.textFont(13, Font.Normal)
                        }
                    }

                    Text {
                        objectName: "nothingLeft"
                        visible: listHeader.model.showsNothingLeft
                        topPadding: listHeader.model.showsNoMatch
                                    || listHeader.model.showsConnectFirst ? 8 : 0
                        text: "Nothing left to file."
                        color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                        font: Vellamor.palette.textFont(13, Font.Normal)
                    }

                    FilePanel {
                        id: exportDialog
                        objectName: "exportDialog"
                        place: "exports"
                        title: "Export CSV"
                        defaultSuffix: "csv"
                        nameFilters: ["Comma-separated text (*.csv *.CSV)"]
                        defaultName: listHeader.model.exportFileName()
                        onChosen: file => listHeader.model.exportTo(file)
                    }
                }

                section.property: transactions.listForm === TransactionsModel.Months ? "section"
                                                                                    : ""
                section.criteria: ViewSection.FullString
                section.labelPositioning: ViewSection.InlineLabels
                                          | ViewSection.CurrentLabelAtStart
                section.delegate: MonthSectionHeader {
                    required property string section
                    readonly property TransactionsModel model: ListView.view.model
                    objectName: "month." + section
                    width: ListView.view.width
                    title: model.sectionTitle(section)
                    sum: model.revision, model.sectionSum(section)
                }

                delegate: TransactionListItem {
                    readonly property TransactionsModel model: ListView.view.model
                    width: ListView.view.width
                    suggestionForm: model.listForm === TransactionsModel.Suggestions
                    onClicked: model.select(index)
                    onMenuRequested: position => rowMenu.openFor(index, position)
                    onAccepted: model.accept(index)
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

    MenuStyle {
        id: rowMenu
        objectName: "rowMenu"

        property int row: -1

        function openFor(index, position) {
            row = index
            reviewItem.text = transactions.reviewActionTitle(index)
            popup(root, root.mapFromItem(null, position.x, position.y))
        }

        MenuItemStyle {
            id: reviewItem
            objectName: "menuReview"
            onTriggered: transactions.toggleReviewed(rowMenu.row)
        }

        MenuStyle {
            id: categoryMenu
            objectName: "menuCategory"
            title: "Category"

            Instantiator {
                model: transactions.categoryMenu

                // The item's choice is wired here, where the menu's ids are in reach.
                MenuItemStyle {
                    required property string value
                    required property string title
                    objectName: "menuCategory." + value
                    text: title
                }

                onObjectAdded: (index, object) => {
                    object.triggered.connect(
                        () => transactions.setCategory(rowMenu.row, object.value))
                    categoryMenu.insertItem(index, object)
                }
                onObjectRemoved: (index, object) => categoryMenu.removeItem(object)
            }
        }
    }
}
