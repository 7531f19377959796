pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor.UI

// The searchable pick list inside a pill's or a choice button's popover: a Find field from
// 9 options on, the row that clears the choice (when `allTitle` is set and nothing is
// typed), the options that match the typed text, and "Nothing matches." when none does.
// A pick emits picked(id), with "" for the clearing row; the owner stores it and closes
// the popover. Return in the Find field picks the first row shown. Each time the list comes
// into view its Find is empty. The popover behind it paints the page colour.
Item {
    id: root

    // filterOption values.
    property var options: []
    // Empty: no clearing row.
    property string allTitle
    // The chosen id; empty for none.
    property string selection

    signal picked(string id)

    readonly property var palette_: Vellamor.palette
    readonly property alias model: listModel

    // Gives the Find field the keyboard when it is shown; called as the list comes into view.
    function focusFind() {
        if (listModel.showsFind)
            findInput.forceActiveFocus()
    }

    implicitWidth: 300
    implicitHeight: column.implicitHeight + 20

    // Each opening starts afresh: an empty Find and the whole list from its top.
    onVisibleChanged: {
        if (!visible)
            return
        findInput.clear()
        listModel.query = ""
        area.contentY = 0
    }

    // Held by a property rather than as a child: the linter cannot see that a model whose base
    // is a template is a QObject, so it refuses it in the default property.
    readonly property FilterOptionListModel listModel_: FilterOptionListModel {
        id: listModel
        options: root.options
        allTitle: root.allTitle
        selection: root.selection
    }

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 6

        FieldFrame {
            objectName: "findField"
            visible: listModel.showsFind
            radius: height / 2
            focused: findInput.activeFocus
            implicitHeight: findRow.implicitHeight + 12
            Layout.fillWidth: true

            RowLayout {
                id: findRow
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
                    id: findInput
                    objectName: "findInput"
                    activeFocusOnTab: true
                    font: root.palette_.textFont(12, Font.Normal)
                    color: root.palette_.text
                    selectionColor: root.palette_.legibleFill(root.palette_.accent,
                                                              root.palette_.onAccent)
                    selectedTextColor: root.palette_.onAccent
                    clip: true
                    Layout.fillWidth: true
                    onTextEdited: listModel.query = text
                    onAccepted: {
                        const first = listModel.submission()
                        if (first !== undefined)
                            root.picked(first)
                    }
                    Accessible.role: Accessible.EditableText
                    Accessible.name: "Find"

                    Text {
                        visible: findInput.text === ""
                        text: "Find"
                        font: findInput.font
                        color: root.palette_.readable(root.palette_.secondaryText)
                    }
                }
            }
        }

        Flickable {
            id: area
            objectName: "optionArea"
            clip: true
            contentWidth: width
            contentHeight: rows.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.preferredHeight: listModel.areaHeight

            ScrollBar.vertical: ScrollBar {
                policy: area.contentHeight > area.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Column {
                id: rows
                width: area.width
                spacing: 1

                FilterOptionRow {
                    objectName: "optionAll"
                    visible: listModel.showsAllRow
                    width: rows.width
                    option.id: ""
                    option.title: root.allTitle
                    on: listModel.allRowOn
                    onClicked: root.picked("")
                }

                Repeater {
                    model: listModel

                    FilterOptionRow {
                        id: optionRow
                        required property filterOption rowOption
                        required property string optionID
                        required property bool rowOn

                        objectName: "option." + optionID
                        width: rows.width
                        option: rowOption
                        on: rowOn
                        onClicked: root.picked(optionRow.optionID)
                    }
                }

                Text {
                    objectName: "nothingMatches"
                    visible: listModel.nothingMatches
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 8
                    bottomPadding: 8
                    text: "Nothing matches."
                    font: root.palette_.textFont(12, Font.Normal)
                    color: root.palette_.readable(root.palette_.secondaryText)
                }
            }
        }
    }
}
