import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.UI
import Vellamor.Transactions

// A capsule of the filter bar showing one optional choice: its symbol and the chosen
// option's text (the pill's title and a chevron while nothing is chosen). Clicking opens
// the searchable option list below it; a clear button beside a choice removes it. A pick
// or a clear emits picked(id) with "" for none; the owner writes it back.
Item {
    id: root

    property string symbol
    property string title
    property string allTitle
    property var options: []
    property string selection
    signal picked(string id)

    readonly property var palette_: Vellamor.palette
    readonly property bool chosen: pill.chosen
    readonly property alias popupOpen: popover.visible
    readonly property color foreground: !chosen ? palette_.text
                                        : palette_.isAlmanac ? palette_.contentBackground
                                                             : palette_.onAccent
    readonly property color fill: !chosen ? palette_.surface
                                  : palette_.legibleFill(palette_.isAlmanac ? palette_.text
                                                                            : palette_.accent,
                                                         foreground)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    FilterPillModel {
        id: pill
        title: root.title
        options: root.options
        selection: root.selection
    }

    Rectangle {
        objectName: "pillCapsule"
        anchors.fill: parent
        radius: height / 2
        color: root.fill
        border.width: root.chosen ? 0 : 1
        border.color: root.palette_.line
    }

    RowLayout {
        id: row
        spacing: 0

        T.AbstractButton {
            id: main
            objectName: "pillButton"
            leftPadding: 11
            rightPadding: root.chosen ? 6 : 11
            topPadding: 6
            bottomPadding: 6
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            hoverEnabled: true
            ToolTip.visible: hovered && !popover.visible
            ToolTip.delay: 600
            ToolTip.text: pill.tooltip
            Accessible.role: Accessible.Button
            Accessible.name: pill.tooltip
            onClicked: popover.open()

            contentItem: Row {
                spacing: 5

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.symbol
                    size: 10.5
                    weight: Font.DemiBold
                    color: root.foreground
                }

                Text {
                    objectName: "pillText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pill.text
                    color: root.foreground
                    font: root.palette_.textFont(12, root.chosen ? Font.DemiBold : Font.Normal)
                    maximumLineCount: 1
                }

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.chosen
                    name: "chevron.down"
                    size: 8
                    weight: Font.Bold
                    color: root.foreground
                    opacity: 0.7
                }
            }
        }

        T.AbstractButton {
            objectName: "pillClear"
            visible: root.chosen
            rightPadding: 6
            topPadding: 4
            bottomPadding: 4
            implicitWidth: 16 + rightPadding
            implicitHeight: 16 + topPadding + bottomPadding
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: pill.clearTooltip
            Accessible.role: Accessible.Button
            Accessible.name: pill.clearTooltip
            onClicked: root.picked("")

            contentItem: Item {
                Rectangle {
                    width: 16
                    height: 16
                    radius: 8
                    color: Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, 0.18)

                    SymbolImage {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 8.5
                        weight: Font.Bold
                        color: root.foreground
                    }
                }
            }
        }
    }

    OptionPopover {
        id: popover
        objectName: "pillPopover"
        anchorItem: root

        FilterOptionList {
            id: list
            options: root.options
            allTitle: root.allTitle
            selection: root.selection
            onPicked: id => {
                root.picked(id)
                popover.close()
            }
        }

        onOpened: list.focusFind()
    }
}
