import QtQuick
import Vellamor.UI

// A one-line text field of the account settings, in a rounded border, with a placeholder.
// While the user edits it the field keeps what is typed; otherwise it shows `value`.
Rectangle {
    id: root

    property string value
    property string placeholder
    property string tooltip
    readonly property alias input: input
    signal edited(string text)
    signal accepted(string text)

    implicitWidth: 200
    implicitHeight: input.implicitHeight + 10
    radius: 6
    color: Vellamor.palette.contentBackground
    border.width: 1
    border.color: input.activeFocus ? Vellamor.palette.accent : Vellamor.palette.line

    TextInput {
        id: input
        x: 8
        y: 5
        width: root.width - 16
        color: Vellamor.palette.text
        selectionColor: Vellamor.palette.accent
        selectedTextColor: Vellamor.palette.onAccent
        font: Vellamor.palette.textFont(12, Font.Normal)
        clip: true
        Accessible.role: Accessible.EditableText
        Accessible.name: root.placeholder
        Accessible.description: root.tooltip
        onTextEdited: root.edited(text)
        onAccepted: root.accepted(text)

        Binding on text {
            when: !input.activeFocus
            value: root.value
            restoreMode: Binding.RestoreNone
        }

        Text {
            anchors.fill: parent
            visible: input.text === ""
            text: root.placeholder
            color: Vellamor.palette.secondaryText
            font: input.font
            elide: Text.ElideRight
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.IBeamCursor
    }
}
