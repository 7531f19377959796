pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.UI

// A compact picker of one of a few values: the chosen title with a chevron, opening a menu
// of every option. `options` lists { value, title }; choosing one emits activated(value).
T.AbstractButton {
    id: root

    property var options: []
    property var selection
    signal activated(var value)

    readonly property string selectedTitle: {
        for (const option of options) {
            if (option.value === selection) return option.title
        }
        return ""
    }

    implicitWidth: 200
    implicitHeight: implicitContentHeight + 10
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    Accessible.role: Accessible.ComboBox
    Accessible.name: selectedTitle
    onClicked: menu.popup(root, 0, root.height)

    background: Rectangle {
        radius: 6
        color: Vellamor.palette.contentBackground
        border.width: 1
        border.color: Vellamor.palette.line
    }

    contentItem: RowLayout {
        spacing: 6

        Text {
            text: root.selectedTitle
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(12, Font.Normal)
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        SymbolImage {
            name: "chevron.up.chevron.down"
            size: 10
            color: Vellamor.palette.secondaryText
        }
    }

    MenuStyle {
        id: menu
        objectName: "kindMenu"

        Repeater {
            model: root.options

            MenuItemStyle {
                id: item
                required property var modelData
                objectName: "kind." + modelData.title
                text: modelData.title
                onTriggered: root.activated(modelData.value)

                contentItem: RowLayout {
                    spacing: 6

                    SymbolImage {
                        name: "checkmark"
                        size: 11
                        color: Vellamor.palette.text
                        opacity: item.modelData.value === root.selection ? 1 : 0
                    }

                    Text {
                        text: item.text
                        color: Vellamor.palette.text
                        font: item.font
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
