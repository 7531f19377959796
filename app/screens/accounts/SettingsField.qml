import QtQuick
import Vellamor.UI

// A one-line text field of the account settings, in a rounded border, with a placeholder.
// It shows the stored `value` except while the user edits it (see TextFieldStyle).
FieldFrame {
    id: root

    property string value
    property string placeholder
    property string tooltip
    readonly property alias input: input
    signal edited(string text)
    signal accepted(string text)

    implicitWidth: 200
    implicitHeight: input.implicitHeight
    radius: 6
    color: Vellamor.palette.contentBackground
    focused: input.activeFocus

    TextFieldStyle {
        id: input
        anchors.fill: parent
        value: root.value
        placeholderText: root.placeholder
        font: Vellamor.palette.textFont(12, Font.Normal)
        background: null
        Accessible.name: root.placeholder
        Accessible.description: root.tooltip
        onTextEdited: root.edited(text)
        onAccepted: root.accepted(text)
    }
}
