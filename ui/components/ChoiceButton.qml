import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.UI

// The compact picker: a capsule showing the current choice (its emoji and title, "Choose"
// when the selection is none of the options) that opens the searchable option list below
// itself. `options` holds { value, title, emoji } objects (or categoryChoice values); a pick
// emits activated(value), also for the current choice, and the owner writes it back:
//
//   ChoiceButton { options: …; selection: model.kind; onActivated: v => model.setKind(v) }
T.AbstractButton {
    id: root

    property var options: []
    property var selection
    signal activated(var value)

    readonly property var palette_: Vellamor.palette
    readonly property alias popupOpen: popover.visible
    readonly property alias choice: choice

    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 11
    rightPadding: 11
    topPadding: 6
    bottomPadding: 6
    Accessible.role: Accessible.ComboBox
    Accessible.name: choice.title

    onClicked: popover.open()

    ChoiceButtonModel {
        id: choice
        options: root.options
        selection: root.selection
        onChosen: value => root.activated(value)
    }

    contentItem: RowLayout {
        spacing: 6

        Text {
            objectName: "choiceEmoji"
            visible: choice.emoji !== ""
            text: choice.emoji
            // Emoji the font draws as text take the text colour.
            color: root.palette_.text
            font: root.palette_.textFont(12, Font.Normal)
        }

        Text {
            objectName: "choiceTitle"
            text: choice.title
            color: root.palette_.text
            font: root.palette_.textFont(12.5, Font.Normal)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.minimumWidth: Math.min(implicitWidth, 40)
        }

        SymbolImage {
            name: "chevron.up.chevron.down"
            size: 8.5
            weight: Font.Bold
            color: root.palette_.readable(root.palette_.secondaryText)
            Layout.leftMargin: 4
        }
    }

    background: Rectangle {
        objectName: "choiceFill"
        radius: height / 2
        color: root.hovered ? Qt.rgba(root.palette_.text.r, root.palette_.text.g,
                                      root.palette_.text.b, root.palette_.dark ? 0.1 : 0.06)
                            : root.palette_.surface
        border.width: 1
        border.color: root.palette_.line
    }

    OptionPopover {
        id: popover
        objectName: "choicePopover"
        anchorItem: root

        FilterOptionList {
            id: list
            options: choice.listOptions
            selection: choice.listSelection
            onPicked: id => {
                choice.choose(id)
                popover.close()
            }
        }

        onOpened: list.focusFind()
    }
}
