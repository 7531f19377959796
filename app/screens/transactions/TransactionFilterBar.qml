import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor
import Vellamor.UI
import Vellamor.Transactions

// The band above the transactions list: the search field, the mode picker and the Export
// button (on one line when they fit, else stacked, the button losing its title last), and
// below them the category, account and tag pills with "Clear all". It edits the filter in
// place; every keystroke of the search reaches the list at once.
Item {
    id: root

    property TransactionsFilter filter: TransactionsFilter
    property bool hasSuggestions: false
    signal exportRequested

    readonly property var palette_: Vellamor.palette
    readonly property int arrangement: bar.arrangement(width, 170, picker.implicitWidth,
                                                       exportTitled.implicitWidth,
                                                       exportIcon.implicitWidth)
    readonly property bool oneLine: arrangement === TransactionFilterBarModel.OneLine

    implicitHeight: column.implicitHeight + 10

    TransactionFilterBarModel {
        id: bar
        filter: root.filter
        palette: root.palette_
        hasSuggestions: root.hasSuggestions
    }

    Column {
        id: column
        width: root.width
        spacing: 8

        Item {
            id: controls
            objectName: "filterControls"
            width: parent.width
            readonly property real lineHeight: Math.max(search.implicitHeight, picker.implicitHeight,
                                                        exportTitled.implicitHeight)
            readonly property real secondLine: search.implicitHeight + 8
            implicitHeight: root.oneLine ? lineHeight
                          : root.arrangement === TransactionFilterBarModel.StackedTwoLines
                            ? secondLine + picker.implicitHeight + 8 + exportTitled.implicitHeight
                            : secondLine + Math.max(picker.implicitHeight, exportTitled.implicitHeight)
            height: implicitHeight

            FieldFrame {
                id: search
                objectName: "searchField"
                readonly property bool active: root.filter.text !== ""
                x: 0
                y: root.oneLine ? (controls.lineHeight - height) / 2 : 0
                width: root.oneLine
                       ? Math.max(170, Math.min(280, controls.width - picker.implicitWidth
                                                     - exportButton.width - 32))
                       : controls.width
                height: implicitHeight
                implicitHeight: searchRow.implicitHeight + 12
                radius: height / 2
                focused: searchInput.activeFocus
                idleBorder: active ? root.palette_.accent : root.palette_.line

                RowLayout {
                    id: searchRow
                    x: 10
                    y: 6
                    width: parent.width - 20
                    spacing: 6

                    SymbolImage {
                        name: "magnifyingglass"
                        size: 12
                        color: root.palette_.readable(root.palette_.secondaryText)
                    }

                    TextInput {
                        id: searchInput
                        objectName: "searchInput"
                        activeFocusOnTab: true
                        text: root.filter.text
                        font: root.palette_.textFont(12, Font.Normal)
                        color: root.palette_.text
                        selectionColor: root.palette_.legibleFill(root.palette_.accent,
                                                                  root.palette_.onAccent)
                        selectedTextColor: root.palette_.onAccent
                        selectByMouse: true
                        clip: true
                        Layout.fillWidth: true
                        onTextEdited: root.filter.text = text
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Search"

                        Text {
                            visible: searchInput.text === ""
                            text: "Search"
                            font: searchInput.font
                            color: root.palette_.readable(root.palette_.secondaryText)
                        }
                    }

                    T.AbstractButton {
                        objectName: "clearSearch"
                        visible: search.active
                        hoverEnabled: true
                        implicitWidth: contentItem.implicitWidth
                        implicitHeight: contentItem.implicitHeight
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: "Clear search"
                        Accessible.role: Accessible.Button
                        Accessible.name: "Clear search"
                        // The keyboard stays in the search field: the button takes none.
                        focusPolicy: Qt.NoFocus
                        onClicked: {
                            root.filter.text = ""
                            searchInput.forceActiveFocus()
                        }

                        contentItem: SymbolImage {
                            name: "xmark.circle.fill"
                            size: 12
                            color: root.palette_.readable(root.palette_.secondaryText)
                        }
                    }
                }
            }

            Item {
                id: pickerFrame
                x: root.oneLine ? search.width + 8 : 0
                y: root.oneLine ? (controls.lineHeight - height) / 2 : controls.secondLine
                width: picker.implicitWidth
                height: picker.implicitHeight

                PillPicker {
                    id: picker
                    objectName: "modePicker"
                    anchors.fill: parent
                    options: bar.modeOptions
                    selection: root.filter.mode
                    onActivated: value => root.filter.mode = value
                }

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: "transparent"
                    border.width: 1
                    border.color: root.palette_.line
                }

                HoverHandler {
                    id: pickerHover
                }

                ToolTip.visible: pickerHover.hovered
                ToolTip.delay: 600
                ToolTip.text: "To review puts charges worth a look first, then ones without a category, then the biggest. Suggestions shows the categories Vellamor would pick."
            }

            SecondaryButtonStyle {
                id: exportButton
                objectName: "exportButton"
                readonly property bool titled: root.arrangement
                                               !== TransactionFilterBarModel.StackedIcon
                x: root.arrangement === TransactionFilterBarModel.StackedTwoLines
                   ? 0 : controls.width - width
                y: root.oneLine ? (controls.lineHeight - height) / 2
                   : root.arrangement === TransactionFilterBarModel.StackedTwoLines
                     ? controls.secondLine + picker.implicitHeight + 8 : controls.secondLine
                symbol: "square.and.arrow.up"
                text: titled ? "Export CSV" : ""
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Save every transaction as a CSV file"
                Accessible.name: "Export CSV"
                onClicked: root.exportRequested()
            }

            // The button's two ideal widths, measured apart from the one shown.
            SecondaryButtonStyle {
                id: exportTitled
                visible: false
                symbol: "square.and.arrow.up"
                text: "Export CSV"
            }

            SecondaryButtonStyle {
                id: exportIcon
                visible: false
                symbol: "square.and.arrow.up"
            }
        }

        FlowLayout {
            id: pills
            objectName: "pillRow"
            width: parent.width
            height: implicitHeight
            spacing: 6

            FilterPill {
                objectName: "categoryPill"
                symbol: "square.grid.2x2"
                title: "Category"
                allTitle: "All categories"
                options: bar.categoryOptions
                selection: root.filter.categoryID
                onPicked: id => root.filter.categoryID = id
            }

            FilterPill {
                objectName: "accountPill"
                symbol: "building.columns"
                title: "Account"
                allTitle: "All accounts"
                options: bar.accountOptions
                selection: root.filter.accountID
                onPicked: id => root.filter.accountID = id
            }

            FilterPill {
                objectName: "tagPill"
                visible: bar.showsTagPill
                symbol: "number"
                title: "Tag"
                allTitle: "All tags"
                options: bar.tagOptions
                selection: root.filter.tag
                onPicked: id => root.filter.tag = id
            }

            T.AbstractButton {
                objectName: "clearAll"
                visible: root.filter.isFiltering
                leftPadding: 8
                rightPadding: 8
                topPadding: 6
                bottomPadding: 6
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Remove the search, category, account and tag filters"
                Accessible.role: Accessible.Button
                Accessible.name: "Clear all"
                onClicked: root.filter.clearAll()

                contentItem: Text {
                    text: "Clear all"
                    color: root.palette_.readable(root.palette_.secondaryText)
                    font: root.palette_.textFont(12, Font.DemiBold)
                }

                background: Rectangle {
                    radius: height / 2
                    color: "transparent"
                }
            }
        }
    }
}
