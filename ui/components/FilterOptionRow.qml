import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.UI

// One row of a pick list (FilterOptionList): the option's emoji or tint dot, its title with
// the detail below, and a check mark when it is the current choice. The whole row is the
// button; the owner decides what a click does.
T.AbstractButton {
    id: root

    property filterOption option
    property bool on: false

    readonly property var palette_: Vellamor.palette
    readonly property color tint: Qt.rgba(palette_.accent.r, palette_.accent.g, palette_.accent.b,
                                          0.12)

    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6

    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: option.described
    Accessible.role: Accessible.ListItem
    Accessible.name: option.title
    Accessible.selected: on

    contentItem: RowLayout {
        spacing: 8

        Text {
            objectName: "optionEmoji"
            visible: root.option.emoji !== ""
            text: root.option.emoji
            // Emoji the font draws as text take the row's text colour.
            color: root.palette_.text
            font: root.palette_.textFont(12, Font.Normal)
            horizontalAlignment: Text.AlignHCenter
            Layout.preferredWidth: 18
        }

        Item {
            visible: root.option.hasTint
            implicitHeight: 7
            Layout.preferredWidth: 18

            Rectangle {
                objectName: "optionTint"
                anchors.centerIn: parent
                width: 7
                height: 7
                radius: 3.5
                color: root.option.tint
            }
        }

        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Layout.minimumWidth: 0

            Text {
                objectName: "optionTitle"
                text: root.option.title
                color: root.palette_.text
                font: root.palette_.textFont(12.5, root.on ? Font.DemiBold : Font.Normal)
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Text {
                objectName: "optionDetail"
                visible: root.option.hasDetail
                text: root.option.detail
                color: root.palette_.readable(root.palette_.secondaryText)
                font: root.palette_.textFont(10.5, Font.Normal)
                maximumLineCount: 1
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
        }

        SymbolImage {
            objectName: "optionCheck"
            visible: root.on
            name: "checkmark"
            size: 10
            weight: Font.Bold
            // On the chosen row's tint over the popover's ground.
            color: root.palette_.readableOn(root.palette_.accent,
                                            Qt.tint(root.palette_.contentBackground, root.tint))
            Layout.leftMargin: 6
        }
    }

    background: Rectangle {
        objectName: "optionFill"
        radius: 7
        color: root.on ? root.tint
             : root.hovered ? Qt.rgba(root.palette_.text.r, root.palette_.text.g,
                                      root.palette_.text.b, root.palette_.dark ? 0.07 : 0.05)
             : "transparent"
    }
}
