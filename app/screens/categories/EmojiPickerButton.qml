pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor
import Vellamor.UI
import Vellamor.Categories

// A category's emoji on a tint of its colour; pressing it opens a grid of emoji to choose
// from, the current one highlighted. Choosing stores the emoji as the category's own and
// closes the grid. The grid is made on the first press: made for every row with the page,
// the emoji of all of them held the page back for seconds.
T.AbstractButton {
    id: root

    required property string categoryID
    required property string name
    required property string emoji
    required property int colorIndex
    required property CategoriesModel categories

    // The open grid (for tests that choose as a user would); none before the first press.
    readonly property Item grid: grid_
    // The grid and its popover, set by the popover once it is made.
    property Item grid_: null
    property OptionPopover picker_: null

    objectName: "categories.emoji." + categoryID
    implicitWidth: 28
    implicitHeight: 28
    Accessible.name: "Emoji for " + name
    ToolTip.text: "Change the emoji for " + name
    ToolTip.visible: hovered && !(picker_ && picker_.opened)
    ToolTip.delay: 600
    onClicked: {
        pickerMaker.active = true
        picker_.open()
    }

    contentItem: Text {
        text: root.emoji
        // Emoji the font draws as text take the text colour.
        color: Vellamor.palette.text
        font.pixelSize: 14
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 7
        color: Vellamor.palette.category(root.colorIndex)
        opacity: Vellamor.palette.dark ? 0.22 : 0.15
    }

    // Made by an Instantiator: a Loader cannot make a bound component in Qt 6.4.
    Instantiator {
        id: pickerMaker
        active: false

        delegate: Component {
            OptionPopover {
                id: picker

                objectName: "categories.emojiPicker"
                anchorItem: root
                padding: 10
                Component.onCompleted: {
                    root.picker_ = picker
                    root.grid_ = grid
                }

                GridLayout {
                    id: grid
                    columns: 8
                    columnSpacing: 4
                    rowSpacing: 4

                    Repeater {
                        model: root.categories.emojiChoices

                        T.AbstractButton {
                            id: cell

                            required property string modelData
                            required property int index

                            objectName: "categories.emojiChoice." + index
                            implicitWidth: 32
                            implicitHeight: 32
                            Accessible.name: modelData
                            onClicked: {
                                root.categories.chooseEmoji(root.categoryID, modelData)
                                picker.close()
                            }

                            contentItem: Text {
                                text: cell.modelData
                                color: Vellamor.palette.text
                                font.pixelSize: 18
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }

                            background: Rectangle {
                                radius: 6
                                color: cell.modelData === root.emoji
                                       ? Qt.rgba(Vellamor.palette.accent.r, Vellamor.palette.accent.g,
                                                 Vellamor.palette.accent.b, 0.2)
                                       : "transparent"
                            }
                        }
                    }
                }
            }
        }
    }
}
