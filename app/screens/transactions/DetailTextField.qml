import QtQuick
import QtQuick.Templates as T
import Vellamor.UI
import Vellamor.Transactions

// A single-line text field with a rounded border, for the detail's fields.
T.TextField {
    id: root

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding, 60)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    font: Vellamor.palette.textFont(13, Font.Normal)
    color: Vellamor.palette.text
    placeholderTextColor: Vellamor.palette.readable(Vellamor.palette.secondaryText)
    selectionColor: Vellamor.palette.legibleFill(Vellamor.palette.accent, Vellamor.palette.onAccent)
    selectedTextColor: Vellamor.palette.onAccent
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true

    Text {
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: root.height - root.topPadding - root.bottomPadding
        visible: root.text === "" && root.placeholderText !== ""
        text: root.placeholderText
        font: root.font
        color: root.placeholderTextColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: FieldFrame {
        radius: 5
        focused: root.activeFocus
    }
}
