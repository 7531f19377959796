pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Categories

// One row of the category list: a group's header with its month total, or a category with
// its emoji, name, kind, month total and menu (move to a group, colour, its transactions).
Item {
    id: root

    required property int index
    required property int kind
    required property string rowID
    required property string name
    required property string total
    required property string emoji
    required property string kindLabel
    required property int colorIndex
    required property CategoriesModel categories

    readonly property bool isGroup: kind === CategoriesModel.Group
    // The row's menu; none before its button is first pressed. Made with the page for every
    // row, the menus held the page back for seconds.
    readonly property MenuStyle menu: menu_
    // Set by the menu once it is made.
    property MenuStyle menu_: null

    objectName: (isGroup ? "categories.group." : "categories.row.") + rowID
    implicitHeight: isGroup ? header.implicitHeight + (index > 0 ? 16 : 0)
                            : categoryRow.implicitHeight + 8

    SectionHeader {
        id: header
        visible: root.isGroup
        y: root.index > 0 ? 16 : 0
        width: root.width
        title: root.name

        MoneyText {
            value: root.total
            size: 12
            weight: Font.DemiBold
        }
    }

    RowLayout {
        id: categoryRow
        visible: !root.isGroup
        y: 4
        width: root.width
        spacing: 10

        EmojiPickerButton {
            categoryID: root.rowID
            name: root.name
            emoji: root.emoji
            colorIndex: root.colorIndex
            categories: root.categories
        }

        Text {
            text: root.name
            font: Vellamor.palette.textFont(13, Font.Medium)
            color: Vellamor.palette.text
            elide: Text.ElideRight
            Layout.minimumWidth: Math.min(implicitWidth, 60)
        }

        Text {
            text: root.kindLabel
            visible: text !== ""
            font: Vellamor.palette.textFont(11, Font.Normal)
            color: Vellamor.palette.secondaryText
        }

        Item {
            Layout.fillWidth: true
        }

        MoneyText {
            value: root.total
            size: 12
            weight: Font.Normal
        }

        Button {
            id: menuButton
            objectName: "categories.menu." + root.rowID
            flat: true
            Layout.preferredWidth: 26
            Layout.preferredHeight: 24
            Accessible.name: "Options for " + root.name
            onClicked: {
                rowMenuMaker.active = true
                root.menu_.popup(menuButton, 0, menuButton.height)
            }

            contentItem: SymbolImage {
                name: "ellipsis"
                size: 14
                color: Vellamor.palette.secondaryText
            }

            background: Item {}

            // Made by an Instantiator: a Loader cannot make a bound component in Qt 6.4.
            Instantiator {
                id: rowMenuMaker
                active: false

                delegate: Component {
                    MenuStyle {
                        id: rowMenu
                        objectName: "categories.rowMenu"
                        Component.onCompleted: root.menu_ = rowMenu

                        MenuStyle {
                            id: groupMenu
                            title: "Move to group"

                            Instantiator {
                                model: root.categories.groupOptions
                                delegate: MenuItemStyle {
                                    id: groupItem
                                    required property var modelData
                                    text: groupItem.modelData.title
                                    onTriggered: root.categories.moveToGroup(root.rowID,
                                                                             groupItem.modelData.value)
                                }
                                onObjectAdded: (index, object) => groupMenu.insertItem(index, object)
                                onObjectRemoved: (index, object) => groupMenu.removeItem(object)
                            }
                        }

                        MenuStyle {
                            id: colorMenu
                            title: "Color"

                            Instantiator {
                                model: 6
                                delegate: MenuItemStyle {
                                    id: colorItem
                                    required property int index
                                    text: "Color " + (colorItem.index + 1)
                                    swatch: Vellamor.palette.category(colorItem.index)
                                    onTriggered: root.categories.setColor(root.rowID, colorItem.index)
                                }
                                onObjectAdded: (index, object) => colorMenu.insertItem(index, object)
                                onObjectRemoved: (index, object) => colorMenu.removeItem(object)
                            }
                        }

                        MenuItemStyle {
                            objectName: "categories.showTransactions"
                            text: "Show transactions"
                            onTriggered: root.categories.showTransactions(root.rowID)
                        }
                    }
                }
            }
        }
    }
}
